// The footer: its place on both designs, lit and ignored buttons by scene id, the tutorial lock,
// repayment day, picture variants, the work badge, and the switch after the pulse.
#include "BarsTest.h"
#include "casino/CasinoScene.h"
#include "club/KyabaScene.h"
#include "engine/node/Sprite.h"
#include "home/RoomScene.h"
#include "work/WorkScene.h"

using namespace engine;

namespace {

// Opens the footer bar on a bare screen and checks its place, colours, taps and pictures. A test
// first puts the game state it needs into Util (level, tutorial lock, job data), then calls
// openFooter, then taps a button looked up by tag. Whether a tap was accepted shows in three
// places: the sound infl.mp3, the scene id in Util, and a blocker child on the footer. The screen
// itself changes later, when the pulse is over, so tests advance the clock before looking at the
// running scene. The tags below run from left to right, and the tables indexed by button follow
// that order.
const int kButtonTags[] = {FooterMenuLayer::kTagCasinoButton, FooterMenuLayer::kTagClubButton,
                           FooterMenuLayer::kTagWorkButton, FooterMenuLayer::kTagRoomButton};

}  // namespace

class FooterTest : public BarsTest {
protected:
    // Writes the scene id to Util and hands the same id to setMenu, so both sources agree. State
    // such as the level or the lock has to be set before this call, because the footer is built
    // and put on stage here.
    FooterMenuLayer* openFooter(int sceneId) {
        Util::setCurrentScene(sceneId);
        Scene* scene = Scene::create();
        screen = Layer::create();
        scene->addChild(screen);
        FooterMenuLayer* footer = FooterMenuLayer::create();
        footer->setMenu(sceneId);
        screen->addChild(footer, 10);
        runScene(scene);
        return footer;
    }

    // Looks the button up through the footer's menu node. A footer without a menu gives null,
    // which callers that use the result directly do not expect.
    MenuItemSprite* button(FooterMenuLayer* footer, int tag) {
        Node* menu = footer->getChildByTag(FooterMenuLayer::kTagMenu);
        return menu ? menu->getChildByTag<MenuItemSprite*>(tag) : nullptr;
    }

    // Both pictures must carry the yellow tint. A false result therefore says just that one of
    // them differs, which is why the scene id test also compares the exact unlit colours.
    bool lit(MenuItemSprite* item) {
        return item->getNormalImage()->getColor() == Color3B(255, 255, 135) &&
               item->getSelectedImage()->getColor() == Color3B(255, 255, 135);
    }

    // The class of the screen layer shown after the switch has had time to happen.
    template <class T>
    bool showing() {
        // Relies on the screen layer being the first child of its scene. With no running scene, or
        // an empty one, the answer is false rather than a crash.
        Scene* scene = Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() && dynamic_cast<T*>(scene->getChildren().front());
    }
};

TEST_F(FooterTest, SitsAtTheBottomOfBothDesigns) {
    // Buttons of 150 x 100 pixels: 75 x 50 points.
    FooterMenuLayer* tall = openFooter(1);
    EXPECT_EQ(tall->getContentSize(), Size(320, 50));
    // The y is half the bar's height, 25, plus a lift of 60 on the tall design. The 640 x 960
    // frame further down has no lift, so the bar rests on the bottom edge at 25.
    EXPECT_EQ(tall->getPosition(), Vec2(160, 25 + 60));
    Node* menu = tall->getChildByTag(FooterMenuLayer::kTagMenu);
    EXPECT_EQ(menu->getPosition(), Vec2(160, 25));
    // Left to right with 5 between them.
    float x = -1000;
    // Neighbours stand 75 + 5 = 80 points apart, so four buttons take 4 * 75 + 3 * 5 = 315 of the
    // bar's 320 points. The start value of -1000 marks the first button, which has no left
    // neighbour to measure from.
    for (int tag : kButtonTags) {
        MenuItemSprite* item = button(tall, tag);
        ASSERT_NE(item, nullptr);
        if (x > -1000) {
            EXPECT_FLOAT_EQ(item->getPositionX() - x, 80);
        }
        x = item->getPositionX();
    }

    setFrameSize(640, 960);
    FooterMenuLayer* shortBar = openFooter(1);
    EXPECT_EQ(shortBar->getPosition(), Vec2(160, 25));
}

// Ids 4 to 7 all light the casino button, and id 10 lights none. Each case gets a new footer,
// checks the colours of all four buttons, then taps one that has to stay silent.
TEST_F(FooterTest, LitAndIgnoredButtonsBySceneId) {
    struct Case {
        int sceneId;
        int litTag;  // 0: none
    } cases[] = {{1, FooterMenuLayer::kTagRoomButton},   {3, FooterMenuLayer::kTagClubButton},
                 {4, FooterMenuLayer::kTagCasinoButton}, {5, FooterMenuLayer::kTagCasinoButton},
                 {6, FooterMenuLayer::kTagCasinoButton}, {7, FooterMenuLayer::kTagCasinoButton},
                 {8, FooterMenuLayer::kTagWorkButton},   {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneId);
        FooterMenuLayer* footer = openFooter(c.sceneId);
        for (int tag : kButtonTags) {
            MenuItemSprite* item = button(footer, tag);
            EXPECT_EQ(lit(item), tag == c.litTag) << tag;
            if (tag != c.litTag) {
                EXPECT_EQ(item->getNormalImage()->getColor(), Color3B::WHITE);
                // The unlit pressed picture is darkened to 100 grey, while the lit button shows
                // the same yellow pressed or not.
                EXPECT_EQ(item->getSelectedImage()->getColor(), Color3B(100, 100, 100));
            }
        }
        // The lit button ignores its tap, and on repayment day so does the room button.
        const int tapped = c.litTag ? c.litTag : FooterMenuLayer::kTagRoomButton;
        // Sounds pile up across the cases, so the record is emptied just before the tap that is
        // counted.
        AudioEngine::getInstance()->clearCalls();
        tap(button(footer, tapped));
        EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
        EXPECT_EQ(Util::getCurrentScene(), c.sceneId);
        EXPECT_EQ(footer->getChildByTag(FooterMenuLayer::kTagBlocker), nullptr);
        // One second is longer than the pulse, so a switch started by mistake would have replaced
        // the scene by now.
        advance(1.0);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), footer->getScene());
    }
}

// The bar is the screen's whose id setMenu is given, whatever the key store says meanwhile.
TEST_F(FooterTest, TheScreenGivenToSetMenuIsTheLitOne) {
    // The stored id 2 and the given id 8 disagree on purpose. If the footer read the store, the
    // work button would be unlit and would react to its tap.
    Util::setCurrentScene(2);  // no footer button lights for it
    Scene* scene = Scene::create();
    screen = Layer::create();
    scene->addChild(screen);
    FooterMenuLayer* footer = FooterMenuLayer::create();
    footer->setMenu(8);
    screen->addChild(footer, 10);
    runScene(scene);
    EXPECT_TRUE(lit(button(footer, FooterMenuLayer::kTagWorkButton)));
    EXPECT_FALSE(lit(button(footer, FooterMenuLayer::kTagRoomButton)));
    tap(button(footer, FooterMenuLayer::kTagWorkButton));
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
    // The room tap shows that the bar is not simply dead: it sounds once and writes id 1.
    tap(button(footer, FooterMenuLayer::kTagRoomButton));
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    EXPECT_EQ(Util::getCurrentScene(), 1);
}

// With id 10 isMove() is false. All four taps can share one footer and one wait, since none of
// them may start a switch that would swallow the next.
TEST_F(FooterTest, RepaymentDayIgnoresEveryButton) {
    FooterMenuLayer* footer = openFooter(10);
    EXPECT_FALSE(FooterMenuLayer::isMove());
    for (int tag : kButtonTags) tap(button(footer, tag));
    advance(1.0);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
    EXPECT_EQ(Util::getCurrentScene(), 10);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), footer->getScene());
}

// Locks 3 to 6 each leave one button working, at index lock - 3 in the tag order: lock 5 gives
// index 2, the work button. Lock 7 stops all four and 0 frees them.
TEST_F(FooterTest, TutorialLock) {
    struct Case {
        int lock;
        bool reacts[4];  // casino, club, work, room
    } cases[] = {{3, {true, false, false, false}}, {4, {false, true, false, false}}, {5, {false, false, true, false}},
                 {6, {false, false, false, true}}, {7, {false, false, false, false}}, {0, {true, true, true, true}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("lock " + std::to_string(c.lock) + ", button " + std::to_string(i));
            // The lock is set before the footer is built, and every button gets its own footer,
            // because an accepted tap changes the scene id and blocks further taps.
            Util::setOnlyButton(c.lock);
            // From the story screens' id 0 no button is lit.
            FooterMenuLayer* footer = openFooter(0);
            AudioEngine::getInstance()->clearCalls();
            tap(button(footer, kButtonTags[i]));
            EXPECT_EQ(effectsPlayed("infl.mp3"), c.reacts[i] ? 1u : 0u);
            // The four targets are 4, 3, 8 and 1, so any id other than the starting 0 means the
            // tap was accepted.
            EXPECT_EQ(Util::getCurrentScene() != 0, c.reacts[i]);
        }
    }
}

// An accepted tap does its bookkeeping at once: it plays the sound, writes the target id, resets
// the item in use to 0 and adds the blocker. The scene follows after the pulse, so for a short
// while the stored id is already that of the next screen.
TEST_F(FooterTest, AcceptedTapWritesTheIdClearsTheItemAndSwitchesAfterThePulse) {
    struct Case {
        int tag;
        int target;
    } cases[] = {{FooterMenuLayer::kTagCasinoButton, 4},
                 {FooterMenuLayer::kTagClubButton, 3},
                 {FooterMenuLayer::kTagWorkButton, 8},
                 {FooterMenuLayer::kTagRoomButton, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // From an id that lights no button.
        FooterMenuLayer* footer = openFooter(0);
        // A number other than 0 is stored first, otherwise the reset to 0 could not be seen.
        Util::setCurrentUseItemNo(4);
        tap(button(footer, c.tag));
        EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
        AudioEngine::getInstance()->clearCalls();
        EXPECT_EQ(Util::getCurrentScene(), c.target);
        EXPECT_EQ(Util::getCurrentUseItemNo(), 0);
        EXPECT_NE(footer->getChildByTag(FooterMenuLayer::kTagBlocker), nullptr);
        // A second tap anywhere is swallowed.
        tap(button(footer, FooterMenuLayer::kTagRoomButton == c.tag ? FooterMenuLayer::kTagClubButton
                                                                     : FooterMenuLayer::kTagRoomButton));
        EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
        // The two waits enclose the moment of the switch: at 0.55 seconds the old scene still
        // runs, and after 0.65 and one more step the new screen must be there.
        advance(0.55);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), footer->getScene());
        advance(0.1);
        step();
        switch (c.target) {
            case 4: EXPECT_TRUE(showing<CasinoScene>()); break;
            case 3: EXPECT_TRUE(showing<KyabaScene>()); break;
            case 8: EXPECT_TRUE(showing<WorkScene>()); break;
            case 1: EXPECT_TRUE(showing<RoomScene>()); break;
        }
        // Checked again at the end, since a second tap that got through would have put another id
        // here.
        EXPECT_EQ(Util::getCurrentScene(), c.target);
    }
}

TEST_F(FooterTest, ClubAndWorkScreensCarryBothBarsWithTheirIdLit) {
    FooterMenuLayer* footer = openFooter(1);
    // The switches are chained through real screens: the plain test screen leads to the work
    // screen, whose own footer leads to the club. The footer is searched for anew each time
    // because the old one went with its scene.
    tap(button(footer, FooterMenuLayer::kTagWorkButton));
    advance(0.7);
    step();
    ASSERT_TRUE(showing<WorkScene>());
    EXPECT_NE(findByClass<HeaderMenuLayer>(), nullptr);
    FooterMenuLayer* workFooter = findByClass<FooterMenuLayer>();
    ASSERT_NE(workFooter, nullptr);
    EXPECT_TRUE(lit(button(workFooter, FooterMenuLayer::kTagWorkButton)));
    tap(button(workFooter, FooterMenuLayer::kTagClubButton));
    advance(0.7);
    step();
    ASSERT_TRUE(showing<KyabaScene>());
    EXPECT_TRUE(lit(button(findByClass<FooterMenuLayer>(), FooterMenuLayer::kTagClubButton)));
}

// Levels 1 and 2 use variant 4, 3 to 5 variant 3, 6 to 8 variant 2, and 9 and 10 variant 1. Levels
// outside that range, here 0 and 12, fall back to variant 3.
TEST_F(FooterTest, PictureVariantByLevel) {
    struct Case {
        int level, variant;
    } cases[] = {{1, 4}, {2, 4}, {3, 3}, {5, 3}, {6, 2}, {8, 2}, {9, 1}, {10, 1}, {0, 3}, {12, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Util::setLevel(c.level);
        FooterMenuLayer* footer = openFooter(1);
        // Picture numbers skip 3, so they can't be derived from the button's index. At level 8 the
        // work button, index 2, shows button_main4_2.png.
        const int pictures[] = {1, 2, 4, 5};
        for (int i = 0; i < 4; ++i) {
            auto* image = dynamic_cast<Sprite*>(button(footer, kButtonTags[i])->getNormalImage());
            EXPECT_EQ(image->getImageName(),
                      "button_main" + std::to_string(pictures[i]) + "_" + std::to_string(c.variant) + ".png");
        }
    }
}

// The badge needs a job number other than 0, no time left, a clock check that passed, no forced
// work, and a screen other than the work screen. The failing cases each break one of these
// conditions; 0 seconds left already counts as finished, 1 does not.
TEST_F(FooterTest, WorkBadgeWhenAJobHasFinished) {
    struct Case {
        const char* what;
        int sceneId;
        int workNo;
        int remainSec;
        bool timeError, forceWork;
        bool badge;
    } cases[] = {
        {"finished", 1, 2, 0, false, false, true},
        {"finished long ago", 4, 2, -3600, false, false, true},
        {"still running", 1, 2, 1, false, false, false},
        {"no job", 1, 0, 0, false, false, false},
        {"clock check failed", 1, 2, 0, true, false, false},
        {"forced work", 1, 2, 0, false, true, false},
        {"on the work screen", 8, 2, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Util::setCurrentWorkNo(c.workNo);
        Util::setWorkEndTime(c.remainSec);
        Util::setTimeError(c.timeError);
        Util::setForceWork(c.forceWork);
        FooterMenuLayer* footer = openFooter(c.sceneId);
        MenuItemSprite* work = button(footer, FooterMenuLayer::kTagWorkButton);
        Node* badge = work->getNormalImage()->getChildByTag(FooterMenuLayer::kTagBadge);
        EXPECT_EQ(badge != nullptr, c.badge);
        // The pressed picture carries its own badge, so the mark does not vanish while the button
        // is held down.
        EXPECT_EQ(work->getSelectedImage()->getChildByTag(FooterMenuLayer::kTagBadge) != nullptr, c.badge);
        if (badge) {
            // The badge sits 3 points in from the top right corner of the 75 x 50 picture, at (72,
            // 47).
            EXPECT_EQ(badge->getPosition(), Vec2(75 - 3, 50 - 3));
        }
        for (int tag : {FooterMenuLayer::kTagCasinoButton, FooterMenuLayer::kTagRoomButton})
            EXPECT_EQ(button(footer, tag)->getNormalImage()->getChildByTag(FooterMenuLayer::kTagBadge), nullptr);
    }
}

TEST_F(FooterTest, EndOfWeekAndPopupsOnTheClubAndWorkScreensKeepTheirFooterBack) {
    struct Case {
        int tag;         // the footer button that leads there
        int sceneId;
        bool endOfWeek;  // else a pending reward's popup
    } cases[] = {{FooterMenuLayer::kTagWorkButton, 8, true},
                 {FooterMenuLayer::kTagClubButton, 3, true},
                 {FooterMenuLayer::kTagWorkButton, 8, false},
                 {FooterMenuLayer::kTagClubButton, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sceneId) + (c.endOfWeek ? " end of week" : " popup"));
        // Seven actions bring up the end of the week. The reward cases go back to 0 so that their
        // popup comes instead, and they stand last because nothing in this loop clears the reward
        // key.
        Util::setActionCount(c.endOfWeek ? 7 : 0);
        if (!c.endOfWeek) setKey("isYoyakuReward", 1);
        FooterMenuLayer* footer = openFooter(0);
        tap(button(footer, c.tag));
        advance(0.7);
        step();
        HeaderMenuLayer* header = findByClass<HeaderMenuLayer>();
        ASSERT_NE(header, nullptr);
        ASSERT_NE(header->getChildByTag(c.endOfWeek ? HeaderMenuLayer::kTagEndOfWeek
                                                    : HeaderMenuLayer::kTagGoldWingPopup),
                  nullptr);
        // The cover lies on the header: the footer's buttons must sit below it.
        AudioEngine::getInstance()->clearCalls();
        // The room button would normally react on these two screens, so silence and an unchanged
        // id show that the cover took the touch.
        tap(button(findByClass<FooterMenuLayer>(), FooterMenuLayer::kTagRoomButton));
        advance(0.7);
        EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
        EXPECT_EQ(Util::getCurrentScene(), c.sceneId);
    }
}
