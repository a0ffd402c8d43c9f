#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/ShareDelegate.h"
#include "data/TableVisit.h"
#include "engine/app/Create.h"
#include "engine/ui/EditBox.h"
#include "kabu/KabuRules.h"
#include "shell/GameScreen.h"
#include "shell/ItemUser.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
class Scene;
class Sprite;
}
class RewardVideoOffer;

// The kabu card table: the player stakes, bets on one of two lines of cards against the
// dealer's hand and wins 2 to 4 times the stake; with a boss battle under way (record status 4)
// the same table plays the boss match instead. Every node of the floor choice and of the table is
// a child of the table sprite (tag 1), found by tag, and each build starts it afresh.
//
// Sources: KabuScene.cpp (set-up, floors, table build, touches), KabuBet.cpp (stakes, opening
// deal, line choice), KabuDeal.cpp (the deal and its card draw), KabuHands.cpp (hand rules and
// settlement), KabuBoss.cpp (boss match), KabuResult.cpp (double-up offer, result, share),
// KabuDoubleUp.cpp, KabuItems.cpp, KabuVideoRetry.cpp, KabuPopups.cpp (double-up, items and
// close warning, video retry, help and side popups).
class KabuScene : public GameScreen, public engine::EditBoxDelegate, public ShareDelegate, public ItemUser {
public:
    // On the screen layer.
    static constexpr int kTagTable = 1;
    static constexpr int kTagScreenBlocker = 9;  // a floor button's or the return button's cover
    static constexpr int kTagCloseWarning = 9;
    static constexpr int kTagHeaderBar = 11;
    static constexpr int kTagFooterBar = 12;
    // On the table sprite: the floor choice.
    static constexpr int kTagFloorButton = 1;  // each floor's item
    static constexpr int kTagFloorMenu = 100;  // floor n's menu is 100 + n
    static constexpr int kTagTitleBar = 2;
    static constexpr int kTagTitleLabel = 3;
    static constexpr int kTagLock = 13;
    // On the table sprite: the table.
    static constexpr int kTagPopup = 9;  // the bet and result popups, and the deal's touch blocker
    static constexpr int kTagPanel = 8;
    static constexpr int kTagNote = 10;
    static constexpr int kTagTutorial = 41;
    static constexpr int kTagHelpLayer = 42;
    static constexpr int kTagHelpPanel = 43;
    static constexpr int kTagHelpButton = 45;
    static constexpr int kTagDealerFace = 31;
    static constexpr int kTagPlayerFace = 32;
    static constexpr int kTagDealerBalloon = 33;
    static constexpr int kTagPlayerBalloon = 34;
    static constexpr int kTagBalloonLabel = 35;
    static constexpr int kTagBalloonHide = 37;  // the balloon's hiding action
    static constexpr int kTagPlayerStar = 1001;
    static constexpr int kTagBossStar = 2001;
    static constexpr int kTagArrow = 16;
    static constexpr int kTagActions = 44;
    static constexpr int kTagStart = 46;  // the start button's menu
    static constexpr int kTagLine1Card = 10000;
    static constexpr int kTagLine2Card = 12000;
    static constexpr int kTagDealerCard = 15000;
    static constexpr int kTagLine1Total = 17;
    static constexpr int kTagLine2Total = 18;
    static constexpr int kTagDealerTotal = 21;
    static constexpr int kTagLine1Frame = 22;
    static constexpr int kTagLine2Frame = 23;
    static constexpr int kTagItemBar = 14;
    static constexpr int kTagItemPicker = 15;
    static constexpr int kTagItemIcon = 40;
    static constexpr int kTagDoubleUpCard = 28;
    static constexpr int kTagHigh = 29;
    static constexpr int kTagLow = 30;
    // The action buttons' items and the popups' buttons.
    static constexpr int kTagHit = 1;
    static constexpr int kTagStand = 2;
    static constexpr int kTagRedraw = 3;
    static constexpr int kTagStake1 = 1;
    static constexpr int kTagStake2 = 2;
    static constexpr int kTagLeave = 3;
    static constexpr int kTagDoubleUp = 4;
    static constexpr int kTagTake = 5;
    static constexpr int kTagSameStake = 6;
    static constexpr int kTagNewStake = 7;
    static constexpr int kTagShare = 11;
    static constexpr int kTagVideoAccept = 1;
    static constexpr int kTagVideoDecline = 2;

    static constexpr int kZPopup = 10000;
    static constexpr int kZDoubleUpCard = 3;
    static constexpr int kZCutIn = 11;
    static constexpr int kZItemBar = 7;
    static constexpr int kZItemPicker = 8;
    static constexpr int kZItemIcon = 7;
    static constexpr int kItemDeals = 10;
    // A right guess worth this much ends the run.
    static constexpr int kDoubleUpCap = 100000000;
    static constexpr int kSceneKabu = 7;
    static constexpr int kBossFloor = 4;

    static engine::Scene* createScene();
    static KabuScene* create();
    ~KabuScene() override;
    // The per-frame hook: never scheduled.
    void update(float dt) override;
    bool init() override;

    // The screen owns no edit box.
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
    void editBoxReturn(engine::EditBox* box) override;
    // Whatever the post's outcome, nothing changes on the table.
    void shareOK() override;
    void shareCancel() override;

    // The item picker's hand-over.
    SceneId itemTable() const override { return SceneId::Kabu; }
    int getCurrentUseItem() const override { return currentUseItem_; }
    void updateItemUse() override;

    // Floors and the table.
    void initGlobals();
    void showSelectLevel();
    void enterFloor(int floor);
    void showFloor(int floor, bool askBet);
    void initMap();

    // Stakes and the line choice.
    void showBetPricePopup();
    void showBetPricePopupTimer(float dt);
    void selectBet();

    // The deal.
    void readyDeal();
    void startDeal();
    void hitCard(int hand, bool faceUp);
    void createCard(engine::Sprite* card, int suit, int number);
    void openDealerCard();
    void hitNextLine();
    int getUserSelectLine() const;
    void selectClear();
    bool isAlreadyNum(int number) const;
    void showFukidashi(std::string text, bool player, bool hidesAfter);

    // Hand rules and settlement.
    static int getTotal(std::vector<int> cards);
    bool isShippin(int hand) const;
    bool isKuppin(int hand) const;
    bool isArashi(int hand) const;
    bool isToppin(int hand) const;
    bool isHifumi(int hand) const;
    void checkCard(int hand);

    // The boss match.
    void showBossResult(int result, int amount);

    // Results and share.
    void showDoubleUpConfirm(int amount);
    void showResult(int kind, int amount);

    // The double-up high/low game.
    void showDoubleUpChance(int amount);
    void showDoubleupTitle(int amount);
    void checkDoubleUpChance(bool high, int amount);
    void showDoubleUpResult(bool right, int amount);

    // Items and the close warning.
    void showItemSelectLayer();
    void hideItemSelectLayer();
    void showCurrentItem(int item);
    void hideCurrentItem();
    void showCloseWarning();

    // The reward-video retry.
    void showVideoRewardConfirm(bool win, int amount);
    void checkAdMovie(float dt);
    void completeAdMovie();
    void cancelAdMovie();

    // Help and side popups.
    void showDoNotEnterAndClose(int floor);
    void showHelp(int page);
    void changeOyajiWipe(int result);

    // For the tests and the runner.
    int gameState() const { return gameState_; }
    int floor() const { return floor_; }
    int bet() const { return bet_; }
    int bossNo() const { return bossNo_; }
    const TableVisit& visit() const { return visit_; }
    bool isTutorialDeal() const { return isTutorialDeal_; }
    bool isDealing() const { return isDealing_; }
    int currentLine() const { return currentLine_; }
    const std::vector<int>& cardsOf(int hand) const;
    int doubleUpCount() const { return doubleUpCount_; }
    int doubleUpBet() const { return doubleUpBet_; }
    int doubleUpBaseCard() const { return doubleUpBaseCard_; }
    bool isNoLose() const { return isNoLose_; }
    bool canVideoRetry() const { return canVideoRetry_; }
    bool isAdMovie() const { return isAdMovie_; }
    int itemUseCount() const { return itemUseCount_; }
    engine::Node* table() const { return getChildByTag(kTagTable); }

protected:
    KabuScene() = default;
    template <class U> friend U* engine::createNode();

private:
    std::vector<int>& handCards(int hand);
    int& handCount(int hand);
    int cardTag(int hand, int n) const;
    int totalTag(int hand) const;
    bool bossMatch() const { return bossNo_ != 0; }
    // Runs fn after seconds on the table's clock (nothing once the table has been rebuilt).
    void later(float seconds, std::function<void()> fn);
    // The black curtain on the screen: fade in, middle, fade out (each fade of `seconds`).
    void curtain(std::function<void()> middle, float seconds = 0.75f);
    void onTouchEnded(const engine::Vec2& location);
    void chooseLine(const engine::Vec2& at);
    void tapStart();
    void tapStake(engine::MenuItem* item, int stake);
    void leaveTable();
    void turnFaceUp(engine::Sprite* card, int hand, bool upsideDown);
    void wonAtOnce(int hand, KabuRules::Special special);
    // The table's cut-in that crosses from the right after delay, holds 1 s with its sound and
    // leaves to the left; then runs then (may be empty).
    void playCrossingCutIn(const std::string& picture, float delay, std::function<void()> then);
    // A sound effect when effects are on.
    static void playSound(const char* file);
    void endDeal(bool won);
    void addActionButtons();
    void tapAction(engine::MenuItem* item, int which);
    std::string amountText(int amount) const;
    void tapHelp();
    // Help page 2: the hit and stand buttons' pictures, each with its text.
    void buildHelpButtonsPage(engine::Node* panel, float top);
    // The offer to risk amount for twice as much: after a won deal (take: kind 1) and after a
    // right guess (take: kind 4), its second line at lineSize.
    void offerDoubleUp(int amount, int takeKind, float lineSize);
    // The high and low buttons of a game, 0.75 s after its face-down card has landed.
    void showDoubleUpChoice(int amount);
    void tapGuess(engine::MenuItem* item, bool high, int amount);
    // The wait for the reward video of the retry, made at the first offer.
    RewardVideoOffer* videoOffer();

    TableVisit visit_{TableVisit::BossDeals::DontCount};
    int bet_ = 0;
    int dealerCardCount_ = 0;
    int line1CardCount_ = 0;
    int line2CardCount_ = 0;
    int floor_ = 0;
    int doubleUpCount_ = 0;
    int doubleUpBet_ = 0;
    int currentUseItem_ = 0;
    int itemUseCount_ = 0;
    bool isWaitBetPopup_ = false;
    bool canVideoRetry_ = true;
    bool isAdMovie_ = false;
    int gameState_ = 1;
    int currentLine_ = 1;
    bool isDealing_ = true;
    bool isNoLose_ = false;
    int doubleUpBaseCard_ = 0;
    int bossNo_ = 0;
    bool isTutorialDeal_ = false;
    std::map<int, bool> selectLine_;
    std::vector<int> line1Cards_;
    std::vector<int> line2Cards_;
    std::vector<int> dealerCards_;
    KabuRules::Dealt dealtCards_;
    KabuRules::Dealt doubleUpDealtCards_;
    std::vector<std::string> spriteSheets_;
    RewardVideoOffer* videoOffer_ = nullptr;
    // Each table build starts a new generation: a timed step of an older table does nothing.
    int build_ = 0;
};
