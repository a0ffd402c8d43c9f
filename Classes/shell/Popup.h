#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Create.h"
#include "engine/base/Types.h"
#include "shell/ModalLayer.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
class Node;
}

// The shared popup: a dark full-window cover (a ModalLayer, so nothing below can be tapped)
// holding a nine-slice panel picture ("popup.png" by default) at a size factor, slid in from
// above the window to its centre and out again in 0.5 s with the back-in-out easing. It carries
// lines and rows of picture buttons. Closing acts once: whichever button acts first wins, and a
// tap while the panel slides out does nothing.
//
// A missing panel picture still shows the lines and buttons on a bare panel of the default
// size (a log line names the picture); a missing button picture gets a text button; a popup
// shown with no button at all closes on a tap of the cover. A cover never stays without a way
// out.
class Popup : public ModalLayer {
public:
    static constexpr int kTagPanel = 1;
    static constexpr float kSlideSeconds = 0.5f;
    // The panel size used when the picture is missing.
    static constexpr float kFallbackWidth = 280.0f;
    static constexpr float kFallbackHeight = 200.0f;

    struct Button {
        std::string frame;                 // sheet frame of the button picture
        std::function<void()> onTap;       // at the tap, before the slide out (may be empty)
        std::function<void()> afterClose;  // once the popup is removed (may be empty)
        int tag = -1;
        std::string title;                 // the text button's text when the picture is missing
        bool closes = true;                // false: the tap acts but the popup stays
        bool keepsCover = false;           // the slide out leaves the cover up (a scene change follows)
    };

    // The panel frame scaled by (widthFactor, heightFactor) of its own size, added under
    // panelTag (screens whose popups keep a tag of their own pass it).
    static Popup* create(float widthFactor = 1.0f, float heightFactor = 1.0f,
                         const std::string& panelFrame = "popup.png", int panelTag = kTagPanel);

    // The same with a nine-slice of a picture file at its natural size.
    static Popup* createFromFile(const std::string& panelFile, int panelTag = kTagPanel);

    // The panel (the nine-slice picture, or a bare node when it is missing) and its size.
    engine::Node* panel() const { return panel_; }
    engine::Size panelSize() const;
    bool hasPanelPicture() const { return hasPicture_; }
    // Gives the panel an explicit size in place of the size factor (it stays above the cover
    // until it slides in or is placed).
    void setPanelSize(const engine::Size& size);

    // A line of the game's TTF font in panel coordinates (the system font when the font file is
    // missing); centred on pos.
    engine::Label* addLine(const std::string& text, float size, const engine::Vec2& pos,
                           const engine::Color4B& color = engine::Color4B::BLACK, int tag = -1);
    // A row of buttons centred at (panel centre, y) with padding between them.
    engine::Menu* addButtonRow(const std::vector<Button>& buttons, float y, float padding = 20.0f, int tag = -1);
    // A row of the caller's own menu items (their callbacks are theirs: they do not close the
    // popup), laid out and counted as a button row.
    engine::Menu* addItemRow(const std::vector<engine::MenuItem*>& items, float y, float padding = 20.0f,
                             int tag = -1);
    // A column of buttons centred at (panel centre, y), top to bottom, with padding between them.
    engine::Menu* addButtonColumn(const std::vector<Button>& buttons, float y, float padding = 10.0f, int tag = -1);

    // Slides the panel in from above the cover to its centre (the window's, unless the cover was
    // resized), then runs done.
    void slideIn(std::function<void()> done = {});
    // Slides the panel in to y of the popup instead of the window centre.
    void slideInTo(float y, std::function<void()> done = {});
    // The one close: plays nothing itself, slides the panel out above the cover, removes the popup and
    // then runs then. Only the first call acts; later ones return false.
    bool close(std::function<void()> then = {});
    // As close, but the cover stays up after the slide (only the panel goes): for a close that
    // hands over to another scene, so nothing below can be tapped meanwhile.
    bool closeKeepingCover(std::function<void()> then = {});
    // As close, with the panel sliding out to target (popup coordinates) instead of straight up.
    bool closeTo(const engine::Vec2& target, std::function<void()> then = {});
    bool isClosing() const { return closing_; }

    // A popup without buttons that its screen closes itself (a notice on a timer, a wait): a tap
    // of its cover does not close it. Set before the popup goes on stage.
    void setClosesByItself(bool byItself) { closesByItself_ = byItself; }

    // Runs once after the popup is removed, after the closing button's own afterClose.
    void setOnClosed(std::function<void()> fn) { onClosed_ = std::move(fn); }

    // Opened on a host: the popup added to the screen or the table (host) at z and tag, its cover
    // on the visible centre (the middle of a host laid on the visible area), its panel sliding in
    // from one panel height above to that middle. The tap buttons play the tap sound, then act.
    // (PopupOnHost.cpp)
    static Popup* openOn(engine::Node* host, int z, int tag, float widthFactor = 1.0f, float heightFactor = 1.0f,
                         int panelTag = kTagPanel);
    // As openOn, with the panel waiting above for slideIn or slideInTo.
    static Popup* placeOn(engine::Node* host, int z, int tag, float widthFactor = 1.0f, float heightFactor = 1.0f,
                          int panelTag = kTagPanel);
    static Button tapButton(const std::string& frame, int tag = -1, std::function<void()> onTap = {},
                            std::function<void()> afterClose = {});

    void onEnter() override;

    // Whether a popup is still open, for a reply that belongs to it: a copy outlives the popup.
    // Open from its creation until its close starts or it leaves the tree, so a late answer
    // needs no flag of its own.
    class Watch {
    public:
        Watch() = default;  // watches nothing: never open
        bool isOpen() const { return state_ && state_->popup && !state_->popup->isClosing(); }

    private:
        friend class Popup;
        struct State {
            Popup* popup = nullptr;
        };
        explicit Watch(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };
    Watch watch() const { return Watch(watchState_); }
    // Wraps fn so that it runs only while this popup is open; later it does nothing.
    template <class Fn>
    auto whileOpen(Fn fn) const {
        Watch w = watch();
        return [w, fn = std::move(fn)](auto&&... args) {
            if (w.isOpen()) fn(std::forward<decltype(args)>(args)...);
        };
    }
    ~Popup() override;
    void cleanup() override;

protected:
    Popup() = default;
    template <class U> friend U* engine::createNode();
    static Popup* make(float widthFactor, float heightFactor, const std::string& panel, int panelTag, bool fromFile);
    bool initWithPanel(float widthFactor, float heightFactor, const std::string& panel, int panelTag, bool fromFile);

private:
    void press(const Button& button);
    engine::MenuItem* makeButton(const Button& button);
    engine::Menu* addButtons(const std::vector<Button>& buttons, float y, float padding, int tag, bool column);
    engine::Menu* placeItems(const std::vector<engine::MenuItem*>& items, float y, float padding, int tag,
                             bool column);
    // Straight up, just above the cover.
    engine::Vec2 outside() const;
    bool slideOut(const engine::Vec2& target, std::function<void()> then, bool keepCover);

    engine::Node* panel_ = nullptr;
    bool hasPicture_ = false;
    bool closing_ = false;
    int buttonCount_ = 0;
    bool coverCloses_ = false;  // set on stage for want of a button
    bool closesByItself_ = false;
    std::function<void()> onClosed_;
    std::shared_ptr<Watch::State> watchState_ = std::make_shared<Watch::State>(Watch::State{this});
};
