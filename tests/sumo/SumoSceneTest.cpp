// The sumo screen's set-up and its race selection: the scene id and the cleared item, the boss
// check, the level gates of races 2 and 3, the first-time pointer, the return button, and the
// casino menu's sumo button that opens the screen.
#include "SumoTest.h"
#include "shell/parts/LevelGate.h"

using namespace engine;

namespace {

// Opens the sumo screen with different stored state and checks what it shows and what it writes
// back. Each test first sets the level, boss record, item or help flags through Util or the
// fixture, then calls openSumo, and reads the result from nodes found by tag and from the stored
// values. Since the fixture marks the help as seen, a test about first-time behaviour has to clear
// those flags before opening.
class SumoSceneTest : public SumoTest {};

TEST_F(SumoSceneTest, SetUpWritesSceneFiveClearsTheItemAndShowsTheRacesUnderTheBars) {
    // A number other than 0 is stored first, so that the 0 read below can only come from opening
    // the screen. The scene id works the same way: the fixture leaves it at 4.
    Util::setCurrentUseItemNo(4);
    SumoScene* screen = openSumo();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Util::getCurrentScene(), 5);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 0);
    EXPECT_FALSE(screen->isBossMode());
    EXPECT_NE(screen->getChildByTag(SumoScene::kTagHeaderBar), nullptr);
    EXPECT_NE(screen->getChildByTag(SumoScene::kTagFooterBar), nullptr);
    EXPECT_EQ(screen->getViewMode(), 0);
    EXPECT_EQ(screen->getRaceNo(), 0);
    EXPECT_EQ(screen->getSheetNum(), 1);
    EXPECT_EQ(labelText(onBg(SumoScene::kTagTitleBar), SumoScene::kTagTitle), sumoText(1));
    for (int race = 1; race <= 3; ++race) EXPECT_NE(onBg(SumoScene::kTagRaceMenu1 + race - 1), nullptr) << race;
    EXPECT_NE(onBg(SumoScene::kTagFront), nullptr);
    EXPECT_NE(onBg(SumoScene::kTagReturnMenu), nullptr);  // "tutorial7" is 1
}

// Status 4 and a boss number make the boss series, whatever game the record names.
TEST_F(SumoSceneTest, ABossBattleUnderWayGivesTheSeriesWithoutBarsAndOtherRecordsTheRaces) {
    struct Case {
        int bossNo, status, kind;
        bool boss;
    };
    // The first two cases differ in boss and kind yet both give the series. The others each break
    // one condition: boss number 0 with status 4, then boss 2 with status 2 and with status 5.
    for (const Case& c : {Case{2, 4, 1, true}, Case{1, 4, 2, true}, Case{0, 4, 1, false}, Case{2, 2, 1, false},
                          Case{2, 5, 1, false}}) {
        setBoss(c.bossNo, c.status, c.kind);
        SumoScene* screen = openSumo();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->isBossMode(), c.boss) << c.bossNo << " " << c.status;
        // The bars and race buttons must be absent exactly when the series is on, so "is null" is
        // compared with the expected flag.
        EXPECT_EQ(screen->getChildByTag(SumoScene::kTagHeaderBar) == nullptr, c.boss);
        EXPECT_EQ(onBg(SumoScene::kTagRaceMenu1) == nullptr, c.boss);
        EXPECT_EQ(onBg(SumoScene::kTagBossPlayerMenu) != nullptr, c.boss);
        EXPECT_EQ(dynamic_cast<Sprite*>(bg())->getImageName(), c.boss ? "sumou4_bg.png" : "sumou1_bg.png");
    }
}

// Race 2 opens at level 6, race 3 at 9; a locked race still takes its tap and names the level.
TEST_F(SumoSceneTest, LevelGatesLockRacesTwoAndThreeAndTheirTapNamesTheLevel) {
    struct Case {
        int level;
        bool open2, open3;
    };
    // The levels sit on both sides of each gate: 5 and 6 around race 2's, 8 and 9 around race 3's.
    // At level 8, for example, race 2 opens and race 3 is still locked.
    for (const Case& c : {Case{5, false, false}, Case{6, true, false}, Case{8, true, false}, Case{9, true, true},
                          Case{10, true, true}}) {
        // The screen is opened anew for each race, because the tap before it left either the
        // wrestler draw or a popup on the old one.
        for (int race = 1; race <= 3; ++race) {
            Util::setLevel(c.level);
            openSumo();
            const bool open = race == 1 || (race == 2 ? c.open2 : c.open3);
            Node* menu = onBg(SumoScene::kTagRaceMenu1 + race - 1);
            ASSERT_NE(menu, nullptr);
            Node* button = menu->getChildren().front();
            auto* normal = dynamic_cast<MenuItemSprite*>(button)->getNormalImage();
            // The lock hangs on the button's normal image, not on the menu, so it is looked up
            // there.
            EXPECT_EQ(normal->getChildByTag(SumoScene::kTagLock) != nullptr, !open) << c.level << " race " << race;
            tapRace(race);
            EXPECT_EQ(sumo()->getViewMode(), open ? 1 : 0) << c.level << " race " << race;
            EXPECT_EQ(sumo()->getChildByTag(SumoScene::kTagCover), nullptr);  // the pulse's cover is gone
            if (open) {
                EXPECT_EQ(sumo()->getRaceNo(), race);
                continue;
            }
            Popup* popup = bgPopup();
            ASSERT_NE(popup, nullptr) << c.level << " race " << race;
            const int needed = race == 2 ? 6 : 9;
            EXPECT_EQ(labelText(panelOf(popup), LevelGate::kTagMessage),
                      Util::formatText(sumoText(20), {needed, Util::getLifeLevelName(needed)}));
            advance(0.6);
            tapMenuItem(panelOf(popup), LevelGate::kTagMenu);
            advance(0.6);
            EXPECT_EQ(bgPopup(), nullptr);
        }
    }
}

// The cover of a race button's pulse keeps a second tap from reaching another button.
TEST_F(SumoSceneTest, ASecondTapDuringThePulseReachesNoOtherButton) {
    // Level 10 passes both gates, so race 3's button is held back by the cover alone.
    Util::setLevel(10);
    openSumo();
    tapMenuItem(bg(), SumoScene::kTagRaceMenu1);
    // One step only: the pulse must still be running when the second tap comes.
    step();
    tapMenuItem(bg(), SumoScene::kTagRaceMenu3);
    advance(0.35);
    EXPECT_EQ(sumo()->getRaceNo(), 1);
}

TEST_F(SumoSceneTest, FirstTimeHelpEveryShowingAndNoReturnButtonUntilTheFirstBout) {
    seenHelp(false);
    openSumo();
    EXPECT_EQ(onBg(SumoScene::kTagReturnMenu), nullptr);
    EXPECT_NE(dynamic_cast<MessageLayer*>(onBg(SumoScene::kTagWindow)), nullptr);
    Node* pointer = onBg(SumoScene::kTagPointer);
    ASSERT_NE(pointer, nullptr);
    EXPECT_FALSE(pointer->isVisible());
    advance(1.1);
    EXPECT_TRUE(pointer->isVisible());
    // Showing the selection again must bring the pointer back, and "tutorial3" stays 0, so merely
    // seeing the help does not use it up.
    sumo()->showRaceSelectView();
    EXPECT_NE(onBg(SumoScene::kTagPointer), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial3"), 0);
}

TEST_F(SumoSceneTest, SwipesAndBoxTapsDoNothingOnTheRaceSelection) {
    SumoScene* screen = openSumo();
    swipeLeft();
    tap(Vec2(145, 240));
    step();
    EXPECT_EQ(screen->getViewMode(), 0);
    EXPECT_EQ(screen->getSelectIndex(), 1);
    // The ticket entry would hang on the background as this popup, so null means that the tap
    // opened nothing.
    EXPECT_EQ(bgPopup(), nullptr);
}

TEST_F(SumoSceneTest, TheReturnButtonLeavesForTheCasinoWithoutPlay) {
    openSumo();
    // Read after opening, so that the comparison covers only the leaving.
    const int actions = Util::getActionCount();
    tapMenuItem(bg(), SumoScene::kTagReturnMenu);
    advance(0.35);
    EXPECT_EQ(waitFor<CasinoScene>(3.0) != nullptr, true);
    EXPECT_EQ(Util::getCurrentScene(), 4);
    EXPECT_EQ(Util::getActionCount(), actions);
}

TEST_F(SumoSceneTest, TheCasinoMenusSumoButtonOpensTheScreen) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("parts4.plist"));
    for (int step : {2, 10}) Util::setTutorialDone(step);  // the casino menu's own help, seen
    // The casino runs without openSumo, so a sumo screen found later can only come from the
    // button.
    runScene(CasinoScene::createScene());
    auto* casino = screenOf<CasinoScene>();
    ASSERT_NE(casino, nullptr);
    tapMenuItem(casino->menuBackground(), CasinoScene::kTagSumoMenu);
    waitFor<SumoScene>(2.0);
    EXPECT_NE(sumo(), nullptr);
    EXPECT_EQ(Util::getCurrentScene(), 5);
}

}  // namespace
