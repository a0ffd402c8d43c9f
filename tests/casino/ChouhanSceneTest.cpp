#include "CasinoTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/node/Menu.h"
#include "shell/MessageLayer.h"
#include "shell/Popup.h"

using namespace engine;

// Floors 2 and 3 open at levels 6 and 9; a locked floor still takes the tap, and its gate keeps
// the floor choice.
TEST_F(ChouhanTest, FloorsOpenAtTheirLevelsAndLockedOnesStayOnTheChoice) {
    struct Case {
        int level, floor;
        bool opens;
    };
    for (const Case& c : {Case{5, 2, false}, Case{6, 2, true}, Case{8, 3, false}, Case{9, 3, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + " floor " + std::to_string(c.floor));
        Util::setLevel(c.level);
        ChouhanScene* s = openTable();
        Node* item = findTagged(child(bg(), ChouhanScene::kTagFloorMenu + c.floor), ChouhanScene::kTagFloorItem);
        ASSERT_NE(item, nullptr);
        auto* picture = dynamic_cast<MenuItemSprite*>(item);
        EXPECT_EQ(picture->getNormalImage()->getChildByTag(ChouhanScene::kTagLock) == nullptr, c.opens);
        enter(c.floor);
        EXPECT_EQ(s->floor(), c.opens ? c.floor : 0);
        EXPECT_EQ(s->getChildByTag(ChouhanScene::kTagCover), nullptr);
        if (c.opens) {
            ASSERT_NE(popupPanel(), nullptr);
            EXPECT_EQ(s->unit(), c.floor == 2 ? 1000 : 10000);
            EXPECT_EQ(s->stakeOfDigits(), s->unit());
        } else {
            EXPECT_NE(child(bg(), ChouhanScene::kTagFloorMenu + 1), nullptr);
        }
    }
}

// The ten invented entries are drawn at the tap, before the fade, with one draw dropped each; a
// second tap during the fade enters nothing more.
TEST_F(ChouhanTest, EnteringAFloorDrawsTheInventedHistoryOnceAndTakesNoSecondTap) {
    ChouhanScene* s = openTable();
    std::vector<int> draws;
    const int rolls[10][2] = {{1, 1}, {1, 2}, {2, 4}, {6, 6}, {3, 4}, {5, 1}, {2, 2}, {6, 1}, {4, 4}, {3, 5}};
    for (auto& r : rolls) draws.insert(draws.end(), {r[0], 6, r[1]});
    dice(draws);
    Node* floor1 = findTagged(child(bg(), ChouhanScene::kTagFloorMenu + 1), ChouhanScene::kTagFloorItem);
    Node* floor2 = findTagged(child(bg(), ChouhanScene::kTagFloorMenu + 2), ChouhanScene::kTagFloorItem);
    Node* back = child(bg(), ChouhanScene::kTagReturnMenu)->getChildren().front();
    const Vec2 at2 = centerOf(floor2), atBack = centerOf(back);
    tap(floor1);
    advance(0.35);  // the pulse: the history is drawn now, before the fade
    EXPECT_EQ(diceLeft(), 0u);
    EXPECT_EQ(s->history(), (std::vector<int>{3, 2, 1, 3, 2, 1, 3, 2, 3, 1}));
    tap(at2);
    tap(atBack);
    advance(0.5);
    tap(at2);
    advance(1.5);
    EXPECT_EQ(s->history().size(), 10u);
    EXPECT_EQ(s->floor(), 1);
    EXPECT_EQ(screenOf<ChouhanScene>(), s);
    EXPECT_EQ(findAllByClass<Popup>(bg()).size(), 1u);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial8"), 1);
}

TEST_F(ChouhanTest, FirstVisitShowsStepEightThenStepNineAndTheBetPopupAfterIt) {
    for (const char* t : {"tutorial8", "tutorial9"}) Util::setUserDefaultInt(t, 0);
    openTable();
    EXPECT_NE(findByClass<MessageLayer>(bg()), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial8"), 0);
    readTutorial();
    enter(1);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial8"), 1);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial9"), 1);
    MessageLayer* window = dynamic_cast<MessageLayer*>(child(bg(), ChouhanScene::kTagTutorial));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(popupPanel(), nullptr);
    readTutorial();
    EXPECT_NE(popupPanel(), nullptr);
}

// The popup's digits wrap by themselves; OK refuses too little money before a zero stake and
// charges nothing for either.
TEST_F(ChouhanTest, BetPopupDigitsWrapAndOkRefusesShortMoneyThenZero) {
    Util::setMoney(500);
    openTable();
    enter(1);
    ASSERT_NE(popupPanel(), nullptr);
    EXPECT_EQ(labelText(popupPanel(), ChouhanScene::kTagDigit), "0");
    EXPECT_EQ(labelText(popupPanel(), ChouhanScene::kTagDigit + 1), "1");
    press(ChouhanScene::kTagDown, 0);
    EXPECT_EQ(labelText(popupPanel(), ChouhanScene::kTagDigit), "9");
    EXPECT_TRUE(hasLog("bet => 9100"));
    press(ChouhanScene::kTagUp, 0);
    press(ChouhanScene::kTagUp, 0);
    EXPECT_EQ(table()->stakeOfDigits(), 1100);
    tapBet(ChouhanScene::kTagOk);
    EXPECT_EQ(message(), chouhanText(14));
    press(ChouhanScene::kTagDown, 0);
    press(ChouhanScene::kTagDown, 1);
    EXPECT_EQ(table()->stakeOfDigits(), 0);
    tapBet(ChouhanScene::kTagOk);
    EXPECT_EQ(message(), "Stakes start at 100");
    advance(1.0);
    EXPECT_EQ(Util::getMoney(), 500);
    EXPECT_EQ(Util::getActionCount(), 0);
    EXPECT_NE(popupPanel(), nullptr);
    press(ChouhanScene::kTagUp, 1);
    ok();
    EXPECT_EQ(Util::getMoney(), 400);
    EXPECT_EQ(table()->bet(), 100);
    EXPECT_EQ(table()->visit().playCount(), 1);
}

// The visit's first stake is its one action; later stakes and repeats are free.
TEST_F(ChouhanTest, OneActionAVisitAndTheSameStakeChargedAgain) {
    ChouhanScene* s = openTable();
    enter(1);
    deal(ChouhanScene::kCho, 1, 2);  // han: lost
    EXPECT_EQ(Util::getActionCount(), 1);
    EXPECT_EQ(Util::getMoney(), 49900);
    tapChoice(ChouhanScene::kTagSameStake);
    advance(0.6);
    EXPECT_EQ(Util::getMoney(), 49800);
    EXPECT_EQ(s->visit().playCount(), 2);
    toCall();
    dice({2, 1, 4});
    call(ChouhanScene::kCho);  // cho: 300
    EXPECT_EQ(Util::getMoney(), 50100);
    tapChoice(ChouhanScene::kTagChangeStake);
    advance(0.6);
    ok();
    EXPECT_EQ(Util::getMoney(), 50000);
    EXPECT_EQ(Util::getActionCount(), 1);
    EXPECT_EQ(s->visit().playCount(), 3);
}

// Cancel before any stake fades to the menu alone; cancel, quit and the close warning after a
// stake leave as a game after play (here with no episode due: the menu and the ad).
TEST_F(ChouhanTest, EachWayOutLeavesAsAGameDoes) {
    setKey("episode_count", 1);  // this week's episode was played: no curtain
    openTable();
    enter(1);
    tapBet(ChouhanScene::kTagCancel);
    advance(0.6 + 2.6);
    EXPECT_NE(screenOf<CasinoScene>(), nullptr);
    EXPECT_EQ(commands("show_interstitial"), 0u);

    // Quit after a deal.
    Util::setActionCount(6);
    openTable();
    enter(1);
    deal(ChouhanScene::kHan, 1, 2);
    tapChoice(ChouhanScene::kTagQuit);
    advance(0.6 + 2.6);
    EXPECT_NE(screenOf<CasinoScene>(), nullptr);
    EXPECT_EQ(commands("show_interstitial"), 0u);  // seven actions: no interstitial

    Util::setActionCount(0);
    openTable();
    enter(1);
    deal(ChouhanScene::kHan, 1, 2);
    tapChoice(ChouhanScene::kTagQuit);
    advance(0.6 + 2.6);
    EXPECT_NE(screenOf<CasinoScene>(), nullptr);
    EXPECT_EQ(commands("show_interstitial"), 1u);
}

// OK tapped while cancel's slide-out runs, and the same stake while quit's does, neither charge
// nor deal.
TEST_F(ChouhanTest, PopupsCloseOnce) {
    ChouhanScene* s = openTable();
    enter(1);
    tapBet(ChouhanScene::kTagCancel);
    tapBet(ChouhanScene::kTagOk);
    advance(0.3);
    EXPECT_EQ(Util::getMoney(), 50000);
    EXPECT_EQ(s->visit().playCount(), 0);
    EXPECT_FALSE(s->visit().isPlayed());

    s = openTable();
    enter(1);
    deal(ChouhanScene::kHan, 1, 2);
    const int money = Util::getMoney();
    tapChoice(ChouhanScene::kTagQuit);
    tapChoice(ChouhanScene::kTagSameStake);
    tapChoice(ChouhanScene::kTagChangeStake);
    advance(0.3);
    EXPECT_EQ(Util::getMoney(), money);
    EXPECT_EQ(s->visit().playCount(), 1);
}

// A status-4 record opens the boss table whatever its battle kind: no header, no guests, a
// start button, the stars of the record and step 49 the first time.
TEST_F(ChouhanTest, BossTableFromAStatusFourRecord) {
    Util::setUserDefaultInt("tutorial49", 0);
    setBoss(1, 4, 3);
    BossBattleInfo* info = Util::getBossBattleInfo();
    info->setPlayerWin(2);
    info->setBossWin(1);
    Util::setBossBattleInfo(info);
    info->release();
    ChouhanScene* s = openTable();
    EXPECT_EQ(s->bossNo(), 1);
    EXPECT_EQ(s->floor(), ChouhanScene::kBossFloor);
    EXPECT_FALSE(s->getChildByTag(ChouhanScene::kTagHeaderBar)->isVisible());
    EXPECT_NE(child(bg(), ChouhanScene::kTagStartMenu), nullptr);
    EXPECT_NE(child(bg(), ChouhanScene::kTagPlayerFigure), nullptr);
    EXPECT_EQ(child(bg(), ChouhanScene::kTagGuest + 1), nullptr);
    EXPECT_NE(child(bg(), ChouhanScene::kTagTutorial), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial49"), 1);
    auto lit = [this](int tag) {
        auto* star = dynamic_cast<Sprite*>(child(bg(), tag));
        return star && star->getImageName() == "star1.png";
    };
    EXPECT_TRUE(lit(ChouhanScene::kTagPlayerStar + 1));
    EXPECT_FALSE(lit(ChouhanScene::kTagPlayerStar + 2));
    EXPECT_TRUE(lit(ChouhanScene::kTagBossStar));
    EXPECT_FALSE(lit(ChouhanScene::kTagBossStar + 1));
    EXPECT_EQ(popupPanel(), nullptr);
}

TEST_F(ChouhanTest, FiguresSitFiftyLowerOnTheShortScreen) {
    float tall = 0;
    for (float height : {1136.0f, 960.0f}) {
        setFrameSize(640, height);
        openTable();
        enter(1);
        Node* player = child(bg(), ChouhanScene::kTagPlayerFigure);
        ASSERT_NE(player, nullptr);
        if (height == 1136.0f) tall = player->getPositionY();
        else EXPECT_FLOAT_EQ(player->getPositionY(), tall - 50);
    }
}

// The bet popup waits only for this floor entry's open fever offer: an entry that made no offer,
// and a change of stake after the stake that made the week's count 3, both open it.
TEST_F(ChouhanTest, AFeverDayStillOpensTheBetPopupWithoutAnOpenOffer) {
    setVideo(true);
    Util::setActionCount(2);
    openTable();
    enter(1);
    EXPECT_FALSE(Util::isSlotFeverDay());
    ASSERT_NE(popupPanel(), nullptr);
    deal(ChouhanScene::kHan, 1, 2);
    EXPECT_TRUE(Util::isSlotFeverDay());
    tapChoice(ChouhanScene::kTagChangeStake);
    advance(0.6);
    EXPECT_NE(popupPanel(), nullptr);
    EXPECT_NE(child(popupPanel(), ChouhanScene::kTagBetMenu), nullptr);
}
