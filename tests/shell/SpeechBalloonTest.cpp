// The speech balloon: a line in a balloon placed by its size, a new line replacing the balloon
// with its pending end, the balloon ending itself, the talk timer, and a missing picture.
#include "EngineTest.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "shell/parts/SpeechBalloon.h"

using namespace engine;

namespace {

// Each test works on one plain screen, calls SpeechBalloon's static methods on it and reads the
// result back from the scene tree. A balloon hangs under the screen at kTagBalloon and its line
// under the balloon at kTagLine, so shown() finds the current text by those two tags alone.
// Pending ends and talk timers are checked by stepping time with advance() to just before and just
// after the moment they are due.
constexpr int kTagBalloon = 10;
constexpr int kTagLine = 15;

class SpeechBalloonTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs with screen_
        // still null.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("work.plist"));
        screen_ = runPlainScreen();
    }
    std::string shown() const {
        Node* balloon = screen_->getChildByTag(kTagBalloon);
        // The marker keeps a missing balloon apart from one whose line is empty.
        return balloon ? labelText(balloon, kTagLine) : "<none>";
    }
    Layer* screen_ = nullptr;
};

TEST_F(SpeechBalloonTest, PlacesTheBalloonByItsSizeAndTheLineInIt) {
    // "zolvat_fukidashi.png" is 150 x 60 points; at scale 0.5 the place sees 75 x 30.
    SpeechBalloon::Look look;
    look.picture = "zolvat_fukidashi.png";
    look.scale = 0.5f;
    look.flipped = true;
    look.fontSize = 13;
    look.wrapInset = 0;
    Size seen;
    Sprite* balloon = SpeechBalloon::show(
        screen_, "abcdefghijklmnopqrstuvwxyzabcdefghijklmn", look,
        [&seen](const Size& s) {
            seen = s;
            // Puts the balloon's right edge 10 points inside x = 300: 300 - 10 - 75 / 2 = 252.5.
            // This only works out if the size passed in is already scaled.
            return Vec2(300 - 10 - s.width / 2, 200);
        },
        3, kTagBalloon, kTagLine);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(seen, Size(75, 30));
    EXPECT_EQ(balloon->getPosition(), Vec2(252.5f, 200));
    EXPECT_EQ(balloon->getLocalZOrder(), 3);
    EXPECT_TRUE(balloon->isFlippedX());
    auto* line = dynamic_cast<Label*>(balloon->getChildByTag(kTagLine));
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->getRenderingFontSize(), 13);
    EXPECT_EQ(line->getStringNumLines(), 2);  // wrapped at the balloon's own 150 points
    // The line sits in the balloon's own unscaled space, so this is the middle of 150 x 60. That
    // it equals the scaled size 75 x 30 is a coincidence of scale 0.5.
    EXPECT_EQ(line->getPosition(), Vec2(75, 30));

    // A nine-slice picture file stretched by 1.1 in width, the line left-aligned with its right
    // edge 10 points in.
    SpeechBalloon::Look room;
    room.picture = "fukidashi_left.png";
    room.nineSlice = true;
    room.stretch = Size(1.1f, 1);
    room.align = TextHAlignment::LEFT;
    room.wrapInset = 40;
    room.rightInset = 10;
    // This overload takes a fixed point instead of a placing function. The tag is the same as
    // before, so the first balloon is replaced and its pointers must not be used from here on.
    Sprite* stretched = SpeechBalloon::show(screen_, "hello", room, Vec2(100, 100), 18, kTagBalloon, kTagLine);
    EXPECT_EQ(screen_->getChildByTag(kTagBalloon), stretched);
    EXPECT_FLOAT_EQ(stretched->getContentSize().width, 165);
    Label* hello = dynamic_cast<Label*>(stretched->getChildByTag(kTagLine));
    ASSERT_NE(hello, nullptr);
    EXPECT_FLOAT_EQ(hello->getPositionX(), 165 - 10 - hello->getContentSize().width / 2);
    // The wrap width follows the stretched picture: 150 x 1.1 = 165, less the inset of 40.
    EXPECT_FLOAT_EQ(hello->getMaxLineWidth(), 125);
}

TEST_F(SpeechBalloonTest, ANewLineReplacesTheBalloonAndItsPendingEnd) {
    SpeechBalloon::Look look;
    look.picture = "zolvat_fukidashi.png";
    int ends = 0;
    // Due at 2.0 s. The second balloon is shown at 1.0 s, so its own end is due at 3.0 s.
    SpeechBalloon::endAfter(SpeechBalloon::show(screen_, "first", look, Vec2(100, 100), 2, kTagBalloon, kTagLine), 2.0f,
                            [&ends] { ++ends; });
    advance(1.0);
    SpeechBalloon::endAfter(SpeechBalloon::show(screen_, "second", look, Vec2(100, 100), 2, kTagBalloon, kTagLine),
                            2.0f, [&ends] { ++ends; });
    EXPECT_EQ(shown(), "second");
    size_t balloons = 0;
    // Counts them all, since a lookup by tag returns one match and would hide a leftover balloon.
    for (Node* c : screen_->getChildren()) balloons += c->getTag() == kTagBalloon;
    EXPECT_EQ(balloons, 1u);
    // Now at 2.5 s, past the first end and before the second; the next step to 3.1 s passes the
    // second.
    advance(1.5);
    EXPECT_EQ(shown(), "second");  // the first balloon's end went with it
    EXPECT_EQ(ends, 0);
    advance(0.6);
    EXPECT_EQ(shown(), "<none>");
    EXPECT_EQ(ends, 1);

    SpeechBalloon::show(screen_, "third", look, Vec2(100, 100), 2, kTagBalloon, kTagLine);
    SpeechBalloon::remove(screen_, kTagBalloon);
    EXPECT_EQ(shown(), "<none>");
}

TEST_F(SpeechBalloonTest, TheTalkTimerBringsALineEveryInterval) {
    SpeechBalloon::Look look;
    look.picture = "zolvat_fukidashi.png";
    const std::vector<std::string> lines = {"one", "two", "three"};
    size_t next = 0;
    std::vector<std::string> said;
    // The callback holds the locals by reference, so the talk has to be stopped before they go out
    // of scope.
    SpeechBalloon::talkEvery(screen_, "talk", 2.5f, [&] {
        SpeechBalloon::show(screen_, lines[next % lines.size()], look, Vec2(100, 100), 2, kTagBalloon, kTagLine);
        said.push_back(shown());
        ++next;
    });
    advance(2.4);
    EXPECT_TRUE(said.empty());
    // 7.6 s in total, just past the third interval: lines come at 2.5, 5.0 and 7.5 s.
    advance(5.2);
    EXPECT_EQ(said, (std::vector<std::string>{"one", "two", "three"}));
    SpeechBalloon::stopTalk(screen_, "talk");
    advance(5.0);
    EXPECT_EQ(said.size(), 3u);

    int once = 0;
    SpeechBalloon::talkAfter(screen_, "later", 5.0f, [&once] { ++once; });
    // Long enough for two periods of 5 s, so a timer that repeated would count 2.
    advance(12.0);
    EXPECT_EQ(once, 1);
}

TEST_F(SpeechBalloonTest, AMissingPictureStillShowsTheLineOnAnEmptyStandIn) {
    clearLogs();
    // Both ways of loading a picture must fall back alike, each with one log line, which gives the
    // 2 counted below.
    for (bool nineSlice : {false, true}) {
        SpeechBalloon::Look look;
        look.picture = "no_fukidashi.png";
        look.nineSlice = nineSlice;
        Sprite* balloon = SpeechBalloon::show(screen_, "still here", look, Vec2(50, 50), 2, kTagBalloon, kTagLine);
        ASSERT_NE(balloon, nullptr);
        EXPECT_EQ(balloon->getContentSize(), Size::ZERO);
        EXPECT_EQ(shown(), "still here");
    }
    EXPECT_EQ(countLog("picture missing => no_fukidashi.png"), 2u);
}

}  // namespace
