#pragma once
#include "engine/app/Create.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

// The extras screen, pushed by the status menu once the last boss is beaten: the event-history
// album, a free change of the life level, a data reset, and the maker's two sibling apps. The
// level change and the reset leave every pushed screen behind and fade into a new home room.
class BonusScene : public GameScreen {
public:
    // On the panel (see ScreenFrame for the frame's own tags).
    static constexpr int kTagMainMenu = 10;     // items tagged 1 history, 2 level, 3 reset
    static constexpr int kTagSiblingMenu = 11;  // items tagged 4 and 5
    // On the popup panel.
    static constexpr int kTagButtons = 1;      // items tagged 1 apply or execute, 2 cancel
    static constexpr int kTagLevelNumber = 2;  // on the box
    static constexpr int kTagLevelName = 3;
    static constexpr int kTagArrows = 4;  // items tagged 1 up, 2 down
    static constexpr int kTagBox = 5;

    static engine::Scene* createScene();
    static BonusScene* create();
    bool init() override;

    void showLevelChangePopup();
    void showConfirmInitilize();

    int getSelectedLevel() const { return selectedLevel_; }

protected:
    BonusScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void stepLevel(int delta);
    // Back to the first scene, replaced by a new home room through a 2.5 s fade.
    static void leaveForNewRoom();

    int selectedLevel_ = 0;
    engine::Node* panel_ = nullptr;
    engine::Label* levelNumber_ = nullptr;  // of the open level popup
    engine::Label* levelName_ = nullptr;
};
