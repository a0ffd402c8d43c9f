#pragma once
#include <functional>
#include <string>

#include "engine/app/Create.h"
#include "shell/GameScreen.h"

namespace engine {
class MenuItem;
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
}

// The club's menu screen: the three shop signboards and the album button; a signboard turns the
// screen into that shop's hostess list (KyabaSceneList.cpp), a hostess opens her profile card or,
// in a shop the life level has not opened, the closed-shop popup (KyabaSceneProfile.cpp). Every
// piece lies on the club backdrop, so the header and footer stay above the popups. The footer
// writes the scene id before it opens the club; the screen writes none.
class KyabaScene : public GameScreen {
public:
    // On the screen.
    static constexpr int kTagBackdrop = 1;
    static constexpr int kTagCover = 3;  // the clear tap cover
    static constexpr int kTagHeader = 6;
    static constexpr int kTagFooter = 7;
    static constexpr int kZBackdrop = 1;
    static constexpr int kZHeader = 11;
    static constexpr int kZFooter = 10;
    static constexpr int kZCover = 999;       // the popup base's own
    static constexpr int kZAlbumCover = 13;   // the album button's cover
    // On the backdrop.
    static constexpr int kTagTitleBar = 5;
    static constexpr int kTagTitle = 1;  // on the title bar
    static constexpr int kTagPopup = 3;  // the profile card or the closed-shop popup
    static constexpr int kTagPanel = 4;  // on the popup
    static constexpr int kTagShop1 = 1;  // the signboard items, tagged by shop
    static constexpr int kTagShop2 = 2;
    static constexpr int kTagShop3 = 3;
    static constexpr int kTagLight = 1;  // the lit overlay on a signboard's normal image
    static constexpr int kTagBadge = 1;  // the album badge on the button's images
    // Tags of our own for the menus the list and the menu are found by.
    static constexpr int kTagAlbumMenu = 20;
    static constexpr int kTagAlbumButton = 21;
    static constexpr int kTagFirstGirlMenu = 22;
    static constexpr int kTagGirlsMenu = 23;
    static constexpr int kTagRankingMenu = 24;
    static constexpr int kTagRankingButton = 25;
    static constexpr int kTagReturnMenu = 26;
    static constexpr int kTagReturnButton = 27;
    static constexpr int kTagLattice = 28;
    static constexpr int kTagTutorial = 29;
    static constexpr int kTagArrow = 30;
    static constexpr int kTagShopMenu3 = 31;
    static constexpr int kTagShopMenu12 = 32;
    // On the profile card's panel.
    static constexpr int kTagCardMenu = 40;
    static constexpr int kTagEnter = 41;
    static constexpr int kTagClose = 42;
    static constexpr int kTagGauge = 43;
    static constexpr int kTagGaugeBar = 44;
    static constexpr int kTagLevelLine = 45;
    static constexpr int kTagItemLine = 46;
    static constexpr int kTagName = 47;

    static constexpr int kZTitleBar = 8;
    static constexpr int kZPopup = 13;
    static constexpr int kZTutorial = 13;

    static engine::Scene* createScene();
    static KyabaScene* create();
    bool init() override;
    void onEnter() override;

    void showList(int shop);
    void showProfile(int no);
    void showNotEnterAndClose(int shop);

    engine::Node* backdrop() const { return getChildByTag(kTagBackdrop); }
    // The shop whose list is shown (0 on the menu).
    int shop() const { return shop_; }

protected:
    KyabaScene() = default;
    template <class U> friend U* engine::createNode();

private:
    // The title bar under the header, in backdrop coordinates.
    void addTitleBar(const std::string& title);
    void addSignboards();
    void addAlbumButton();
    void showTutorial11();
    void showTutorial32();
    // A main button of the house tap whose act starts by taking the cover away.
    engine::MenuItemSprite* coveredButton(const std::string& frame, std::function<void()> act, int coverZ = kZCover);
    engine::MenuItem* girlItem(int no, float pause);
    void openRanking();
    void enableRankingButton();

    int shop_ = 0;
};
