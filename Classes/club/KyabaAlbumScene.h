#pragma once
#include "engine/app/Create.h"
#include "shell/GameScreen.h"

namespace engine {
class Node;
class Scene;
}

// The club's album of the nine hostesses: a grid of three rows with a badge on each hostess
// whose new satisfaction level has not been looked at; a tap shows her full picture between
// cherry petals and marks her seen (KyabaAlbumView.cpp), below her first level as a black
// silhouette with the not-yet popup. Its returns go back to the club menu or to a fresh grid.
class KyabaAlbumScene : public GameScreen {
public:
    static constexpr int kTagBackdrop = 1;
    static constexpr int kTagHeader = 5;
    static constexpr int kZBackdrop = 1;
    static constexpr int kZHeader = 8;
    // On the backdrop.
    static constexpr int kTagTitleBar = 4;
    static constexpr int kTagTitle = 1;  // on the title bar
    static constexpr int kTagReturnMenu = 9;
    static constexpr int kTagCover = 2;  // the hostess tap's clear cover, then the not-yet popup
    static constexpr int kTagPopup = 2;
    static constexpr int kTagPanel = 3;  // on the not-yet popup
    static constexpr int kZTitleBar = 5;
    static constexpr int kZReturn = 6;
    static constexpr int kZCover = 10;
    static constexpr int kZPopup = 10;
    static constexpr int kZPicture = 3;
    static constexpr int kZPetalsBehind = 2;
    static constexpr int kZPetalsFront = 4;
    // Tags of our own.
    static constexpr int kTagReturnButton = 1;  // in the return menu
    static constexpr int kTagRow = 20;          // the row menus, kTagRow + row; items tagged by number
    static constexpr int kTagBadge = 1;         // on a hostess's images
    static constexpr int kTagPlate = 2;
    static constexpr int kTagPicture = 30;
    static constexpr int kTagNamePlate = 31;
    static constexpr int kTagMessage = 1;  // on the not-yet panel
    static constexpr int kTagOkMenu = 2;

    static constexpr int kGirls = 9;

    static engine::Scene* createScene();
    static KyabaAlbumScene* create();
    bool init() override;

    void showKyabajou(int no);
    void doNotShowKyabajou(int no);

    engine::Node* backdrop() const { return getChildByTag(kTagBackdrop); }

protected:
    KyabaAlbumScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void addBackdrop();
    // The return button at (its width/2 + 10, y), pulsing once and then acting.
    void addReturn(float y, std::function<void()> act);
};
