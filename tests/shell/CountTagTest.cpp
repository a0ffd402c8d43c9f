// The count tag: icon, "x" and count in each of the row's flows, and a missing icon picture.
#include "EngineTest.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/parts/CountTag.h"

using namespace engine;

namespace {

constexpr int kTagIcon = 5;
constexpr int kTagTimes = 6;
constexpr int kTagCount = 7;

class CountTagTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("work.plist"));
        screen_ = runPlainScreen();
    }
    // A 16-point "x" (8 wide) and a 16-point "123" (24 wide) after a 10 x 14 icon ("gauge.png"
    // stands in for one).
    CountTag make() {
        CountTag::Style style;
        style.icon = "gauge.png";
        style.countColor = Color4B(0, 0, 255, 255);
        style.iconTag = kTagIcon;
        style.timesTag = kTagTimes;
        style.countTag = kTagCount;
        return CountTag::make("123", style);
    }
    // A piece's left edge.
    static float left(const Node* n) { return n->getPositionX() - n->getAnchorPoint().x * n->getContentSize().width; }
    Layer* screen_ = nullptr;
};

TEST_F(CountTagTest, LaysTheRowOutInEachFlow) {
    struct Case {
        const char* name;
        CountTag::Layout layout;
        float timesLeft, countLeft;
    } cases[] = {
        // Icon centred at 100 (right edge 105); packed: 4 then 2 points apart.
        {"packed", {CountTag::Flow::Packed, 4, 2}, 109, 119},
        // Trailing: each centre one own width past the edge before: "x" at 113, count at 141.
        {"trailing", {CountTag::Flow::Trailing}, 109, 129},
        // Stepped: centres 30 apart.
        {"stepped", {CountTag::Flow::Stepped, 30}, 126, 148},
    };
    for (const Case& c : cases) {
        CountTag tag = make();
        Node* row = Node::create();
        screen_->addChild(row);
        tag.addAt(row, Vec2(100, 50), c.layout);
        EXPECT_EQ(row->getChildByTag(kTagIcon), tag.icon) << c.name;
        EXPECT_EQ(row->getChildByTag(kTagTimes), tag.times) << c.name;
        EXPECT_EQ(row->getChildByTag(kTagCount), tag.count) << c.name;
        EXPECT_EQ(tag.icon->getPosition(), Vec2(100, 50)) << c.name;
        EXPECT_FLOAT_EQ(left(tag.times), c.timesLeft) << c.name;
        EXPECT_FLOAT_EQ(left(tag.count), c.countLeft) << c.name;
        EXPECT_FLOAT_EQ(tag.count->getPositionY(), 50) << c.name;
        EXPECT_EQ(tag.times->getString(), "x");
        EXPECT_EQ(tag.count->getString(), "123");
        EXPECT_EQ(tag.count->getTextColor(), Color4B(0, 0, 255, 255));
    }

    // After a picture the caller placed, the labels' lower edges on the line.
    CountTag after = make();
    CountTag::Layout bottoms{CountTag::Flow::Trailing};
    bottoms.bottoms = true;
    after.addAfter(screen_, Vec2(60, 0), bottoms);
    EXPECT_EQ(after.icon->getParent(), nullptr);
    EXPECT_EQ(after.times->getPosition(), Vec2(68, 8));
    EXPECT_EQ(after.count->getPosition(), Vec2(68 + 4 + 24, 8));

    // Centred as one row: 10 + 8 + 24 and two gaps of 2 make 46 points about x 100.
    CountTag centred = make();
    centred.addCentred(screen_, Vec2(100, 20), 2);
    EXPECT_FLOAT_EQ(left(centred.icon), 77);
    EXPECT_FLOAT_EQ(left(centred.times), 89);
    EXPECT_FLOAT_EQ(left(centred.count), 99);

    // "x" and the count in one label.
    CountTag::Style one;
    one.oneLabel = true;
    CountTag joined = CountTag::make("5", one);
    EXPECT_EQ(joined.times->getString(), "x5");
    EXPECT_EQ(joined.count, nullptr);
    joined.addAt(screen_, Vec2(10, 10), {CountTag::Flow::Stepped, 50});
    EXPECT_EQ(joined.times->getPosition(), Vec2(10, 10));
}

TEST_F(CountTagTest, AMissingIconIsAnEmptyStandInWithOneLogLine) {
    clearLogs();
    CountTag::Style style;
    style.icon = "icon_none.png";
    CountTag tag = CountTag::make("7", style);
    ASSERT_NE(tag.icon, nullptr);
    tag.addAt(screen_, Vec2(100, 50), {});
    EXPECT_EQ(tag.icon->getContentSize(), Size::ZERO);
    EXPECT_FLOAT_EQ(left(tag.times), 104);
    EXPECT_EQ(countLog("picture missing => icon_none.png"), 1u);
}

}  // namespace
