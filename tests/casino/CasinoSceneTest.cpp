/*
 * Opens the casino menu under different saved values and checks what it builds, which ad kit calls
 * it makes and where its buttons lead. Flags, counters and dates are set before openCasino, since
 * the scene is judged by what it finds on opening. The kit calls, logs and button lock outlive a
 * scene, so tests that open several clear them in between or compare running totals.
 */
#include "CasinoTest.h"

#include "engine/node/Menu.h"
#include "shell/MessageLayer.h"

using namespace engine;

namespace {

// The tag belongs to the menu, and the button is its first child. A missing background, a missing
// menu and an empty menu all give null, which callers can assert on.
Node* menuItem(Node* bg, int tag) {
    Node* menu = bg ? bg->getChildByTag(tag) : nullptr;
    return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

}  // namespace

// Whether the ad shows, by the week's actions, the day's scratch card and the kit's load flag;
// where the cho-han button sits follows the flag alone.
TEST_F(CasinoTest, NativeAdShowsOnlyWithActionsLeftAfterTheDaysCardAndWithTheFlag) {
    struct Case {
        int actions;
        int scratchOffset;  // days from today
        bool flag;
        bool ad;
        bool waitScratch;
    };
    // An offset of 0 or 1 counts as the card done, -1 as still waiting. Row {6, 1, true} therefore
    // shows the ad, {6, -1, true} waits, and {7, 0, true} has the card and the flag but no actions
    // left. The last row shows that the wait is logged without the flag too.
    const Case cases[] = {
        {6, 0, true, true, false},  {6, 1, true, true, false},   {6, -1, true, false, true},
        {7, 0, true, false, false}, {6, 0, false, false, false}, {6, -1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.actions) + " " + std::to_string(c.scratchOffset) + " " + (c.flag ? "ad" : "-"));
        Util::setActionCount(c.actions);
        Util::setUserDefaultInt("tutorial28", 1);
        Util::setNativeAd(c.flag);
        Util::setLastScratchDay(Util::getDateInteger(c.scratchOffset));
        // Without clearing, the counts and the log check below would pick up calls from the
        // previous row.
        AdKit::NativeMovieAd::clearCalls();
        clearLogs();
        CasinoScene* casino = openCasino();
        ASSERT_NE(casino, nullptr);
        Node* bg = casino->menuBackground();
        EXPECT_EQ(hasLog("wait scratch"), c.waitScratch);
        Node* frame = bg->getChildByTag(CasinoScene::kTagAdFrame);
        EXPECT_EQ(frame != nullptr, c.ad);

        // The cho-han button: lower right whenever the flag is set, else centred.
        Node* chouhan = menuItem(bg, CasinoScene::kTagChouhanMenu);
        ASSERT_NE(chouhan, nullptr);
        const float h = chouhan->getContentSize().height;
        const float half = bg->getContentSize().height / 2;
        // With the flag, the button's top edge lies 55 below the middle: for a half height of 500
        // and a button 100 high, the centre is at 500 - 50 - 55 = 395.
        EXPECT_FLOAT_EQ(chouhan->getPositionY(), c.flag ? half - h / 2 - 55 : half);
        // The right edge stays 2 short of 320 with or without the flag; a button 200 wide has its
        // centre at 218.
        EXPECT_FLOAT_EQ(chouhan->getPositionX() + chouhan->getContentSize().width / 2 + 2, 320);

        advance(1.0);  // the slide-in and 0.3 s
        EXPECT_EQ(kitCalls("setConvertFrame"), c.ad ? 1u : 0u);
        // The frame is handed over first and the video starts later, between 1.0 and 1.4 s after
        // opening.
        EXPECT_EQ(kitCalls("showVideo"), 0u);
        advance(0.4);
        EXPECT_EQ(kitCalls("showVideo"), c.ad ? 1u : 0u);
        EXPECT_EQ(kitCalls("playVideo"), c.ad ? 1u : 0u);
        if (c.ad) {
            const auto convert = AdKit::NativeMovieAd::callsOf("setConvertFrame").front();
            const Size bs = bg->getContentSize();
            const Size fs = frame->getContentSize();
            // The expected rectangle is worked out from the picture sizes. With a background 640
            // wide and a frame 244 wide, w is 200, x is 640 - 122 + 10 = 528, and the left edge
            // passed to the kit is 528 - 100 - 3 = 425. The vertical value is the frame's upper
            // edge less 5.
            const float w = fs.width / 1.22f;
            const float x = bs.width - fs.width / 2 + 10;
            const float y = bs.height / 2 + fs.height / 2 + 10;
            ASSERT_EQ(convert.args.size(), 6u);
            EXPECT_EQ(convert.appId, AppSettings::nativeAdAppId());
            EXPECT_NEAR(convert.args[0], bs.width, 1e-3);
            EXPECT_NEAR(convert.args[1], bs.height, 1e-3);
            EXPECT_NEAR(convert.args[2], x - w / 2 - 3, 1e-3);
            EXPECT_NEAR(convert.args[3], y + fs.height / 2 - 5, 1e-3);
            EXPECT_NEAR(convert.args[4], w, 1e-3);
            EXPECT_NEAR(convert.args[5], fs.height, 1e-3);
        }
    }
}

TEST_F(CasinoTest, LeavingPausesAndHidesTheVideoEvenWithoutAnAd) {
    ASSERT_NE(openCasino(), nullptr);
    EXPECT_EQ(kitCalls("pauseVideo"), 0u);
    runPlainScreen();
    // Exactly two calls in all, so opening the menu made none, and the pause comes before the
    // hide.
    ASSERT_EQ(AdKit::NativeMovieAd::calls().size(), 2u);
    EXPECT_EQ(AdKit::NativeMovieAd::calls()[0].op, "pauseVideo");
    EXPECT_EQ(AdKit::NativeMovieAd::calls()[1].op, "hideVideo");
}

// A popup closing over the menu brings the video back only over its frame: not on a menu that
// waits for the day's scratch card.
TEST_F(CasinoTest, ShowAgainOnlyOverTheFrameHideWheneverTheFlagIsSet) {
    Util::setUserDefaultInt("tutorial28", 1);
    Util::setNativeAd(true);
    for (bool framed : {true, false}) {
        SCOPED_TRACE(framed);
        Util::setLastScratchDay(Util::getDateInteger(framed ? 0 : -1));
        CasinoScene* casino = openCasino();
        // Long enough for the opening's own show and play calls to be over, so that clearing
        // removes them and only the two calls below are counted.
        advance(1.5);
        AdKit::NativeMovieAd::clearCalls();
        casino->hideNativeAd_ext();
        EXPECT_EQ(kitCalls("pauseVideo"), 1u);
        EXPECT_EQ(kitCalls("hideVideo"), 1u);
        casino->showNativeAd_ext();
        EXPECT_EQ(kitCalls("showVideo"), framed ? 1u : 0u);
        EXPECT_EQ(kitCalls("playVideo"), framed ? 1u : 0u);
    }
    Util::setNativeAd(false);
    AdKit::NativeMovieAd::clearCalls();
    // Reuses the menu left from the last pass. The flag is read at the time of the call, so
    // switching it off silences hiding as well as showing.
    CasinoScene* casino = screenOf<CasinoScene>();
    casino->hideNativeAd_ext();
    casino->showNativeAd_ext();
    EXPECT_TRUE(AdKit::NativeMovieAd::calls().empty());
}

TEST_F(CasinoTest, FeverSignOnTheNormalPictureOnlyOnAFeverDay) {
    for (bool fever : {false, true}) {
        SCOPED_TRACE(fever);
        // 3 actions make a fever day here, 2 do not.
        Util::setActionCount(fever ? 3 : 2);
        setVideo(true);
        CasinoScene* casino = openCasino();
        auto* item = dynamic_cast<MenuItemSprite*>(menuItem(casino->menuBackground(), CasinoScene::kTagChouhanMenu));
        ASSERT_NE(item, nullptr);
        Node* sign = item->getNormalImage()->getChildByTag(CasinoScene::kTagFeverSign);
        EXPECT_EQ(sign != nullptr, fever);
        // The sign hangs on the normal picture alone; the pressed picture carries no children.
        EXPECT_TRUE(item->getSelectedImage()->getChildren().empty());
        if (sign) {
            EXPECT_EQ(sign->getNumberOfRunningActions(), 1u);
        }
    }
}

// The game buttons replace the menu at once after the pulse; the lock of a tutorial step keeps
// cho-han and kabu still.
TEST_F(CasinoTest, TutorialStepsLockTheGamesAndTheButtonsOpenTheirGames) {
    Util::setUserDefaultInt("tutorial2", 0);
    CasinoScene* casino = openCasino();
    Node* bg = casino->menuBackground();
    EXPECT_NE(findByClass<MessageLayer>(bg), nullptr);
    EXPECT_NE(bg->getChildByTag(CasinoScene::kTagArrow), nullptr);
    EXPECT_FALSE(Util::isOnlyButton(8));
    for (int tag : {CasinoScene::kTagChouhanMenu, CasinoScene::kTagKabuMenu}) {
        tap(menuItem(bg, tag));
        // Longer than the 0.35 s after which an unlocked button has left the menu, so still being
        // here means the tap was refused. No sound is played for it either.
        advance(0.4);
        EXPECT_EQ(screenOf<CasinoScene>(), casino);
    }
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
    // The sumo button is never locked: once the message is read it leads on.
    for (int i = 0; i < 20 && findByClass<MessageLayer>(bg); ++i) {
        // The number of taps a message needs is left open. The limit of 20 makes one that never
        // closes fail at the assertion below instead of looping forever.
        tap(findByClass<MessageLayer>(bg));
        advance(0.6);
    }
    ASSERT_EQ(findByClass<MessageLayer>(bg), nullptr);
    tap(menuItem(bg, CasinoScene::kTagSumoMenu));
    advance(0.35);
    EXPECT_EQ(screenOf<CasinoScene>(), nullptr);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    EXPECT_EQ(Util::getCurrentScene(), 5);

    // Step 2 seen: step 10 points down at the club button, and locks everything but it.
    Util::setUserDefaultInt("tutorial2", 1);
    Util::setUserDefaultInt("tutorial10", 0);
    // The lock is kept in Util and not in the scene. Resetting it ensures that the one found below
    // was set by this opening.
    Util::setOnlyButton(0);
    casino = openCasino();
    // The sumo button left the earlier menu, so the background has to be fetched again from the
    // new one.
    bg = casino->menuBackground();
    Node* arrow = bg->getChildByTag(CasinoScene::kTagArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FLOAT_EQ(arrow->getRotation(), 180);
    EXPECT_NE(child(casino->getChildByTag(CasinoScene::kTagHeaderBar), CasinoScene::kTagHeaderArrow), nullptr);
    EXPECT_TRUE(Util::isOnlyButton(4));
    EXPECT_EQ(Util::getUserDefaultInt("tutorial10"), 0);  // never written here

    Util::setUserDefaultInt("tutorial10", 1);
    // Drops the lock that step 10 has just set; with both steps seen, no new one may keep the
    // games shut.
    Util::setOnlyButton(0);
    for (auto [tag, scene] : {std::pair{CasinoScene::kTagChouhanMenu, 6}, std::pair{CasinoScene::kTagKabuMenu, 7}}) {
        // Opened anew for each game, because the tap leaves the menu.
        casino = openCasino();
        EXPECT_EQ(findByClass<MessageLayer>(casino), nullptr);
        tap(menuItem(casino->menuBackground(), tag));
        advance(0.35);
        EXPECT_EQ(screenOf<CasinoScene>(), nullptr);
        EXPECT_EQ(Util::getCurrentScene(), scene);
    }
}

TEST_F(CasinoTest, DailyCountOncePerDayAndTheMessagePopupFromTheSecondDay) {
    // Counts the commands issued so far, so later checks compare a running total.
    auto popups = [] { return commands("show_message_popup"); };
    openCasino();
    EXPECT_EQ(intKey("logincnt"), 1);
    EXPECT_EQ(intKey("lastdate_message_check"), Util::getDateInteger(0));
    EXPECT_EQ(countLog("sendGrowthEvent casinoPage !!"), 1u);
    openCasino();
    EXPECT_EQ(intKey("logincnt"), 1);
    EXPECT_EQ(countLog("sendGrowthEvent casinoPage !!"), 1u);
    EXPECT_EQ(popups(), 0u);

    setNow(now() + 24 * 3600);
    dailyChecksDoneToday();
    // Set after the clock has moved, because day 0 is now the new day; the card from before would
    // count as yesterday's.
    Util::setLastScratchDay(Util::getDateInteger(0));
    openCasino();
    EXPECT_EQ(intKey("logincnt"), 2);
    EXPECT_EQ(countLog("sendGrowthEvent casinoPage !!"), 2u);
    openCasino();
    EXPECT_EQ(intKey("logincnt"), 2);
    // Both openings of the second day ask for the popup, while the counter rises only once. It is
    // thus bound to the day count and not limited to once a day.
    EXPECT_EQ(popups(), 2u);
}
