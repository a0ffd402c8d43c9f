#pragma once
#include "engine/app/Create.h"
#include "shell/GameScreen.h"
#include "shell/NativeAdHost.h"
#include "shell/Screens.h"

namespace engine {
class MenuItem;
class Node;
class Scene;
}

// The gambling menu, hub of sumo, cho-han and kabu, and the games' way back. It marks a cho-han
// fever day, leads a new player through the sumo and club tutorial steps, counts the days it was
// opened on, and hosts the ad kit's native video in a frame on its right side while the day's
// scratch card has been played and the week has actions left.
class CasinoScene : public GameScreen, public NativeAdHost {
public:
    // On the screen.
    static constexpr int kTagMenuBackground = 1;
    static constexpr int kTagHeaderBar = 5;
    static constexpr int kTagFooterBar = 6;
    static constexpr int kZLarge = 0;
    static constexpr int kZMenuBackground = 1;
    static constexpr int kZFooterBar = 4;
    static constexpr int kZHeaderBar = 5;
    // On the menu background.
    static constexpr int kTagTitleBar = 4;
    static constexpr int kTagAdFrame = 7;
    static constexpr int kTagSumoMenu = 11;
    static constexpr int kTagChouhanMenu = 12;
    static constexpr int kTagKabuMenu = 13;
    static constexpr int kTagTutorial = 14;
    static constexpr int kTagArrow = 15;
    static constexpr int kTagFeverSign = 16;  // on the cho-han button's normal picture
    static constexpr int kZTitleBar = 7;
    static constexpr int kZSideButton = 4;
    static constexpr int kZChouhanButton = 5;
    static constexpr int kZAdFrame = 5;
    static constexpr int kZArrow = 6;
    static constexpr int kZTutorial = 8;
    // On the ad frame.
    static constexpr int kTagAdLabel = 9;
    // On the header bar.
    static constexpr int kTagHeaderArrow = 10;
    static constexpr int kZHeaderArrow = 10;
    // Button lock ids of the two games that honour it.
    static constexpr int kChouhanButtonId = 8;
    static constexpr int kKabuButtonId = 9;

    static engine::Scene* createScene();
    static CasinoScene* create();
    bool init() override;
    void onExit() override;

    // Brings in the ad frame and starts the video (set-up only).
    void showNativeAd();
    // The video again after a popup that covered the menu closed; only while the frame is up.
    void showNativeAd_ext() override;
    // The video paused and hidden before a popup covers the menu.
    void hideNativeAd_ext() override;

    engine::Node* menuBackground() const { return getChildByTag(kTagMenuBackground); }

protected:
    CasinoScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void addGameButtons();
    // The house tap, then the game replaces the menu at once; lockId 0 is never locked.
    void tapGame(engine::MenuItem* item, int lockId, Screens::Kind kind);
    void showTutorial();
    void countDay();
};
