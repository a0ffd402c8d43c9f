#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Create.h"
#include "engine/ui/EditBox.h"
#include "shell/GameScreen.h"

namespace engine {
class Label;
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
}  // namespace engine
class Popup;
class SumoData;

// The sumo betting screen the casino menu opens: the race selection, the draw of five wrestlers
// with their card carousel, the ticket entry and the bet confirmation that leads into the bout;
// while the sumo boss battle is under way, the three-against-three series selection instead.
// Every view is built on the one background picture.
//
// Pieces: SumoScene.cpp (set-up and the race selection), SumoDraw.cpp (the draw and the
// carousel), SumoBet.cpp (the ticket entry, the confirmation and the can't-buy notice),
// SumoBossSelect.cpp (the boss series).
class SumoScene : public GameScreen, public engine::EditBoxDelegate {
public:
    // On the screen.
    static constexpr int kTagBackground = 1;
    static constexpr int kTagCover = 10;  // a main button's clear cover
    static constexpr int kTagHeaderBar = 12;
    static constexpr int kTagFooterBar = 13;
    static constexpr int kTagConfirm = 20;   // the bet confirmation, over header and footer
    static constexpr int kTagTutorial = 21;  // a tutorial window over the confirmation
    // On the background picture.
    static constexpr int kTagTitleBar = 2;
    static constexpr int kTagTitle = 3;  // on the title bar
    static constexpr int kTagSheetBox = 6;
    static constexpr int kTagSheetLabel = 7;
    static constexpr int kTagTotalLabel = 8;
    static constexpr int kTagPanel = 9;   // a popup's panel, in its cover
    static constexpr int kTagPopup = 10;  // a popup's cover
    static constexpr int kTagLock = 14;   // on a locked race button's pictures
    static constexpr int kTagRaceMenu1 = 16;
    static constexpr int kTagRaceMenu2 = 17;
    static constexpr int kTagRaceMenu3 = 18;
    static constexpr int kTagPointer = 19;
    static constexpr int kTagBuyMenu = 29;
    static constexpr int kTagFront = 30;
    static constexpr int kTagSelectFrame = 31;
    static constexpr int kTagVeil = 32;
    static constexpr int kTagReturnMenu = 33;
    static constexpr int kTagHeading = 34;
    static constexpr int kTagWindow = 35;  // a tutorial window on the background
    static constexpr int kTagBossPlayerMenu = 40;  // the player's cards, 1 to 3 by place
    static constexpr int kTagBossRow = 44;         // the boss's cards
    static constexpr int kTagPlayerStars = 50;     // two stars from here
    static constexpr int kTagBossStars = 52;
    static constexpr int kTagCardFirst = 10001;  // the cards by carousel slot, left to right
    // On a confirmation's panel.
    static constexpr int kTagItemMenu = 60;  // the item icons, tagged by item number
    static constexpr int kTagItemPanel = 61;
    static constexpr int kTagWrestlerLine = 62;
    static constexpr int kTagOddsLine = 63;
    static constexpr int kTagStakeLine = 64;
    static constexpr int kTagQuestion = 65;
    static constexpr int kTagConfirmMenu = 66;
    static constexpr int kTagOk = 67;      // in a popup's menu
    static constexpr int kTagCancel = 68;  // in a popup's menu
    static constexpr int kTagPlaced = 69;  // the "bet placed" line

    static constexpr int kCardCount = 5;
    static constexpr int kMaxSheetNum = 100;
    static constexpr int kBossRace = 4;
    static constexpr float kCardSeconds = 0.25f;
    static constexpr float kBetWait = 3.0f;
    static constexpr float kIntoBout = 2.5f;
    // Z orders on the background: popups, then the tutorial windows over them.
    static constexpr int kZPointer = 20;
    static constexpr int kZPopup = 50;
    static constexpr int kZWindow = 60;
    // The texts' two colours.
    static constexpr engine::Color4B kRed{255, 0, 0, 255};
    static constexpr engine::Color4B kBlue{0, 0, 255, 255};

    static engine::Scene* createScene();
    static SumoScene* create();
    bool init() override;

    // The race selection (SumoScene.cpp).
    void showRaceSelectView();
    void showDoNotEnterAndClose(int race);

    // The draw and the carousel (SumoDraw.cpp).
    void showSelectView();
    engine::Node* createSelect(int index);
    bool isSelectMove();
    void selectMoveLeft();
    void selectMoveRight();

    // The ticket entry, the confirmation, the notice (SumoBet.cpp).
    void showSheetInput();
    void showBuyConfirm();
    void showCannotBuy();
    // The entry's checks on the typed text: 0 when accepted (count set to the number), else the
    // text number of the error.
    int checkSheetEntry(const std::string& typed, int* count) const;

    // The boss series (SumoBossSelect.cpp).
    void showBossSelect();

    // The entry box's notifications: the entry reads the box only at OK.
    void editBoxEditingDidBegin(engine::EditBox*) override {}
    void editBoxEditingDidEnd(engine::EditBox*) override {}
    void editBoxTextChanged(engine::EditBox*, const std::string&) override {}
    void editBoxReturn(engine::EditBox*) override {}

    int getSheetPrice() const { return sheetPrice; }
    int getViewMode() const { return viewMode; }
    int getRaceNo() const { return raceNo; }
    int getMaxSheetNum() const { return maxSheetNum; }
    int getSelectIndex() const { return selectIndex; }
    int getSheetNum() const { return sheetNum; }
    int getTopHorseIndex() const { return topHorseIndex; }
    bool sheetInputEnabled() const { return isSheetInputEnabled; }
    bool buyEnabled() const { return isBuyEnabled; }
    bool selectMoveEnabled() const { return isSelectMoveEnabled; }
    bool isBossMode() const { return bossMode_; }
    const std::vector<SumoData*>& getSumoList() const { return sumoList; }
    engine::Node* background() const { return getChildByTag(kTagBackground); }

protected:
    SumoScene() = default;
    ~SumoScene() override;
    template <class U> friend U* engine::createNode();

private:
    // SumoScene.cpp
    void addListeners();
    void onTouchEnded(const engine::Vec2& world);
    // The view's picture: "sumou%d_bg.png" of the race, its front picture and the white veil.
    void dressBackground(int race);
    // Where a title bar hangs under the header.
    float titleBarTop() const;
    engine::MenuItemSprite* addRaceButton(int race);
    engine::Node* addReturnButton(float y, std::function<void()> act);
    void releaseList();
    // The tutorial's down pointer "arrow_up.png" turned over, hidden a second, then blinking.
    static engine::Sprite* addDownPointer(engine::Node* parent, const engine::Vec2& at, int tag);

    // SumoDraw.cpp
    bool draw();
    void showIntro();
    void showFingerHint();
    void turn(bool left);
    void onBuy();
    void placeCard(int slot, int listIndex, float cardTop);

    // SumoBet.cpp
    void acceptEntry(const std::string& typed);
    void runTutorial6();
    void buildItemRow(Popup* popup, float titleBottom);
    void toggleItem(int itemNo);
    void showOdds(bool doubled);
    void onConfirmOk(Popup* popup);
    void enterBout();

    // SumoBossSelect.cpp
    void pickBoss(int place);
    void addBossRow(const std::vector<SumoData*>& wrestlers, float y, bool player, bool ranksAbove);
    void endSeriesIfDecided();

    int sheetPrice = 100;
    int viewMode = 0;
    int raceNo = 0;
    int maxSheetNum = kMaxSheetNum;
    int selectIndex = 1;
    int sheetNum = 1;
    int topHorseIndex = 0;
    bool isSheetInputEnabled = false;
    bool isBuyEnabled = false;
    bool isSelectMoveEnabled = false;
    std::vector<SumoData*> sumoList;

    bool bossMode_ = false;
    bool betPlaced_ = false;       // the confirmation's OK acted: the bout follows
    bool seriesDecided_ = false;   // a decided series waits for its story: no card acts
    float cardTop_ = 0;            // the cards' top edge on the background
    Popup* confirm_ = nullptr;     // the open confirmation (a child of the screen)
    std::vector<std::pair<int, engine::Vec2>> itemHomes_;  // the confirmation's icons: item, place
    std::vector<bool> unpickable_;  // boss-series places whose wrestler is missing from the master data
};
