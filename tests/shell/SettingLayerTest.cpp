// The status menu: scene id 11 while open and the found id restored, the level bar and lines,
// the album and extras gates with their badges, the pushed screens, the 0.75 s button rest and
// the casino ad shown again.
#include <string>
#include <vector>

#include "LayersTest.h"
#include "casino/CasinoScene.h"
#include "engine/ads/NativeMovieAd.h"
#include "engine/node/Sprite.h"
#include "shell/RunningScreen.h"
#include "shell/SettingLayer.h"
#include "story/AlbumScene.h"
#include "story/BonusScene.h"
#include "shell/parts/ScreenFrame.h"
#include "work/ItemScene.h"
#include "work/OtherScene.h"

using namespace engine;

namespace {

// Opens the menu over a screen, reads the look of its buttons and finds the way back from whatever
// a button pushed.
class SettingTest : public LayersTest {
protected:
    SettingLayer* open(Node* screen) {
        SettingLayer* menu = SettingLayer::create();
        EXPECT_NE(menu, nullptr);
        menu->setPosition(Vec2(win().width / 2, win().height / 2));
        screen->addChild(menu, 999);
        // The half second lets the menu settle, so that the taps of a test land on buttons at
        // rest.
        advance(0.5);
        return menu;
    }

    // Reads the tint of the normal image, since a greyed button may still be enabled. Null, or a
    // button of another class, counts as not greyed.
    static bool greyed(MenuItem* button) {
        auto* item = dynamic_cast<MenuItemSprite*>(button);
        return item && item->getNormalImage()->getColor() == Color3B(100, 100, 100);
    }

    // The badge has to hang on both images: with one on the normal image alone it would vanish
    // while the button is pressed.
    static bool badged(MenuItem* button) {
        auto* item = dynamic_cast<MenuItemSprite*>(button);
        return item && item->getNormalImage()->getChildByTag(SettingLayer::kTagBadge) &&
               item->getSelectedImage()->getChildByTag(SettingLayer::kTagBadge);
    }

    // A statement on the save database that Util has no call for.
    static void execSave(const char* sql) {
        // Opens a connection of its own to the file Util uses and closes it again, so the
        // statement is in the save before the next Util call reads it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Util::getUserDbPath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // Pops whatever the menu pushed: the item viewer, the extras screen, the album and the options
    // screen by their back buttons (the options screen's pops after its pulse), the placeholders on
    // a tap.
    void returnFromPushed() {
        if (OtherScene* options = runningScreen<OtherScene>()) {
            tap(findByTagPath({OtherScene::kTagHolder, OtherScene::kTagBackMenu, OtherScene::kTagBackButton}, options));
            // The loop ends as soon as the options screen is no longer running. The limit of 60
            // frames keeps a screen that never pops from hanging the test; the caller's checks
            // then fail instead.
            for (int frame = 0; frame < 60 && runningScreen<OtherScene>() == options; ++frame) step();
            return;
        }
        if (auto* viewer = runningScreen<ItemScene>()) {
            tap(viewer->getBackButton());
            advance(0.3);  // the button's pulse
        } else if (auto* extras = runningScreen<BonusScene>()) {
            Node* back = findByTagPath({ScreenFrame::kTagFrame, ScreenFrame::kTagBackMenu}, extras);
            // A fatal check leaves only this helper, not the test that called it, which goes on
            // with the pushed screen still up.
            ASSERT_NE(back, nullptr);
            tap(back->getChildren().front());
        } else if (auto* album = runningScreen<AlbumScene>()) {
            // The album returns by its back button, after the button's pulse.
            Node* back = findByTagPath({AlbumScene::kTagPanel, AlbumScene::kTagBackMenu}, album);
            ASSERT_NE(back, nullptr);
            tap(back->getChildren().front());
            advance(0.35);
        } else {
            tap(Vec2(160, 284));
        }
        // A pop takes effect with the next frame, so without this step the caller would still find
        // the pushed screen running.
        step();
    }
};

TEST_F(SettingTest, HoldsSceneIdElevenAndRestoresTheOneItFound) {
    for (const char* t : {"tutorial2", "tutorial10", "tutorial28"}) Util::setUserDefaultInt(t, 1);
    setKey("last_scratch_day", Util::getDateInteger(0));  // the frame is up only after the day's card
    Util::setNativeAd(true);
    CasinoScene* casino = runScreen<CasinoScene>(CasinoScene::createScene());
    ASSERT_NE(casino, nullptr);
    advance(1.5);  // the menu's own ad is up
    // Forgets the showings made so far, so that the count below starts at 0 and holds only what
    // closing the menu causes.
    AdKit::NativeMovieAd::clearCalls();
    auto shows = [] { return AdKit::NativeMovieAd::callsOf("showVideo").size(); };
    EXPECT_EQ(Util::getCurrentScene(), 4);
    SettingLayer* menu = open(casino);
    EXPECT_EQ(Util::getCurrentScene(), 11);
    EXPECT_EQ(menu->getSavedSceneId(), 4);

    // The id is back with the tap itself, while the ad waits for the end of the slide-out: the
    // count is 0 here and 1 after the 0.6 s.
    tap(menu->getButton(SettingLayer::kTagCloseButton));
    EXPECT_EQ(Util::getCurrentScene(), 4);  // before the slide-out
    EXPECT_EQ(shows(), 0u);
    tap(menu->getButton(SettingLayer::kTagCloseButton));  // a second close does nothing more
    advance(0.6);
    EXPECT_FALSE(inTree(menu));
    EXPECT_EQ(shows(), 1u);

    // Anywhere else no ad is shown.
    clearLogs();
    Layer* screen = runPlainScreen();
    // Set before the menu opens, because the menu restores the id it found on opening.
    Util::setCurrentScene(8);
    menu = open(screen);
    tap(menu->getButton(SettingLayer::kTagCloseButton));
    advance(0.6);
    EXPECT_EQ(Util::getCurrentScene(), 8);
    // Still the one showing from the casino; the ad's calls were not cleared in between.
    EXPECT_EQ(shows(), 1u);
}

TEST_F(SettingTest, LevelMarkerClimbsOneHeightPerLevelWithTheLevelAndStreakLines) {
    Layer* screen = runPlainScreen();
    Util::setRenzokuZolvat(3);
    for (int level : {1, 10}) {
        SCOPED_TRACE(level);
        Util::setLevel(level);
        SettingLayer* menu = open(screen);
        Node* marker = findByTagPath({SettingLayer::kTagModal, SettingLayer::kTagPanel, SettingLayer::kTagLevelBar,
                                      SettingLayer::kTagMarker},
                                     menu);
        ASSERT_NE(marker, nullptr);
        const float h = marker->getContentSize().height;
        // The marker's centre is checked: level 1 gives h / 2, standing on the bar's lower end,
        // and level 10 gives h / 2 + 9h.
        EXPECT_FLOAT_EQ(marker->getPositionY(), h / 2 + (level - 1) * h);
        EXPECT_NE(findLabel("Level " + std::to_string(level) + " " + Util::getLifeLevelName(level), menu), nullptr);
        EXPECT_NE(findLabel("Streak 3", menu), nullptr);
        EXPECT_NE(findLabel("Status", menu), nullptr);
        menu->removeFromParent();
    }
}

TEST_F(SettingTest, AlbumAndExtrasGatesAndBadges) {
    Layer* screen = runPlainScreen();
    // The first four fields are the saved state, the last four the look it must give the two
    // buttons.
    struct Case {
        bool clear, albumSeen, allClear, bonusSeen;
        bool albumGrey, albumBadge, extrasGrey, extrasBadge;
    };
    // The two gates are independent. The second row has a cleared level only: the album is open
    // and badged, the extras stay grey. The last row has all_clear without a cleared level: the
    // extras open and the album stays grey. A badge needs an open gate and a screen not yet seen.
    const std::vector<Case> cases = {
        {false, false, false, false, true, false, true, false},
        {true, false, false, false, false, true, true, false},
        {true, true, false, false, false, false, true, false},
        {true, true, true, false, false, false, false, true},
        {true, true, true, true, false, false, false, false},
        {false, false, true, false, true, false, false, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // Rows outlive a case, so they go first; otherwise the level cleared in the fifth case
        // would still open the album in the sixth.
        execSave("DELETE FROM level_count");
        if (c.clear) Util::setLevelCount(3, 1);
        Util::setUserDefaultInt("tutorial25", c.albumSeen ? 1 : 0);
        Util::setUserDefaultInt("all_clear", c.allClear ? 1 : 0);
        Util::setUserDefaultInt("clear_bonus", c.bonusSeen ? 1 : 0);
        // Checks the premise before the menu is opened, so that a wrong save is not taken for a
        // wrong button.
        ASSERT_EQ(Util::isClear(), c.clear) << "level_count rows decide isClear";
        SettingLayer* menu = open(screen);
        MenuItem* album = menu->getButton(SettingLayer::kTagAlbumButton);
        MenuItem* extras = menu->getButton(SettingLayer::kTagExtrasButton);
        EXPECT_EQ(greyed(album), c.albumGrey);
        EXPECT_EQ(badged(album), c.albumBadge);
        EXPECT_EQ(greyed(extras), c.extrasGrey);
        EXPECT_EQ(badged(extras), c.extrasBadge);
        for (int tag : {SettingLayer::kTagItemButton, SettingLayer::kTagOptionsButton}) {
            EXPECT_FALSE(greyed(menu->getButton(tag)));
            EXPECT_FALSE(badged(menu->getButton(tag)));
        }
        // The next case needs a menu built from its own saved state.
        menu->removeFromParent();
    }
}

TEST_F(SettingTest, LockedAlbumIsSilentAndLockedExtrasShowTheRedError) {
    Layer* screen = runPlainScreen();
    SettingLayer* menu = open(screen);
    tap(menu->getButton(SettingLayer::kTagAlbumButton));
    step();
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    // A refused album tap does not start the button's rest either.
    EXPECT_TRUE(menu->getButton(SettingLayer::kTagAlbumButton)->isEnabled());

    tap(menu->getButton(SettingLayer::kTagExtrasButton));
    step();
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    // The refused tap must not mark the extras as seen, or their badge would be missing once they
    // open.
    EXPECT_EQ(Util::getUserDefaultInt("clear_bonus"), 0);
    Node* error = findByTagPath({SettingLayer::kTagModal, SettingLayer::kTagErrorPanel}, menu);
    ASSERT_NE(error, nullptr);
    advance(0.5);
    EXPECT_FLOAT_EQ(error->getPositionY(), win().height / 2);
    Label* text = findLabel("Extras locked", error);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTextColor().r, 255);
    EXPECT_EQ(text->getTextColor().g, 0);

    // The menu holding the OK button and the button itself share one tag, hence the same step
    // twice in the path.
    tap(findByTagPath({SettingLayer::kTagErrorOk, SettingLayer::kTagErrorOk}, error));
    advance(0.6);
    EXPECT_EQ(findByTagPath({SettingLayer::kTagModal, SettingLayer::kTagErrorPanel}, menu), nullptr);
    // OK closes the error panel alone; the menu stays open and keeps its scene id.
    EXPECT_TRUE(inTree(menu));
    EXPECT_EQ(Util::getCurrentScene(), 11);
}

TEST_F(SettingTest, EachButtonPushesItsScreenAndBackComesTheOpenMenu) {
    Layer* screen = runPlainScreen();
    Util::setCurrentScene(1);
    // A cleared level opens the album and all-clear opens the extras, so none of the four taps is
    // refused.
    Util::setLevelCount(5, 1);
    Util::setAllClear();
    SettingLayer* menu = open(screen);

    struct Case {
        int button;
        const char* name;
        // Only the options screen sets an id of its own, 15; under the other three the menu's 11
        // stays.
        int sceneIdWhileShown;
    };
    const std::vector<Case> cases = {
        {SettingLayer::kTagItemButton, "ItemScene", 11},
        {SettingLayer::kTagAlbumButton, "AlbumScene", 11},
        {SettingLayer::kTagExtrasButton, "BonusScene", 11},
        {SettingLayer::kTagOptionsButton, "OtherScene", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap(menu->getButton(c.button));
        step();
        Node* pushed = root()->getChildren().front();
        EXPECT_EQ(pushed->getDescription(), c.name);
        EXPECT_EQ(Util::getCurrentScene(), c.sceneIdWhileShown);
        returnFromPushed();
        // The very scene the menu was opened on has to be back at the root, with the menu still in
        // it and 11 restored even after the options screen's 15.
        EXPECT_EQ(root(), screen->getScene());
        EXPECT_EQ(Util::getCurrentScene(), 11);
        EXPECT_TRUE(inTree(menu));
        advance(0.8);  // the button's rest
    }
    EXPECT_EQ(Util::getUserDefaultInt("clear_bonus"), 1);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial25"), 1);  // the album marks its step seen

    // Opened again, both badges have gone.
    menu->removeFromParent();
    menu = open(screen);
    EXPECT_FALSE(badged(menu->getButton(SettingLayer::kTagAlbumButton)));
    EXPECT_FALSE(badged(menu->getButton(SettingLayer::kTagExtrasButton)));
}

TEST_F(SettingTest, TappedButtonRestsForThreeQuartersOfASecond) {
    Layer* screen = runPlainScreen();
    SettingLayer* menu = open(screen);
    MenuItem* options = menu->getButton(SettingLayer::kTagOptionsButton);
    tap(options);
    step();
    ASSERT_NE(runningScreen<OtherScene>(), nullptr);
    returnFromPushed();
    // The test counts the rest from the return to the menu, not from the tap: 0.7 s later the
    // button is still off, and at 0.8 s, past the 0.75, it is on.
    EXPECT_FALSE(options->isEnabled());
    advance(0.7);
    tap(options);  // still resting: nothing is pushed
    step();
    // A stack of 1 is the menu's own screen alone, so the tap on the resting button pushed
    // nothing.
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    advance(0.1);
    EXPECT_TRUE(options->isEnabled());
    tap(options);
    step();
    EXPECT_NE(runningScreen<OtherScene>(), nullptr);
}

}  // namespace
