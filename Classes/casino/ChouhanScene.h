#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/ShareDelegate.h"
#include "data/TableVisit.h"
#include "engine/app/Create.h"
#include "shell/GameScreen.h"
#include "shell/ItemUser.h"
#include "shell/Popup.h"

namespace engine {
class MenuItem;
class Node;
class Scene;
class Sprite;
}
class RewardVideoOffer;

// The cho-han dice table. The player stakes money, the dealer shakes two dice under a cup and the
// player calls cho (even), han (odd) or doubles. An ordinary visit starts on the floor choice and
// plays one floor; a boss-battle record under way (status 4) makes the visit the boss match,
// scored on the record. A visit ends only by leaving the screen: for the casino menu, an episode
// event or the boss story.
class ChouhanScene : public GameScreen, public ShareDelegate, public ItemUser {
public:
    // On the screen.
    static constexpr int kTagTable = 1;
    static constexpr int kTagHeaderBar = 5;
    static constexpr int kTagFooterBar = 6;
    static constexpr int kTagCover = 10;  // the clear cover of a floor or return tap
    // The popups that outlive a table build: the fever offer, the closed-early message, the
    // free-retry offer and the close warning (z 24, their panel kTagPanel).
    static constexpr int kTagScreenPopup = 10;
    static constexpr int kZScreenPopup = 24;
    static constexpr int kZFeverBanner = 24;
    static constexpr int kZBlossoms = 25;
    static constexpr int kTagFade = 39;
    static constexpr int kZLarge = 0;
    static constexpr int kZTable = 1;
    static constexpr int kZBars = 20;
    static constexpr int kZCover = 21;
    static constexpr int kZFade = 24;
    static constexpr int kZFireworks = 24;

    // On the table background: the floor choice.
    static constexpr int kTagTitleBar = 4;
    static constexpr int kTagTitleLabel = 9;  // on the title bar
    static constexpr int kTagFloorItem = 1;   // in each floor menu
    static constexpr int kTagLock = 11;       // on a locked floor button's pictures
    static constexpr int kTagFloorMenu = 40;  // + floor (1 to 3)
    static constexpr int kTagReturnMenu = 44;
    static constexpr int kZTitleBar = 22;
    static constexpr int kZFloorTutorial = 24;

    // On the table background: the table.
    static constexpr int kTagDealer = 7;
    static constexpr int kTagPopup = 10;    // the bet or result popup's cover (z 24)
    static constexpr int kTagPanel = 17;    // its panel
    static constexpr int kTagMessage = 18;  // the panel's red message line
    static constexpr int kTagTutorial = 12;
    static constexpr int kTagArrow = 13;
    static constexpr int kTagDealerBalloon = 14;
    static constexpr int kTagBalloonLabel = 15;
    static constexpr int kTagTableBalloon = 16;
    static constexpr int kTagItemBar = 19;
    static constexpr int kTagItemPicker = 20;
    static constexpr int kTagItemIcon = 21;
    static constexpr int kTagHelpModal = 23;
    static constexpr int kTagHelpPanel = 24;
    static constexpr int kTagCallMenu = 25;
    static constexpr int kTagCup = 26;        // in the cut-in
    static constexpr int kTagCutIn = 27;
    static constexpr int kTagCutInPicture = 28;  // in the cut-in
    static constexpr int kTagHistory = 29;
    static constexpr int kTagPlayerFigure = 30;
    static constexpr int kTagStartMenu = 31;
    static constexpr int kTagBossFace = 32;
    static constexpr int kTagPlayerFace = 33;
    static constexpr int kTagFeverEffect = 34;  // to 37
    static constexpr int kTagHelp = 38;
    static constexpr int kTagGuest = 500;     // + 1 to 4
    static constexpr int kTagPlayerStar = 10001;  // + 0 to 4
    static constexpr int kTagBossStar = 20001;    // + 0 to 4
    static constexpr int kZDealer = 4;
    static constexpr int kZFigure = 5;
    static constexpr int kZFrontGuest = 6;
    static constexpr int kZButtons = 7;
    static constexpr int kZWindow = 8;
    static constexpr int kZBalloon = 11;
    static constexpr int kZCutIn = 23;
    static constexpr int kZPopup = 24;
    static constexpr int kZTutorial = 26;
    static constexpr int kZFeverEffect = 2;
    static constexpr int kZItemBar = 17;
    static constexpr int kZItemPicker = 18;
    static constexpr int kZItemArrow = 19;  // in the picker
    static constexpr int kZItemIcon = 17;
    static constexpr int kZItemTutorial = 24;
    static constexpr int kZCup = 15;
    static constexpr int kZDice = 14;
    static constexpr int kZCutInPicture = 16;

    // In the bet popup's panel.
    static constexpr int kTagDigit = 1000;  // + 0 tens, 1 ones
    static constexpr int kTagUp = 1100;     // + digit, the menu of its up button
    static constexpr int kTagDown = 1200;   // + digit
    static constexpr int kTagBetMenu = 1300;
    static constexpr int kTagOk = 1301;      // in the bet menu
    static constexpr int kTagCancel = 1302;  // in the bet menu
    // In the popups' panels: the buttons' menu and its buttons.
    static constexpr int kTagButtons = 1500;
    static constexpr int kTagAccept = 1501;
    static constexpr int kTagDecline = 1502;
    static constexpr int kTagHistoryView = 1503;  // the history's scroll view
    // In the result popup's panel.
    static constexpr int kTagChoices = 1400;
    static constexpr int kTagSameStake = 1401;
    static constexpr int kTagChangeStake = 1402;
    static constexpr int kTagQuit = 1403;

    // Calls, history codes and result codes.
    static constexpr int kCho = 1;
    static constexpr int kHan = 2;
    static constexpr int kDoubles = 3;
    static constexpr int kWon = 1;
    static constexpr int kWonDoubles = 2;
    static constexpr int kLost = 3;
    static constexpr int kBossFloor = 4;

    // The table's items.
    static constexpr int kItemFreeRetry = 201;
    static constexpr int kItemHideCall = 202;
    static constexpr int kItemDoubles = 203;

    static constexpr const char* kWinEvent = "tracking_event_id_kiriwada_win";
    static constexpr const char* kFeverEvent = "tracking_event_id_fever_movie";
    static constexpr int kFeverGames = 10;
    static constexpr int kFeverOwedWins = 2;
    static constexpr int kItemDeals = 10;

    static engine::Scene* createScene();
    static ChouhanScene* create();
    ~ChouhanScene() override;
    bool init() override;

    void initGlobals();
    void showSelectLevel();
    void enterFloor(int floor);
    void showFloor(int floor, bool askBet);
    void moveKyaku(float dt);

    // The bet and the deal (ChouhanBet.cpp).
    void showBetPricePopup();
    void readyDeal();
    void selectBet();
    void showFukidashi(const std::string& text, int position);
    void showDealerMessage(float dt);
    void showKyakuMessage(float dt);

    // The roll and the payout (ChouhanRoll.cpp).
    void checkResult();
    void showResult(int code);

    // What decides a roll, and what it gives: the dice, the passes rolled and the owed wins left.
    struct RollRules {
        int select = 0;
        int item = 0;
        int hideSelect = 0;
        bool normalFloor = true;
        int feverCount = 0;
        int owedWins = 0;
    };
    struct Roll {
        int die1 = 1;
        int die2 = 1;
        int passes = 0;
        int owedWins = 0;
    };
    using Draw = std::function<int(int min, int max)>;
    // The roll with every rule that rolls again, over a draw source (Util::getRand in the game).
    static Roll rollDice(const RollRules& rules, const Draw& draw);
    // 1 cho, 2 han, 3 doubles; doubles are never cho.
    static int outcomeOf(int die1, int die2);
    // What a result code pays on a stake, by whether a fever runs.
    static int payoutOf(int code, int stake, bool fever);
    // The payout's amount as the headline shows it.
    std::string amountText(int payout) const;

    // The items and the close warning (ChouhanItems.cpp).
    void showItemSelectLayer();
    void hideItemSelectLayer();
    void showCurrentItem(int item);
    void hideCurrentItem();
    void showCloseWarning();

    // The fever and its reward video (ChouhanFever.cpp).
    void confirmAdMovieShow(const std::string& message);
    void checkAdMovie(float dt);
    void completeAdMovie();
    void cancelAdMovie();
    void showFeverParticle();

    // The side popups (ChouhanPopups.cpp).
    void showDoNotEnterAndClose(int floor);
    void showHistory();
    void showHelp(int page);
    void changeWipe(int code);
    void showConfirmAgain(int code);

    // The item picker's hand-over.
    SceneId itemTable() const override { return SceneId::Chouhan; }
    int getCurrentUseItem() const override { return m_current_use_item; }
    void updateItemUse() override;

    void shareOK() override {}
    void shareCancel() override {}

    engine::Node* table() const { return getChildByTag(kTagTable); }
    int floor() const { return m_floor; }
    int bet() const { return m_bet; }
    int gameState() const { return m_game_state; }
    int bossNo() const { return m_boss_no; }
    const std::vector<int>& history() const { return m_history; }
    const TableVisit& visit() const { return visit_; }
    int feverCount() const { return m_fever_count; }
    int owedWins() const { return m_fever_atari_count; }
    int itemDealsLeft() const { return m_item_use_count; }
    bool isItemTutorial() const { return m_is_item_tutorial; }
    bool isAdMovie() const { return m_is_ad_movie; }
    // The stake the popup's digits make on this floor.
    int stakeOfDigits() const;
    int unit() const;

protected:
    ChouhanScene() = default;
    template <class U> friend U* engine::createNode();
    friend class ChouhanTest;

private:
    void tapFloorChoice(engine::MenuItem* item, int floor);
    void buildFigures();
    void buildFaceWindows();
    void fadeBlack(std::function<void()> atBlack);
    void leaveTable();
    // The bet popup's buttons.
    void changeDigit(int digit, int by);
    void acceptBet(Popup* popup);
    void cancelBet(Popup* popup);
    // The reveal's steps and the ending.
    void rollAndReveal();
    void revealArrival(engine::Node* cutIn);
    void liftCup(engine::Node* cutIn);
    void showBoard(engine::Node* cutIn);
    void showVerdict(engine::Node* cutIn, int code);
    void endDeal(int code);
    // The ending after the free retry's offer: the boss match's count, else the result popup.
    void settleDeal(int code);
    void nextBossDeal();
    // The item step of the third deal, right after the item panel.
    void showItemTutorial();
    // The help button's popup; its pages are showHelp's.
    void openHelp();
    // The fever video's wait on this screen, made at the first accept.
    RewardVideoOffer* video();

    int m_game_state = 0;
    int m_floor = 0;
    int m_item_use_count = 0;
    int m_bet = 0;
    int m_current_use_item = 0;
    int m_select = 0;
    std::vector<int> m_bet_digits;
    std::vector<int> m_history;
    bool m_is_ad_movie = false;
    int m_fever_count = 0;
    bool m_is_free_retry = false;
    int m_hide_select = 0;
    int m_boss_no = 0;
    bool m_is_item_tutorial = false;
    int m_fever_atari_count = 0;
    std::map<int, std::string> m_text;
    std::map<int, std::string> m_result_text;
    std::vector<std::string> m_sprite_sheets;

    // Deals started and the first stake: the visit's play count and action (boss deals count).
    TableVisit visit_{TableVisit::BossDeals::Count};
    // The dice of the deal under way, and the result text and code of its reveal.
    int die1_ = 1;
    int die2_ = 1;
    std::string resultText_;
    int resultCode_ = kLost;
    // The fever offer of this floor entry while it is open: the bet popup waits for it.
    Popup::Watch feverOffer_;
    RewardVideoOffer* video_ = nullptr;
};
