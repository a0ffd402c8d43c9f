#pragma once
#include <functional>
#include <list>
#include <map>
#include <string>

#include "engine/app/Create.h"
#include "engine/node/Layer.h"
#include "shell/TextTable.h"

// The message window of the first-time help: shows a tutorial step's lines one after another
// under the father's face, takes the next line on a tap once a short lock has passed, may limit
// the header, footer and casino buttons to one, and after the last line slides away through the
// top edge, removes itself and calls the removal callback.
//
// Usage: create, place (anchor at the centre), add to the screen, then setTutorial(key) at once.
// The window never writes the step's key; the screen marks the step seen itself.
class MessageLayer : public engine::Layer {
public:
    // Children, found again by tag.
    static constexpr int kTagPanel = 2;
    static constexpr int kTagArrow = 3;  // on the panel
    static constexpr int kTagLabel = 4;  // on the panel
    static constexpr int kTagFace = 5;   // on the panel
    // Seconds after a line is shown during which taps are ignored.
    static constexpr float kLineLockSeconds = 0.75f;

    static MessageLayer* create();
    bool init() override;
    void update(float dt) override;

    // Queues the lines of "tutorial1" ... "tutorial55", sets the step's button lock and shows
    // the first line. A key without lines (or no key at all) shows nothing and the window
    // removes itself at the start of the next frame.
    void setTutorial(std::string key);
    // The next queued line, or, with the queue empty, the end of a tutorial window.
    void showNextMessage();
    // Runs once with target after the window has removed itself.
    void setRemoveCB(engine::Ref* target, std::function<void(engine::Ref*)> callback);

    bool isInputLocked() const { return isLocked; }
    size_t queuedLines() const { return messageQueue.size(); }

protected:
    MessageLayer() = default;
    template <class U> friend U* engine::createNode();
    ~MessageLayer() override;

private:
    engine::Node* buildPanel();
    void leave();
    void removeAndNotify();

    std::list<std::string> messageQueue;  // lines still to show, front first
    bool isLocked = true;                 // taps are ignored while true
    bool isTutorial = false;              // only a tutorial window leaves after its last line
    engine::Ref* removeTarget = nullptr;  // not owned
    std::function<void(engine::Ref*)> removeCallback;
    TextTable messageTexts;
    bool removalPending_ = false;
};
