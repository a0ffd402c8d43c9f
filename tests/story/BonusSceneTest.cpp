// The extras screen pushed over a running screen, as the status menu pushes it: the level popup's
// wrap and memory, the level change and the reset that unwind into a new room, the album, and the
// sibling apps.
#include "data/AppSettings.h"
#include "story/EventsTest.h"
#include "story/BonusScene.h"
#include "story/EventHistoryScene.h"
#include "shell/Popup.h"
#include "shell/parts/ScreenFrame.h"
#include "story/SiblingApps.h"

using namespace engine;

// Drives the extras screen through its real buttons: openExtras() pushes it over a room, useMain()
// taps a main button and waits for its popup, and arrow() and popupButton() then work inside that
// popup. The checks read the saved values through Util and the scene stack, which holds two scenes
// while the extras are open and one after a level change or reset has unwound into a new room.
// oldRoom keeps the first room alive across this, so that it can be told from its successor.
class BonusSceneTest : public EventsTest {
protected:
    // The room, with the extras screen pushed over it.
    BonusScene* openExtras() {
        openRoom();
        // Holding a reference also keeps the old room's address from being reused, so comparing
        // pointers with a later room is meaningful.
        oldRoom = room();
        Director::getInstance()->pushScene(BonusScene::createScene());
        step();
        return screenOf<BonusScene>();
    }
    static Node* panel(Node* s) { return child(s, ScreenFrame::kTagFrame); }
    // Null when no popup is open; the cancel tests use this to see that it has gone.
    static Node* popup(BonusScene* s) {
        return child(child(panel(s), ScreenFrame::kTagPopup), Popup::kTagPanel);
    }
    MenuItem* item(Node* parent, int menuTag, int tag) {
        return dynamic_cast<MenuItem*>(child(child(parent, menuTag), tag));
    }
    // A main button, tapped and its pulse waited out.
    void useMain(BonusScene* s, int no) {
        MenuItem* button = item(panel(s), BonusScene::kTagMainMenu, no);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(button, nullptr);
        tap(button);
        // The button is off while its pulse runs and must come back by itself, or the popup could
        // not be opened a second time.
        EXPECT_FALSE(button->isEnabled());
        advance(0.3);
        EXPECT_TRUE(button->isEnabled());
        advance(0.5);  // the popup's slide
    }
    std::string boxNumber(BonusScene* s) {
        return labelText(child(popup(s), BonusScene::kTagBox), BonusScene::kTagLevelNumber);
    }
    std::string levelName(BonusScene* s) { return labelText(popup(s), BonusScene::kTagLevelName); }
    // Arrow 1 goes one level up and arrow 2 one level down.
    void arrow(BonusScene* s, int which) { tap(item(popup(s), BonusScene::kTagArrows, which)); }
    // Button 1 carries out what the popup offers and button 2 cancels it.
    void popupButton(BonusScene* s, int which) { tap(item(popup(s), BonusScene::kTagButtons, which)); }

    // The room the test keeps to compare with is let go before the harness counts what is alive.
    void TearDown() override {
        oldRoom.reset();
        EventsTest::TearDown();
    }
    RefPtr<Node> oldRoom;
};

TEST_F(BonusSceneTest, LevelArrowsWrapAtBothEnds) {
    struct Case {
        int level, arrowTapped;
        const char* shown;
        // The cases are the wrap from 10 up to 1, the wrap from 1 down to 10, and a plain step
        // from 4 to 5.
        int nameLevel;
    } cases[] = {{10, 1, "1", 1}, {1, 2, "10", 10}, {4, 1, "5", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Takes off the extras screen pushed by the pass before, so each case starts from the root
        // scene.
        Director::getInstance()->popToRootScene();
        step();
        // Set before the screen is made, because the box is expected to start from the saved
        // level.
        Util::setLevel(c.level);
        Director::getInstance()->pushScene(BonusScene::createScene());
        step();
        BonusScene* extras = screenOf<BonusScene>();
        ASSERT_NE(extras, nullptr);
        extras->showLevelChangePopup();
        EXPECT_EQ(boxNumber(extras), std::to_string(c.level));
        arrow(extras, c.arrowTapped);
        EXPECT_EQ(boxNumber(extras), c.shown);
        EXPECT_EQ(levelName(extras), Util::getLifeLevelName(c.nameLevel));
    }
}

TEST_F(BonusSceneTest, ApplyKeepsTheChosenLevelChangesNothingElseAndUnwindsIntoANewRoom) {
    Util::setLevel(3);
    Util::setSyakin(80000);
    Util::setActionCount(2);
    Util::setUserItem(3, 2);
    const int money = Util::getMoney(), wings = Util::getGoldWing();
    BonusScene* extras = openExtras();
    ASSERT_NE(extras, nullptr);
    ASSERT_EQ(Director::getInstance()->getSceneStackSize(), 2u);

    // To 7, cancelled, reopened: the box still says 7.
    useMain(extras, 2);
    // Four steps up from the saved level: 3 + 4 = 7.
    for (int i = 0; i < 4; ++i) arrow(extras, 1);
    EXPECT_EQ(boxNumber(extras), "7");
    popupButton(extras, 2);
    advance(0.6);
    EXPECT_EQ(popup(extras), nullptr);
    // The chosen 7 lives in the extras screen only; nothing is saved until the apply button is
    // tapped.
    EXPECT_EQ(Util::getLevel(), 3);
    useMain(extras, 2);
    EXPECT_EQ(boxNumber(extras), "7");

    popupButton(extras, 1);
    popupButton(extras, 2);  // the apply acted first: the cancel does nothing
    EXPECT_EQ(Util::getLevel(), 7);
    EXPECT_EQ(Util::getMoney(), money);
    EXPECT_EQ(Util::getSyakin(), 80000);
    EXPECT_EQ(Util::getGoldWing(), wings);
    EXPECT_EQ(Util::getActionCount(), 2);
    EXPECT_EQ(Util::getUserItemNum(3), 2);
    EXPECT_EQ(Util::getReturnMoneyOfMonth(Util::getLevel()), 800000);
    EXPECT_TRUE(hasCommand("show_interstitial"));

    step();
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    // The fade is still running after this second, so neither room counts as the current screen
    // yet.
    advance(1.0);
    EXPECT_EQ(room(), nullptr);  // still fading
    RoomScene* fresh = waitFor<RoomScene>(2.0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, oldRoom.get());
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    // The old room is still in memory through oldRoom, so it can be asked whether it was really
    // stopped and left no actions running.
    EXPECT_FALSE(oldRoom->isRunning());
    EXPECT_EQ(oldRoom->getNumberOfRunningActions(), 0u);
}

TEST_F(BonusSceneTest, ApplyingTheSameLevelStillLeavesWithTheAd) {
    Util::setLevel(3);
    BonusScene* extras = openExtras();
    useMain(extras, 2);
    // No arrow was tapped, so the box still holds the saved 3; applying it takes the same way out
    // as a real change.
    popupButton(extras, 1);
    EXPECT_EQ(Util::getLevel(), 3);
    EXPECT_TRUE(hasCommand("show_interstitial"));
    EXPECT_NE(waitFor<RoomScene>(3.0), oldRoom.get());
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
}

TEST_F(BonusSceneTest, ExecuteResetsWhatTheResetResetsAndKeepsTheRest) {
    // The starting values differ from the ones expected after the reset, so a value left alone
    // would show: level 9 becomes 3, money 123456 becomes 30000 and the two items become 0.
    Util::setLevel(9);
    Util::setMoney(123456);
    Util::setActionCount(4);
    Util::setRenzokuZolvat(3);
    Util::setUserItem(3, 2);
    Util::setCurrentEpisodeNo(9, 2);
    Util::setEventDone(9, 1);
    Util::setUserDefaultInt("tutorial54", 1);
    setKey("episode_count", 1);
    setBoss(2, 4, 1);
    BonusScene* extras = openExtras();
    useMain(extras, 3);
    ASSERT_NE(popup(extras), nullptr);
    popupButton(extras, 1);
    EXPECT_EQ(Util::getLevel(), 3);
    EXPECT_EQ(Util::getMoney(), 30000);
    EXPECT_EQ(Util::getGoldWing(), 5);
    EXPECT_EQ(Util::getSyakin(), 100000);
    EXPECT_EQ(Util::getUserItemNum(3), 0);
    // Kept.
    EXPECT_EQ(Util::getActionCount(), 4);
    EXPECT_EQ(Util::getRenzokuZolvat(), 3);
    EXPECT_EQ(Util::getCurrentEpisodeNo(9), 2);
    EXPECT_TRUE(Util::isEventDone(9, 1));
    EXPECT_EQ(Util::getUserDefaultInt("tutorial54"), 1);
    EXPECT_EQ(intKey("episode_count"), 1);
    BossBattleInfo* boss = Util::getBossBattleInfo();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getStatus(), 4);
    // The caller owns the object it got and has to release it.
    boss->release();

    EXPECT_NE(waitFor<RoomScene>(3.0), oldRoom.get());
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    // Unlike the level change, the reset leaves without asking for the ad.
    EXPECT_FALSE(hasCommand("show_interstitial"));
}

TEST_F(BonusSceneTest, CancelOfTheResetChangesNothing) {
    Util::setLevel(9);
    BonusScene* extras = openExtras();
    useMain(extras, 3);
    popupButton(extras, 2);
    // Time for the popup to slide out and be removed.
    advance(0.6);
    EXPECT_EQ(popup(extras), nullptr);
    EXPECT_EQ(Util::getLevel(), 9);
    EXPECT_EQ(screenOf<BonusScene>(), extras);
}

TEST_F(BonusSceneTest, HistoryIsPushedAndBackPopsToTheScreenBelow) {
    BonusScene* extras = openExtras();
    useMain(extras, 1);
    auto* history = screenOf<EventHistoryScene>();
    ASSERT_NE(history, nullptr);
    tap(child(panel(history), ScreenFrame::kTagBackMenu)->getChildren().front());
    step();
    EXPECT_EQ(screenOf<BonusScene>(), extras);
    tap(child(panel(extras), ScreenFrame::kTagBackMenu)->getChildren().front());
    step();
    // The very same room comes back, not a rebuilt one: going back pops, while apply and reset
    // replace.
    EXPECT_EQ(room(), oldRoom.get());
}

TEST_F(BonusSceneTest, SiblingsOpenTheAppWhenInstalledOrElseItsStorePage) {
    // Set before the screen is opened; the store page expected below is built from these two
    // values.
    AppSettings::set(AppSettings::kSibling1WebUrl, "https://one.example");
    AppSettings::set(AppSettings::kSibling2WebUrl, "https://two.example");
    BonusScene* extras = openExtras();
    auto& java = JniHelper::recorder();
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        // The recorder answers for the Java side, so both outcomes can be played without any app
        // being installed.
        java.setAnswer(AppPlatform::kActivityClass, "checkIntalledApp_Java", JavaValue::ofBool(installed));
        for (int i = 0; i < 2; ++i) {
            clearRecordedMessageBoxes();
            // The buttons carry tags 4 and 5 while SiblingApps counts from 1, so i = 1 is button 5
            // and app 2.
            MenuItem* button = item(panel(extras), BonusScene::kTagSiblingMenu, 4 + i);
            ASSERT_NE(button, nullptr);
            tap(button);
            // The same command serves both cases: it carries the package id for an installed app,
            // or else the configured address with the store page added.
            const std::string expected = installed ? SiblingApps::packageId(i + 1)
                                                   : std::string(i == 0 ? "https://one.example" : "https://two.example") +
                                                         "/store.php";
            EXPECT_TRUE(hasCommand("show_site", expected)) << i;
            EXPECT_TRUE(button->isEnabled());
        }
    }
    step();
    // Opening a sibling leaves the extras screen running, with no scene change.
    EXPECT_EQ(screenOf<BonusScene>(), extras);
}
