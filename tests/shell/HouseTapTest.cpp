// The house's taps: a main button's sound, clear cover, pulse and then its act; a popup or table
// button acting at once (disabled when it starts something); the pulse without a cover; the back
// button; a missing button picture.
#include "LayersTest.h"
#include "shell/ModalLayer.h"
#include "shell/parts/HouseTap.h"

using namespace engine;

namespace {

// Counts how often a button's act runs around taps and pulses. Sound is on by default so that
// accepted taps can be counted too.
class HouseTapTest : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        Util::setSE(true);
    }

    // Puts the button into a menu of its own on the screen, since a menu item receives its taps
    // through a menu. Returns the same button so that calls can be nested.
    MenuItemSprite* onScreen(Layer* screen, MenuItemSprite* button) {
        EXPECT_NE(button, nullptr);
        Menu* menu = Menu::create(button);
        menu->setPosition(Vec2(160, 200));
        screen->addChild(menu, 1);
        return button;
    }

    static constexpr int kTagCover = 40;
    // The pulse: three scale steps of 0.1 s.
    static constexpr double kPulse = 0.3;
};

TEST_F(HouseTapTest, AMainButtonSoundsCoversThePulsesAndThenActsOnce) {
    Layer* screen = runPlainScreen();
    int acts = 0;
    MenuItemSprite* button =
        onScreen(screen, HouseTap::mainButton("button4.png", screen, [&acts] { ++acts; }, 70, kTagCover));
    tap(button);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    auto* cover = dynamic_cast<ModalLayer*>(screen->getChildByTag(kTagCover));
    ASSERT_NE(cover, nullptr);
    // The cover takes the z order and tag passed to mainButton. Its opacity of 0 leaves the
    // picture visible while it catches taps.
    EXPECT_EQ(cover->getLocalZOrder(), 70);
    EXPECT_EQ(cover->getBackgroudSprite()->getOpacity(), 0);
    // A moment inside the 0.3 s pulse: the button has grown, but its act has not run yet.
    advance(0.0625);
    EXPECT_EQ(acts, 0);
    EXPECT_GT(button->getScale(), 1.0f);
    // The cover takes the second tap.
    tap(button);
    // 0.0625 + 0.3 = 0.3625 s in all, just past the end of the pulse.
    advance(kPulse);
    EXPECT_EQ(acts, 1);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    EXPECT_NE(screen->getChildByTag(kTagCover), nullptr);  // it stays while the screen leads on
}

TEST_F(HouseTapTest, PopupAndTableButtonsActAtOnceAndOneThatStartsSomethingDisablesItself) {
    // Turned off after SetUp turned it on, to show that the buttons act without the sound.
    Util::setSE(false);
    Layer* screen = runPlainScreen();
    int deals = 0, closes = 0;
    // The last argument makes the button disable itself when tapped. The close button below leaves
    // it out and can be tapped again.
    MenuItemSprite* deal = onScreen(screen, HouseTap::tableButton("button1.png", [&deals] { ++deals; }, true));
    MenuItemSprite* close = HouseTap::tableButton("button2.png", [&closes] { ++closes; });
    screen->addChild(Menu::create(close), 1);
    // Moved away from the first menu at y 200, so a tap on one button cannot land on the other.
    close->getParent()->setPosition(Vec2(160, 400));

    tap(deal);
    EXPECT_EQ(deals, 1);
    EXPECT_FALSE(deal->isEnabled());
    tap(deal);
    EXPECT_EQ(deals, 1);
    tap(close);
    tap(close);
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(close->isEnabled());
    // The two menus are the only children, so neither tap added anything to the screen.
    EXPECT_EQ(screen->getChildrenCount(), 2u);  // no cover
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);   // sound effects are off
}

// Here the disabled button itself blocks further taps during the pulse, in place of a cover.
TEST_F(HouseTapTest, APulseButtonIsDisabledWhileItPulsesThenEnabledAndActs) {
    Layer* screen = runPlainScreen();
    int acts = 0;
    MenuItemSprite* button = onScreen(screen, HouseTap::pulseButton("button4.png", [&acts] { ++acts; }));
    tap(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(findByClass<ModalLayer>(screen), nullptr);
    // The 0.05 s on top gives the frame after the last scale step time to run the act.
    advance(kPulse + 0.05);
    EXPECT_EQ(acts, 1);
    EXPECT_TRUE(button->isEnabled());
    tap(button);
    advance(kPulse + 0.05);
    EXPECT_EQ(acts, 2);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 2u);
}

// One that leaves stays disabled after its act: a second tap after the pulse does nothing.
TEST_F(HouseTapTest, ALeavingPulseButtonActsOnce) {
    Layer* screen = runPlainScreen();
    int acts = 0;
    // The last argument marks a button that leads away, so it is not enabled again after its act.
    MenuItemSprite* button = onScreen(screen, HouseTap::pulseButton("button4.png", [&acts] { ++acts; }, true));
    tap(button);
    // This tap falls into the pulse and the next one comes after it. Both must be lost for the
    // count to stay at one.
    tap(button);
    advance(kPulse + 0.05);
    tap(button);
    advance(kPulse + 0.05);
    EXPECT_EQ(acts, 1);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(HouseTapTest, TheBackButtonPopsAfterThePulseOrAtOnceWithoutIt) {
    // Runs the same steps with and without the pulse; only the moment of the return differs.
    for (bool pulses : {true, false}) {
        SCOPED_TRACE(pulses);
        // The base screen must be running before the second scene is pushed, so there is a scene
        // to go back to.
        Layer* base = runPlainScreen();
        Scene* pushed = Scene::create();
        Layer* screen = Layer::create();
        pushed->addChild(screen);
        push(pushed);
        MenuItemSprite* back =
            onScreen(screen, HouseTap::backButton(screen, "button4.png", {}, HouseTap::kCoverZ, kTagCover, pulses));
        tap(back);
        step();
        // After one frame the button without a pulse is already back on the base scene, while the
        // pulsing one still shows the pushed scene.
        EXPECT_EQ(root() == base->getParent(), !pulses);
        advance(kPulse + 0.05);
        // Once the pulse time has passed, both ways end on the base scene.
        EXPECT_EQ(root(), base->getParent());
    }
}

// Both makers return null for an unknown picture and log its name, so callers have to check the
// result before adding it to a menu.
TEST_F(HouseTapTest, AMissingButtonPictureGivesNoButtonAndALogLine) {
    Layer* screen = runPlainScreen();
    EXPECT_EQ(HouseTap::mainButton("no_such_button.png", screen, [] {}), nullptr);
    EXPECT_EQ(HouseTap::backButton(screen, "no_such_back.png"), nullptr);
    EXPECT_TRUE(hasLog("picture missing => no_such_button.png"));
    EXPECT_TRUE(hasLog("picture missing => no_such_back.png"));
}

}  // namespace
