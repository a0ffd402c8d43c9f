// A popup opened on a host node: its cover on the visible centre whatever the host's place, the
// panel sliding in from one panel height above and out again once, and tap-sound buttons.
#include "LayersTest.h"
#include "shell/Popup.h"

using namespace engine;

namespace {

// Popups opened on a given node, checked in window coordinates because the host may lie off
// centre. Where openOn starts the slide itself, placeOn leaves the panel above the window until
// slideInTo is called. Tests move the clock by hand, so a position or a callback count belongs to
// the moment the last advance reached.
class PopupOnHostTest : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        Util::setSE(true);
    }

    // A table off the window's centre, as a game's background sprite may lie.
    Node* addTable(Layer* screen) {
        Node* table = Node::create();
        table->setContentSize(Size(360, 600));
        table->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The table's middle lies 20 points right of and 16 below the window's centre, so a popup
        // that centred itself on its host would fail the position checks.
        table->setPosition(Vec2(win().width / 2 + 20, win().height / 2 - 16));
        screen->addChild(table, 1);
        return table;
    }

    // A position is in the parent's space, so the parent converts it; the node must already have
    // one.
    static Vec2 onWindow(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    static void expectAt(Node* node, const Vec2& at) {
        const Vec2 p = onWindow(node);
        EXPECT_FLOAT_EQ(p.x, at.x);
        EXPECT_FLOAT_EQ(p.y, at.y);
    }
};

TEST_F(PopupOnHostTest, OpensOnTheHostSlidesToTheVisibleMiddleAndItsTapButtonClosesOnce) {
    Layer* screen = runPlainScreen();
    Node* table = addTable(screen);
    int taps = 0, after = 0;
    Popup* popup = Popup::openOn(table, 30, 12, 1.2f, 1.0f);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(table->getChildByTag(12), popup);
    EXPECT_EQ(popup->getLocalZOrder(), 30);
    const Size ps = popup->panelSize();
    // "popup.png" by default, at the size factors.
    EXPECT_FLOAT_EQ(ps.width, 240);
    EXPECT_FLOAT_EQ(ps.height, 150);
    popup->addButtonRow({Popup::tapButton("button4.png", 3, [&taps] { ++taps; }, [&after] { ++after; })}, 30, 10, 4);

    const Vec2 middle(win().width / 2, win().height / 2);
    expectAt(popup, middle);
    // At 150 high the panel starts with its middle 150 points above the window's top edge, leaving
    // its lower edge 75 points clear.
    EXPECT_FLOAT_EQ(onWindow(popup->panel()).y, win().height + ps.height);
    advance(0.5 + 1.0 / 64);
    expectAt(popup->panel(), middle);

    Node* ok = findByTagPath({Popup::kTagPanel, 4, 3}, popup);
    ASSERT_NE(ok, nullptr);
    // The close removes the popup from its host, which could free it; this reference keeps the
    // pointer valid until the release below.
    popup->retain();
    tap(ok);
    tap(ok);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    advance(0.5 + 1.0 / 64);
    EXPECT_FALSE(inTree(popup));
    EXPECT_EQ(after, 1);
    popup->release();
}

TEST_F(PopupOnHostTest, PlacedThePanelWaitsAboveForItsSlide) {
    Layer* screen = runPlainScreen();
    Popup* popup = Popup::placeOn(screen, 5, 9, 1.0f, 1.0f, 77);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getChildByTag(77), popup->panel());
    // Twice the slide time passes, to show that nothing but slideInTo brings the panel down.
    advance(1.0);
    EXPECT_GT(popup->panel()->getPositionY(), win().height);
    popup->slideInTo(win().height / 2 - 30);
    advance(0.5 + 1.0 / 64);
    EXPECT_FLOAT_EQ(popup->panel()->getPositionY(), win().height / 2 - 30);
    EXPECT_EQ(Popup::openOn(nullptr, 1, 1), nullptr);
}

TEST_F(PopupOnHostTest, AMissingPanelPictureStillOpensWithItsButtons) {
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("layers.plist");
    Layer* screen = runPlainScreen();
    int taps = 0;
    Popup* popup = Popup::openOn(screen, 5, 9);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->hasPanelPicture());
    EXPECT_TRUE(hasLog("popup panel picture missing => popup.png"));
    Popup::Button ok = Popup::tapButton("button4.png", 3, [&taps] { ++taps; });
    ok.title = "OK";
    popup->addButtonRow({ok}, 30, 10, 4);
    advance(0.5 + 1.0 / 64);
    tap(findByTagPath({Popup::kTagPanel, 4, 3}, popup));
    EXPECT_EQ(taps, 1);
    advance(0.6);
    // Looked up by tag, since no reference was kept and the popup may already be freed.
    EXPECT_EQ(screen->getChildByTag(9), nullptr);
}

}  // namespace
