// The screen frame: backdrop, clear frame on the visible centre, veil, title bar with its title,
// the touch swallow, and missing pictures standing in empty with a log line.
#include "LayersTest.h"
#include "engine/platform/FileUtils.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

namespace {

// The tests judge the touch swallow from below: a button under the screen counts the taps that get
// through.
class ScreenFrameTest : public LayersTest {
protected:
    // A screen over the plain one, whose whole window is a button counting its taps.
    Layer* overScreenWithButtonBelow(int* below) {
        Layer* base = runPlainScreen();
        addCountingButton(base, below);
        Layer* screen = Layer::create();
        // At z 10 the screen lies above the button, so a touch meets the screen first.
        base->addChild(screen, 10);
        return screen;
    }
};

TEST_F(ScreenFrameTest, BuildsTheFrameOnTheVisibleCentreAndTakesEveryTouch) {
    int below = 0;
    Layer* screen = overScreenWithButtonBelow(&below);
    // A control tap before the frame is built: it must reach the button, or the unchanged count at
    // the end would prove nothing.
    tap(Vec2(20, 20));
    ASSERT_EQ(below, 1);

    Sprite* frame = ScreenFrame::build(screen, "Extras", 18, {});
    ASSERT_EQ(screen->getChildByTag(ScreenFrame::kTagFrame), frame);
    Node* backdrop = screen->getChildByTag(ScreenFrame::kTagBackdrop);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getPosition(), Vec2(win().width / 2, win().height / 2));
    EXPECT_EQ(backdrop->getLocalZOrder(), 0);

    const Size visible = Director::getInstance()->getVisibleSize();
    EXPECT_EQ(frame->getPosition(),
              Director::getInstance()->getVisibleOrigin() + Vec2(visible.width / 2, visible.height / 2));
    // At opacity 0 the frame picture is not seen; its size still matters, since the veil and the
    // title bar are placed from it.
    EXPECT_EQ(frame->getOpacity(), 0);
    EXPECT_EQ(frame->getLocalZOrder(), 1);
    const Size fs = frame->getContentSize();
    EXPECT_EQ(fs, Size(300, 500));  // "itembg.png" at content scale 2

    auto* veil = dynamic_cast<Sprite*>(frame->getChildByTag(ScreenFrame::kTagVeil));
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getOpacity(), 120);
    EXPECT_EQ(veil->getPosition(), Vec2(fs.width / 2, fs.height / 2));

    Node* bar = frame->getChildByTag(ScreenFrame::kTagTitleBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(150, 25));
    // The bar's centre lies half its height under the frame's top, 500 - 25 / 2 = 487.5, so the
    // two top edges meet.
    EXPECT_EQ(bar->getPosition(), Vec2(fs.width / 2, fs.height - 12.5f));
    auto* title = dynamic_cast<Label*>(bar->getChildByTag(ScreenFrame::kTagTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Extras");
    EXPECT_EQ(title->getPosition(), Vec2(75, 12.5f));

    tap(Vec2(20, 20));
    EXPECT_EQ(below, 1);
}

TEST_F(ScreenFrameTest, TitleBarsHangByTheirTopEdgeAndASlicedOneWidens) {
    Layer* screen = runPlainScreen();
    // 500 is the height of the bar's top edge, not of its centre; 5 is the z order, 7 the bar's
    // tag and 8 its title's.
    Sprite* bar = ScreenFrame::addTitleBar(screen, "Shop", 18, 160, 500, 5, 7, 8);
    EXPECT_EQ(screen->getChildByTag(7), bar);
    EXPECT_EQ(bar->getLocalZOrder(), 5);
    EXPECT_EQ(bar->getPosition(), Vec2(160, 500 - 12.5f));
    EXPECT_EQ(labelText(bar, 8), "Shop");

    Node* header = Node::create();
    header->setContentSize(Size(320, 40));
    header->setPosition(Vec2(160, 500));
    // The header's position counts as its centre: 500 - 40 / 2 = 480. A null header gives the top
    // of the visible area.
    EXPECT_FLOAT_EQ(ScreenFrame::headerBottom(header), 480);
    EXPECT_FLOAT_EQ(ScreenFrame::headerBottom(nullptr), Director::getInstance()->getVisibleOrigin().y +
                                                            Director::getInstance()->getVisibleSize().height);

    // The factor 1.2 widens the bar from 150 to 180 and leaves the height at 25; the title moves
    // to the new middle, 180 / 2 = 90. The bar has no parent yet, so the caller has to add it.
    Sprite* wide = ScreenFrame::makeTitleBar("Top rank", 18, 3, true, 1.2f);
    EXPECT_EQ(wide->getContentSize(), Size(180, 25));
    EXPECT_EQ(wide->getChildByTag(3)->getPosition(), Vec2(90, 12.5f));
    EXPECT_EQ(wide->getParent(), nullptr);
}

TEST_F(ScreenFrameTest, MissingPicturesStandInEmptyWithALogLineAndTheFrameKeepsTheVisibleSize) {
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("layers.plist");
    // Both steps are needed: the first empties the frame cache of the pictures, this one keeps the
    // file lookup from finding them elsewhere.
    FileUtils::getInstance()->setSearchPaths({writablePath()});
    int below = 0;
    Layer* screen = overScreenWithButtonBelow(&below);

    Sprite* frame = ScreenFrame::build(screen, "Extras", 18, {});
    for (const char* picture : {"background_large.png", "itembg.png", "black.png", "titlebar.png"})
        EXPECT_EQ(countLog(std::string("picture missing => ") + picture), 1u) << picture;
    EXPECT_EQ(frame->getContentSize(), Director::getInstance()->getVisibleSize());
    ASSERT_NE(frame->getChildByTag(ScreenFrame::kTagVeil), nullptr);
    Node* bar = frame->getChildByTag(ScreenFrame::kTagTitleBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPositionY(), frame->getContentSize().height);
    tap(Vec2(20, 20));
    EXPECT_EQ(below, 0);
}

TEST_F(ScreenFrameTest, ASwallowWithATapTakesTheTouchAndActsAtItsEnd) {
    int below = 0;
    int taps = 0;
    Layer* screen = overScreenWithButtonBelow(&below);
    // The swallow is used here without a frame. Two taps at different points each run the callback
    // once, and the button under them gets neither.
    ScreenFrame::swallowTouches(screen, [&taps] { ++taps; });
    tap(Vec2(20, 20));
    tap(Vec2(200, 300));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(below, 0);
}

}  // namespace
