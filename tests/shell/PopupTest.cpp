// The shared popup: slides in and out in 0.5 s, one close that acts once, and a popup whose
// pictures are missing still offers a way out.
#include "LayersTest.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"

using namespace engine;

namespace {

// Takes popups from creation to removal and counts what their callbacks do on the way. The usual
// order is to create, fill, add to a screen and slide in; a close then comes from a button, the
// cover, code or the loss of the screen. Buttons and items change what a tap on the cover does, so
// the tests try popups with and without them. The last two tests leave popups aside and time the
// hidden and blinking phases of a pointer node.
class SharedPopupTest : public LayersTest {
protected:
    // Both buttons share these counters, so a second button acting during the same close would
    // show as 2 instead of 1.
    struct Counts {
        int taps = 0;
        int afterClose = 0;
        int closed = 0;
    };

    Popup* open(Node* screen, const std::string& frame, Counts* counts, const std::string& panel = "popup.png") {
        Popup* popup = Popup::create(1.1f, 1.0f, panel);
        // The fatal ASSERT_NE returns without a value and would not compile in a function that
        // returns a pointer.
        EXPECT_NE(popup, nullptr);
        popup->addLine("Really?", 18, Vec2(popup->panelSize().width / 2, popup->panelSize().height / 2));
        // The callbacks hold the counts by pointer, so the caller's Counts must live as long as
        // the popup can still call them.
        Popup::Button yes{frame, [counts] { ++counts->taps; }, [counts] { ++counts->afterClose; }, kTagYes, "yes"};
        Popup::Button no{frame, [counts] { ++counts->taps; }, [counts] { ++counts->afterClose; }, kTagNo, "no"};
        popup->addButtonRow({yes, no}, 40, 20, kTagRow);
        popup->setOnClosed([counts] { ++counts->closed; });
        screen->addChild(popup, 17);
        popup->slideIn();
        return popup;
    }

    // Works for rows, columns and own items alike, as the tests give each of those menus the same
    // tag, kTagRow.
    Node* button(Popup* popup, int tag) { return findByTagPath({Popup::kTagPanel, kTagRow, tag}, popup); }

    static constexpr int kTagRow = 5;
    static constexpr int kTagYes = 6;
    static constexpr int kTagNo = 7;
};

TEST_F(SharedPopupTest, SlidesInToTheCentreKeepsTouchesAndTheFirstButtonClosesItOnce) {
    Layer* screen = runPlainScreen();
    int below = 0;
    addCountingButton(screen, &below);
    Counts counts;
    Popup* popup = open(screen, "button1.png", &counts);
    ASSERT_TRUE(popup->hasPanelPicture());
    Node* panel = popup->panel();
    EXPECT_GT(panel->getPositionY(), win().height);
    advance(0.5);
    EXPECT_FLOAT_EQ(panel->getPositionY(), win().height / 2);
    // The corner is off the panel but over the counting button, as the last tap of this test
    // proves by reaching it. Here the cover has to take the touch.
    tap(Vec2(10, 10));
    EXPECT_EQ(below, 0);

    Node* yes = button(popup, kTagYes);
    Node* no = button(popup, kTagNo);
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    popup->retain();
    tap(yes);
    EXPECT_TRUE(popup->isClosing());
    // A second tap on either button while the panel slides out does nothing.
    tap(no);
    tap(yes);
    // A close already under way refuses another one, and false tells the caller that this call
    // started nothing.
    EXPECT_FALSE(popup->close());
    // Half way through the slide out the popup must still be on the screen; the next 0.3 s bring
    // the total to 0.55 s, past the 0.5 s slide.
    advance(0.25);
    EXPECT_EQ(counts.taps, 1);
    EXPECT_TRUE(inTree(popup));
    advance(0.3);
    EXPECT_FALSE(inTree(popup));
    EXPECT_EQ(counts.taps, 1);
    EXPECT_EQ(counts.afterClose, 1);
    EXPECT_EQ(counts.closed, 1);
    popup->release();
    tap(Vec2(10, 10));
    EXPECT_EQ(below, 1);
}

TEST_F(SharedPopupTest, MissingPicturesStillShowTheTextAndAWayOut) {
    Layer* screen = runPlainScreen();
    Counts counts;
    Popup* popup = open(screen, "no_such_button.png", &counts, "no_such_panel.png");
    EXPECT_FALSE(popup->hasPanelPicture());
    EXPECT_TRUE(hasLog("popup panel picture missing => no_such_panel.png"));
    EXPECT_TRUE(hasLog("popup button picture missing => no_such_button.png"));
    advance(0.5);
    EXPECT_NE(findLabel("Really?", popup), nullptr);
    Node* no = button(popup, kTagNo);
    ASSERT_NE(no, nullptr);
    // With no picture to show, the button's title becomes a label inside it, so the player can
    // still tell the choices apart.
    EXPECT_NE(findLabel("no", no), nullptr);
    tap(no);
    advance(0.6);
    EXPECT_FALSE(inTree(popup));
    EXPECT_EQ(counts.taps, 1);
    EXPECT_EQ(counts.closed, 1);
}

TEST_F(SharedPopupTest, APopupWithoutButtonsClosesOnATapOfItsCover) {
    Layer* screen = runPlainScreen();
    Popup* popup = Popup::create();
    ASSERT_NE(popup, nullptr);
    popup->addLine("Note", 18, Vec2(100, 100));
    int closed = 0;
    popup->setOnClosed([&closed] { ++closed; });
    screen->addChild(popup, 17);
    popup->slideIn();
    advance(0.5);
    tap(Vec2(10, 10));
    // One step is enough here, where a button's close needs 0.5 s: a tap on the cover takes the
    // popup away without waiting for a slide out.
    step();
    EXPECT_FALSE(inTree(popup));
    EXPECT_EQ(closed, 1);
}

// A notice its screen takes away on a timer keeps every tap until then.
TEST_F(SharedPopupTest, APopupThatClosesByItselfKeepsItsCoverOnATap) {
    Layer* screen = runPlainScreen();
    Popup* popup = Popup::create();
    ASSERT_NE(popup, nullptr);
    popup->setClosesByItself(true);
    screen->addChild(popup, 17);
    popup->slideIn();
    advance(0.5);
    tap(Vec2(10, 10));
    step();
    EXPECT_TRUE(inTree(popup));
    // The cover's refusal of the tap did not use up the close, so the first call from code still
    // succeeds and returns true.
    EXPECT_TRUE(popup->close());
    advance(0.6);
    EXPECT_FALSE(inTree(popup));
}

// Screens that put the popup up first and fill it after: their buttons still make the cover inert,
// and a close that hands over to another scene keeps the cover up with the panel gone.
TEST_F(SharedPopupTest, ButtonsAddedOnStageKeepTheCoverAndACloseCanLeaveTheCover) {
    Layer* screen = runPlainScreen();
    int below = 0;
    addCountingButton(screen, &below);
    Popup* popup = Popup::create();
    ASSERT_NE(popup, nullptr);
    screen->addChild(popup, 17);
    int after = 0;
    Popup::Button stay{"button1.png", nullptr, [&after] { ++after; }, kTagYes, "stay"};
    // Only this button leaves the cover behind; its after-close callback still runs, which is
    // where a scene change would go.
    stay.keepsCover = true;
    Menu* column = popup->addButtonColumn({stay, Popup::Button{"button1.png", nullptr, nullptr, kTagNo, "no"}}, 60, 10, kTagRow);
    ASSERT_NE(column, nullptr);
    // A column is filled from the top, so the first button given has the greater y.
    EXPECT_GT(button(popup, kTagYes)->getPositionY(), button(popup, kTagNo)->getPositionY());
    popup->slideIn();
    advance(0.5);
    tap(Vec2(10, 10));
    step();
    ASSERT_TRUE(inTree(popup));
    EXPECT_EQ(below, 0);

    tap(button(popup, kTagYes));
    advance(0.6);
    EXPECT_EQ(after, 1);
    ASSERT_TRUE(inTree(popup));
    EXPECT_FALSE(popup->panel()->isVisible());
    tap(Vec2(10, 10));
    EXPECT_EQ(below, 0);
    // The cover is still up but the close has been spent, so close() cannot take it away; that is
    // left to the removal of the screen.
    EXPECT_FALSE(popup->close());
}

TEST_F(SharedPopupTest, AnExplicitPanelSizeStartsHiddenAndSlidesInAndOutWhole) {
    Layer* screen = runPlainScreen();
    Popup* popup = Popup::create();
    ASSERT_NE(popup, nullptr);
    popup->setPanelSize(Size(300, 350));
    screen->addChild(popup);
    Node* panel = popup->panel();
    EXPECT_FLOAT_EQ(popup->panelSize().width, 300);
    EXPECT_FLOAT_EQ(popup->panelSize().height, 350);
    // The panel is placed by its middle, so taking off half its height, 175, gives the lower edge,
    // which must not reach below the window's top. A start position still based on the picture's
    // size could leave part of a 350 high panel in view.
    EXPECT_GE(panel->getPositionY() - 350 / 2, win().height);
    popup->slideIn();
    advance(0.5);
    EXPECT_FLOAT_EQ(panel->getPositionY(), win().height / 2);
    // Keeps the popup, and through it the panel, alive so that the final position can be read
    // after the removal.
    popup->retain();
    popup->close();
    advance(0.5);
    EXPECT_GE(panel->getPositionY() - 350 / 2, win().height);
    EXPECT_FALSE(inTree(popup));
    popup->release();
}

TEST_F(SharedPopupTest, OwnItemsKeepTheirCallbacksAndCloseToSlidesToItsTarget) {
    Layer* screen = runPlainScreen();
    Popup* popup = Popup::create();
    ASSERT_NE(popup, nullptr);
    int taps = 0;
    MenuItem* own = PopupParts::tintedButton("button1.png", [&taps](Ref*) { ++taps; });
    ASSERT_NE(own, nullptr);
    own->setTag(kTagYes);
    // A null entry must not stop the row: the item after it is still added and found by its tag.
    popup->addItemRow({nullptr, own}, 40, 20, kTagRow);
    screen->addChild(popup);
    popup->slideIn();
    advance(0.5);
    // The item acts without closing, and the cover of a popup with items does not close it.
    tap(button(popup, kTagYes));
    tap(Vec2(10, 10));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(inTree(popup));
    EXPECT_FALSE(popup->isClosing());

    popup->retain();
    Node* panel = popup->panel();
    // Both coordinates differ from the panel's resting place, so the check fails if the close
    // moves it only straight up.
    const Vec2 target(30, win().height + 500);
    bool done = false;
    // The callback has run by the time the slide ends, and closeTo counts as the popup's one
    // close, so the close() after it is refused.
    EXPECT_TRUE(popup->closeTo(target, [&done] { done = true; }));
    EXPECT_FALSE(popup->close());
    advance(0.5);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(panel->getPositionX(), target.x);
    EXPECT_FLOAT_EQ(panel->getPositionY(), target.y);
    EXPECT_FALSE(inTree(popup));
    popup->release();
}

}  // namespace

// The watch: open from creation until the close starts; a copy outlives the popup; a popup that
// leaves the tree without a close (its screen replaced) is closed too.
TEST_F(SharedPopupTest, AWatchTellsWhetherItsPopupIsStillOpen) {
    Layer* screen = runPlainScreen();
    Counts counts;
    Popup* popup = open(screen, "button1.png", &counts);
    const Popup::Watch watch = popup->watch();
    int replies = 0;
    // The wrapper passes a call on only while the popup is open, which suits answers that may
    // arrive late. Of the three calls with 1 below, the one before the tap counts and the two
    // after it are dropped, leaving 1.
    std::function<void(int)> reply = popup->whileOpen([&replies](int n) { replies += n; });
    EXPECT_TRUE(watch.isOpen());
    reply(1);
    advance(0.5);
    tap(button(popup, kTagYes));
    // The watch turns at the tap, not at the end of the slide, so a late answer cannot act on a
    // panel that is leaving.
    EXPECT_FALSE(watch.isOpen());
    reply(1);
    advance(0.6);
    EXPECT_FALSE(inTree(popup));
    EXPECT_FALSE(watch.isOpen());
    reply(1);
    EXPECT_EQ(replies, 1);
    // A watch that was never tied to a popup reads as closed, so a default one can be asked
    // without a check.
    EXPECT_FALSE(Popup::Watch().isOpen());

    Popup* second = open(screen, "button1.png", &counts);
    const Popup::Watch secondWatch = second->watch();
    advance(0.5);
    EXPECT_TRUE(secondWatch.isOpen());
    // Replacing the screen takes the second popup away without close() being called. From here
    // only its watch is used, as the popup itself may be gone.
    runPlainScreen();
    step();
    EXPECT_FALSE(secondWatch.isOpen());
}

TEST_F(SharedPopupTest, APointerShowsAfterItsDelayThenBlinks) {
    engine::Layer* screen = runPlainScreen();
    // The 1.0 pass leaves the delay out and so checks the default; the 6.0 pass gives its own.
    for (float delay : {1.0f, 6.0f}) {
        engine::Node* pointer = engine::Node::create();
        screen->addChild(pointer);
        if (delay == 1.0f) {
            PopupParts::blinkLater(pointer);
        } else {
            PopupParts::blinkLater(pointer, delay);
        }
        // The three checks fall 0.1 s before the delay, 0.1 s after it and 0.4 s after it: for a
        // delay of 1.0 that is 0.9, 1.1 and 1.4 s.
        advance(delay - 0.1);
        EXPECT_FALSE(pointer->isVisible()) << delay;
        advance(0.2);
        EXPECT_TRUE(pointer->isVisible()) << delay;
        advance(0.3);
        EXPECT_LT(pointer->getOpacity(), 255) << delay;
    }
}

// Blinking from the start: the pointer is already fading while hidden and shows mid-blink.
TEST_F(SharedPopupTest, APointerCanBlinkFromTheStart) {
    engine::Layer* screen = runPlainScreen();
    engine::Node* pointer = engine::Node::create();
    screen->addChild(pointer);
    PopupParts::blinkLater(pointer, 1.0f, true);
    // A lowered opacity on a node still hidden shows that the fade runs from the call, not from
    // the end of the delay.
    advance(0.25);
    EXPECT_FALSE(pointer->isVisible());
    EXPECT_LT(pointer->getOpacity(), 255);
    advance(0.85);
    EXPECT_TRUE(pointer->isVisible());
    EXPECT_LT(pointer->getOpacity(), 255);  // 1.1 s: fading out in its second blink
}
