#pragma once
#include "engine/app/Create.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

// The album of episode events, pushed by the extras screen: how much of every episode has been
// answered, and per life level the level's episodes with a stamp on the answered ones. It only
// reads.
class EventHistoryScene : public GameScreen {
public:
    // On the panel (see ScreenFrame for the frame's own tags).
    static constexpr int kTagCompletion = 10;
    static constexpr int kTagLevelMenu = 11;  // one menu per row; each button tagged with its level
    // On the popup panel.
    static constexpr int kTagLevelPicture = 1;
    static constexpr int kTagCloseMenu = 2;
    static constexpr int kTagStampFrame = 100;  // one per episode row, in episode order
    static constexpr int kTagStampLabel = 200;
    static constexpr int kTagStamp = 1;  // on a stamp frame, for an answered episode

    static engine::Scene* createScene();
    static EventHistoryScene* create();
    bool init() override;
    void onExit() override;

    void showHistoryPopup(int level);

    // Answered episodes of the master data over all of them, in whole per cent; 0 without any.
    static int completionPercent();

protected:
    EventHistoryScene() = default;
    template <class U> friend U* engine::createNode();

private:
    engine::Node* panel_ = nullptr;
};
