// The gauge: the bar 3 points inside its frame, widths by the elapsed share, and a frame whose
// pictures are missing still takes widths.
#include "EngineTest.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/parts/Gauge.h"

using namespace engine;

namespace {

// Checks the gauge as a frame sprite that holds its bar as a child under a tag chosen by the
// caller. The width calculation is tested alone, without a screen; the other tests build a frame,
// resize the bar through Gauge's static methods and measure it. Those methods find the bar by
// frame and tag on each call, so the tag given to create has to be given again later.
constexpr int kTagBar = 4;

class GaugeTest : public ScreenTest {
protected:
    // The frame and bar pictures come from this sheet. A failed load stops the test here, before
    // its body runs.
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("work.plist"));
    }
};

// The width is room * (total - remaining) / total, cut to whole points and held at 1 or more: 194
// * 1200 / 1800 = 129.3 gives 129. More time remaining than the total would give a negative width,
// and a total of 0 has no share at all; both end at 1.
TEST(GaugeWidthTest, IsTheElapsedShareTruncatedAtLeastOnePoint) {
    struct Case {
        float room;
        int total, remaining, width;
    } cases[] = {
        {194, 1800, 600, 129},   // two thirds
        {194, 1800, 1800, 1},    // just started
        {194, 1800, 2400, 1},    // clock moved back past the start
        {194, 1800, 0, 194},     // done
        {200, 300, 120, 120},    // forced shift's first width on the whole frame
        {194, 0, 10, 1},         // a job of no minutes
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gauge::widthFor(c.room, c.total, c.remaining), c.width) << c.total << " " << c.remaining;
}

TEST_F(GaugeTest, TheBarGrowsRightFromThreePointsInsideTheFrame) {
    Layer* screen = runPlainScreen();
    // The bar is placed in the frame's own coordinates, so moving the frame's anchor must not
    // shift it.
    for (const Vec2& anchor : {Vec2(0, 0.5f), Vec2(0.5f, 0.5f)}) {
        Sprite* frame = Gauge::create(kTagBar, "gauge_frame.png", anchor);
        screen->addChild(frame);
        const Size fs = frame->getContentSize();
        EXPECT_EQ(fs, Size(200, 20));
        // The usable room is the frame's 200 points less 3 at each end. The bar's height of 14
        // follows in the same way from the frame's 20.
        EXPECT_FLOAT_EQ(Gauge::room(frame), 194);
        Node* bar = frame->getChildByTag(kTagBar);
        ASSERT_NE(bar, nullptr);
        // Works out the left edge from position, anchor and width, so the check holds whatever
        // anchor the bar uses.
        auto left = [bar] { return bar->getPositionX() - bar->getAnchorPoint().x * bar->getContentSize().width; };
        EXPECT_FLOAT_EQ(left(), 3);
        EXPECT_FLOAT_EQ(bar->getPositionY(), fs.height / 2);
        EXPECT_FLOAT_EQ(bar->getContentSize().width, 10);  // the bar picture's own width at first

        struct Case {
            float fraction, width;
        } cases[] = {{0.5f, 97}, {1, 194}, {0, 1}, {0.001f, 1}};
        // The order makes the bar shrink as well as grow. A share of 0.001 would be 0.194 points
        // and is raised to 1.
        for (const Case& c : cases) {
            Gauge::setFraction(frame, kTagBar, c.fraction);
            EXPECT_FLOAT_EQ(bar->getContentSize().width, c.width) << c.fraction;
            EXPECT_FLOAT_EQ(left(), 3) << c.fraction;
            EXPECT_FLOAT_EQ(bar->getContentSize().height, 14);
        }
        Gauge::setWidth(frame, kTagBar, 120);
        EXPECT_FLOAT_EQ(bar->getContentSize().width, 120);
        EXPECT_FLOAT_EQ(left(), 3);
    }
}

TEST_F(GaugeTest, MissingPicturesLeaveAnEmptyFrameAndALogLineEach) {
    Layer* screen = runPlainScreen();
    // SetUp has loaded the sheet, so its frames are dropped again before the gauge is made.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    clearLogs();
    Sprite* frame = Gauge::create(kTagBar);
    ASSERT_NE(frame, nullptr);
    screen->addChild(frame);
    EXPECT_EQ(frame->getChildByTag(kTagBar), nullptr);
    EXPECT_EQ(countLog("picture missing => gauge_frame.png"), 1u);
    EXPECT_EQ(countLog("gauge bar missing => gauge.png"), 1u);
    // These calls pass if they do nothing harmful: the frame has no bar to resize, and a null
    // frame is accepted, with a room of 0.
    Gauge::setFraction(frame, kTagBar, 0.5f);
    Gauge::setWidth(nullptr, kTagBar, 10);
    EXPECT_EQ(Gauge::room(nullptr), 0);
}

}  // namespace
