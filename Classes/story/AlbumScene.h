#pragma once
#include <string>
#include <utility>

#include "engine/app/Create.h"
#include "engine/node/Scene.h"
#include "shell/GameScreen.h"

namespace engine {
class Node;
}

// The story album: one button per life level that replays the level-up or level-down story of
// that level, and one for the ending, each unlocked once that story has been seen in play. The
// status menu pushes it; it keeps the scene id it finds and returns by popping. A replay hands
// the level to the story player ("story_type" 11, "level" n) and pushes it; the player pops back.
class AlbumScene : public GameScreen {
public:
    static constexpr int kTagPanel = 1;
    static constexpr int kTagMenu = 2;       // the album buttons, tagged 1 to 10
    static constexpr int kTagBackMenu = 3;
    static constexpr int kTagPopup = 4;      // the locked popup's cover
    static constexpr int kTagTutorial = 5;
    static constexpr int kTagTitle = 10;     // on the panel
    static constexpr int kTagPopupPanel = 1; // on the popup
    static constexpr int kTagPopupText = 2;  // on the popup's panel
    static constexpr int kTagPopupMenu = 3;  // on the popup's panel
    static constexpr int kButtons = 10;

    static engine::Scene* createScene();
    static AlbumScene* create();
    bool init() override;
    void onExit() override;

    // Whether button n (1 to 10) replays its story: the level count of the story's level, or
    // "all_clear" for the ending.
    static bool isUnlocked(int n);
    // The locked message of button n.
    std::string lockedMessage(int n) const;

    void showErrorPopup(int n);

protected:
    AlbumScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void onAlbumButton(int n);
    void showTutorial();

    engine::Node* panel_ = nullptr;
};
