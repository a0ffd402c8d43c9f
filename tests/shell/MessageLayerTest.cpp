// The message window: every tutorial step's lines and button lock, the per-line lock, the
// slide-out with its callback, the face, and keys without lines.
#include <string>
#include <vector>

#include "LayersTest.h"
#include "engine/node/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "shell/FooterMenuLayer.h"
#include "shell/MessageLayer.h"

using namespace engine;

namespace {

constexpr int kNone = -1;     // the step leaves the lock as it is
constexpr int kEarlier = 99;  // the lock an earlier step left, before each case

struct Step {
    int no;
    int lock;
    std::vector<int> lines;
};

// The tutorial table: key number, lock, message numbers in the order shown.
const std::vector<Step> kSteps = {
    {1, 3, {1, 2, 3}}, {2, 7, {4, 5}}, {3, 7, {6}}, {4, 7, {7, 8, 9, 10}}, {5, 7, {11, 12, 13}},
    {6, 7, {14, 15}}, {7, 7, {16, 17, 18, 19}}, {8, kNone, {20, 21}}, {9, kNone, {22, 23, 24, 25}},
    {10, 4, {26, 27, 28, 29, 30, 31}}, {11, 4, {32, 33}}, {12, 4, {34}}, {13, kNone, {}},
    {14, 4, {35, 36, 37, 38}}, {15, 5, {39, 40, 41}}, {16, kNone, {42, 43, 44, 45}}, {17, kNone, {46}},
    {18, kNone, {47, 48}}, {19, 5, {49}}, {20, 0, {50, 51, 52}}, {21, 0, {53, 54}}, {22, 0, {55, 56, 57}},
    {23, kNone, {}}, {24, 0, {58, 59, 60}}, {25, 0, {61, 62}}, {26, 0, {63, 64, 65}},
    {27, 0, {66, 67, 68, 69, 70, 71, 72, 73}}, {28, 0, {74, 75, 76, 77}}, {29, 0, {78, 79}},
    {30, 0, {66, 80, 81, 82}}, {31, 0, {83, 84, 85, 86, 89, 90, 91}}, {32, 6, {92}}, {33, 0, {93, 94, 95}},
    {34, 6, {96, 97, 98, 99}}, {35, 0, {100, 101, 102, 103}}, {36, kNone, {}},
    {37, kNone, {133, 134, 135, 136, 137, 138, 139}}, {38, kNone, {109, 110, 111}},
    {39, kNone, {112, 113, 114, 115, 116}}, {40, kNone, {118, 119}}, {41, kNone, {120, 121, 122, 123, 124, 125}},
    {42, kNone, {126, 127, 128, 129, 130, 131, 132}}, {43, kNone, {140, 141, 183, 142, 143}}, {44, kNone, {}},
    {45, kNone, {144, 145, 146}}, {46, kNone, {147, 148, 149}}, {47, kNone, {150, 151, 152}},
    {48, kNone, {155, 156, 157, 159}}, {49, kNone, {153, 154}}, {50, kNone, {153, 154}},
    {51, kNone, {96, 97, 98, 99}}, {52, kNone, {160, 161, 162}}, {53, kNone, {163, 164, 165, 166}},
    {54, kNone, {167, 168, 169}}, {55, kNone, {180, 181, 182}},
};

int storedLock() { return UserDefault::getInstance()->getIntegerForKey("only_button_id", 0); }

class MessageLayerTest : public LayersTest {
protected:
    MessageLayer* open(Node* screen, const std::string& key) {
        MessageLayer* window = MessageLayer::create();
        EXPECT_NE(window, nullptr);
        window->setPosition(Vec2(win().width / 2, 120));
        screen->addChild(window, 10);
        window->setTutorial(key);
        return window;
    }

    static std::string lineOf(MessageLayer* window) {
        Node* panel = window->getChildByTag(MessageLayer::kTagPanel);
        auto* label = panel ? dynamic_cast<Label*>(panel->getChildByTag(MessageLayer::kTagLabel)) : nullptr;
        return label ? label->getString() : "<no label>";
    }

    static bool arrowShown(MessageLayer* window) {
        Node* arrow = window->getChildByTag(MessageLayer::kTagPanel)->getChildByTag(MessageLayer::kTagArrow);
        return arrow && arrow->isVisible();
    }
};

TEST_F(MessageLayerTest, EveryStepShowsItsLinesInOrderAndSetsItsLock) {
    Layer* screen = runPlainScreen();
    for (const Step& row : kSteps) {
        SCOPED_TRACE("tutorial" + std::to_string(row.no));
        Util::setOnlyButton(kEarlier);
        int callbacks = 0;
        MessageLayer* window = open(screen, "tutorial" + std::to_string(row.no));
        window->setRemoveCB(nullptr, [&callbacks](Ref*) { ++callbacks; });
        EXPECT_EQ(storedLock(), row.lock == kNone ? kEarlier : row.lock);

        for (size_t i = 0; i < row.lines.size(); ++i) {
            EXPECT_EQ(lineOf(window), "msg" + std::to_string(row.lines[i])) << "line " << i;
            advance(0.8);
            tap(Vec2(10, 10));  // anywhere: the window claims every touch
        }
        advance(0.6);
        EXPECT_FALSE(inTree(window));
        EXPECT_EQ(callbacks, 1);
        step(0);
    }
}

// After a step has run, the footer answers only on the button its lock leaves (none for 7).
TEST_F(MessageLayerTest, StepLockLeavesOnlyItsFooterButton) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bars.plist"));
    const int buttons[] = {FooterMenuLayer::kTagCasinoButton, FooterMenuLayer::kTagClubButton,
                           FooterMenuLayer::kTagWorkButton, FooterMenuLayer::kTagRoomButton};
    struct Case {
        const char* key;
        int answering;  // the footer button left, 0 for none
    };
    const Case cases[] = {{"tutorial1", FooterMenuLayer::kTagCasinoButton},
                          {"tutorial10", FooterMenuLayer::kTagClubButton},
                          {"tutorial15", FooterMenuLayer::kTagWorkButton},
                          {"tutorial32", FooterMenuLayer::kTagRoomButton},
                          {"tutorial2", 0}};
    for (const Case& c : cases) {
        for (int button : buttons) {
            SCOPED_TRACE(std::string(c.key) + " button " + std::to_string(button));
            Util::setOnlyButton(0);
            Util::setCurrentScene(2);  // no footer button lights for it
            Layer* screen = runPlainScreen();
            FooterMenuLayer* footer = FooterMenuLayer::create();
            ASSERT_NE(footer, nullptr);
            footer->setMenu(2);
            screen->addChild(footer, 1);
            MessageLayer* window = open(screen, c.key);
            while (inTree(window)) {
                advance(0.8);
                tap(Vec2(10, 10));
            }
            Node* before = root();
            tap(findByTagPath({FooterMenuLayer::kTagMenu, button}, footer));
            advance(1.0);
            EXPECT_EQ(root() != before, button == c.answering);
        }
    }
}

TEST_F(MessageLayerTest, TapsDuringTheLineLockAreIgnoredNotRemembered) {
    Layer* screen = runPlainScreen();
    int below = 0;
    addCountingButton(screen, &below);
    MessageLayer* window = open(screen, "tutorial2");
    EXPECT_EQ(lineOf(window), "msg4");
    EXPECT_TRUE(window->isInputLocked());
    EXPECT_FALSE(arrowShown(window));

    advance(0.5);
    tap(Vec2(160, 120));
    advance(0.4);  // the lock has passed: the earlier tap must not come back now
    EXPECT_EQ(lineOf(window), "msg4");
    EXPECT_FALSE(window->isInputLocked());
    EXPECT_TRUE(arrowShown(window));

    tap(Vec2(300, 500));  // far outside the panel: still the window's
    EXPECT_EQ(lineOf(window), "msg5");
    EXPECT_TRUE(window->isInputLocked());
    EXPECT_EQ(below, 0);
}

TEST_F(MessageLayerTest, LastLineSlidesOutThroughTheTopThenCallsBackOnce) {
    Layer* screen = runPlainScreen();
    Node* target = Node::create();
    target->retain();
    std::vector<Ref*> seen;
    MessageLayer* window = open(screen, "tutorial3");
    window->setRemoveCB(target, [&seen, window, this](Ref* t) {
        EXPECT_FALSE(inTree(window));  // gone before the callback runs
        seen.push_back(t);
    });
    advance(0.8);
    tap(Vec2(10, 10));
    EXPECT_TRUE(window->isInputLocked());
    const float height = window->getContentSize().height;
    window->retain();
    advance(0.4);
    EXPECT_TRUE(inTree(window));
    tap(Vec2(10, 10));  // taps during the slide do nothing
    advance(0.2);
    EXPECT_FLOAT_EQ(window->getPositionY(), win().height + height);
    EXPECT_FALSE(inTree(window));
    window->release();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], target);
    advance(1.0);
    EXPECT_EQ(seen.size(), 1u);
    target->release();
}

TEST_F(MessageLayerTest, FaceFollowsTheLevelAtEachLine) {
    Layer* screen = runPlainScreen();
    Util::setLevel(4);
    MessageLayer* window = open(screen, "tutorial1");
    Node* panel = window->getChildByTag(MessageLayer::kTagPanel);
    auto face = [panel] { return dynamic_cast<Sprite*>(panel->getChildByTag(MessageLayer::kTagFace)); };
    ASSERT_NE(face(), nullptr);
    EXPECT_EQ(face()->getImageName(), "level4_oyaji.png");
    EXPECT_FLOAT_EQ(face()->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(face()->getPositionX(), panel->getContentSize().width - face()->getContentSize().width / 2);

    Util::setLevel(10);
    advance(0.8);
    tap(Vec2(10, 10));
    EXPECT_EQ(face()->getImageName(), "level10_oyaji.png");
    int faces = 0;
    for (Node* n : panel->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(n))
            if (s->getImageName().find("_oyaji") != std::string::npos) ++faces;
    EXPECT_EQ(faces, 1);
}

TEST_F(MessageLayerTest, KeyWithoutLinesLeavesAtOnceAndKeepsTheLock) {
    Layer* screen = runPlainScreen();
    for (const char* key : {"tutorial13", "tutorial36", "tutorial56", "nonsense"}) {
        SCOPED_TRACE(key);
        Util::setOnlyButton(kEarlier);
        int callbacks = 0;
        MessageLayer* window = open(screen, key);
        window->setRemoveCB(nullptr, [&callbacks](Ref*) { ++callbacks; });
        EXPECT_EQ(window->queuedLines(), 0u);
        step();
        EXPECT_FALSE(inTree(window));
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(storedLock(), kEarlier);
        EXPECT_TRUE(hasLog(std::string("MessageLayer::setTutorial => no lines for ") + key));
    }
}

}  // namespace
