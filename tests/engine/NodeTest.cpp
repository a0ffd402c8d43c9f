// Nodes, actions, sprites, labels and touch routing.
#include "EngineTest.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Value.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"

using namespace engine;

namespace {
// Fixture that puts a layer inside a running scene before each test. Nodes start to run, act and
// hear touches once they are added somewhere under that layer, so a test that wants a node at rest
// simply holds back addChild.
class NodesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runLayerScene();
        // Read after runLayerScene, because the director reports the layer's scene here once that
        // call has put it on stage.
        scene = Director::getInstance()->getRunningScene();
    }
    Scene* scene = nullptr;
    Layer* layer = nullptr;

    // A square touch target that records its claims.
    Node* target(const Rect& r, int z, std::vector<std::string>* log, const std::string& name, bool swallow,
                 Node* parent = nullptr) {
        Node* n = Node::create();
        n->setContentSize(r.size);
        // The rect's origin becomes the position in the parent's space, so a target nested in
        // another one moves with it.
        n->setPosition(r.origin);
        (parent ? parent : layer)->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [n, log, name](Touch* t, Event*) {
            Vec2 p = n->convertTouchToNodeSpace(t);
            const Size& s = n->getContentSize();
            // All four edges count as inside: on a 100 x 100 target the point (100, 100) is
            // claimed and (100.5, 100) is not. A declined touch returns before the log is written,
            // so the log lists claims and not mere calls.
            if (p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height) return false;
            log->push_back(name);
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
};
}  // namespace

TEST_F(NodesTest, ChildrenOrderTagsAndZ) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->setLocalZOrder(5);
    layer->addChild(a);  // keeps its own z
    layer->addChild(b, 1, 7);
    layer->addChild(c, 1, 7);  // tags may repeat
    EXPECT_EQ(a->getLocalZOrder(), 5);
    EXPECT_EQ(layer->getChildByTag(7), b);
    auto sorted = layer->getSortedChildren();
    // b and c share z 1 and keep the order they were added in; a was added first but its z of 5
    // puts it last. Sorting must not change which of the two nodes tagged 7 a lookup finds.
    EXPECT_EQ(sorted, (std::vector<Node*>{b, c, a}));
    EXPECT_EQ(layer->getChildByTag(7), b) << "lookup stays on the first in child order";
    EXPECT_TRUE(b->isRunning());
    b->removeFromParent();
    EXPECT_FALSE(b->isRunning());
}

TEST_F(NodesTest, GeometryAndTransforms) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(Vec2(160, 284));
    layer->addChild(n);
    // The anchor is the middle of the node, so the corner lies half a size from the position: 160
    // - 50 = 110 and 284 - 25 = 259.
    EXPECT_EQ(n->getBoundingBox(), Rect(110, 259, 100, 50));
    n->setScaleX(2);
    // Scaling works about the anchor: the width doubles to 200 and the left edge moves to 160 -
    // 100 = 60, while the height stays as it was.
    EXPECT_EQ(n->getBoundingBox(), Rect(60, 259, 200, 50));
    // The node's position in the parent is where its anchor lies, so it maps back to (50, 25) in
    // unscaled local units, whatever the scale.
    Vec2 local = n->convertToNodeSpace(Vec2(160, 284));
    EXPECT_FLOAT_EQ(local.x, 50);
    EXPECT_FLOAT_EQ(local.y, 25);
    n->setScaleX(1);
    n->setRotation(90);  // clockwise
    // The local point (100, 25) lies 50 to the right of the anchor. A clockwise quarter turn
    // carries it straight below, to y = 284 - 50 = 234.
    Vec2 corner = n->convertToWorldSpace(Vec2(100, 25));
    EXPECT_NEAR(corner.x, 160, 1e-3);
    EXPECT_NEAR(corner.y, 234, 1e-3);
    n->setRotation(0);
    n->setRotationY(90);  // edge-on in a card flip
    // Turning about the vertical axis shrinks the width by the cosine of the angle, which is zero
    // at 90 degrees up to float rounding, hence the tolerance.
    EXPECT_NEAR(n->getBoundingBox().size.width, 0, 1e-3);
    // Layers ignore their anchor: their corner sits at their position.
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(0, 0));
}

TEST_F(NodesTest, OpacityCascadesOnlyWhenAskedAndTintNever) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    layer->addChild(parent);
    parent->setOpacity(128);
    // The cascade is off until it is asked for, so the parent's 128 does not reach the child yet.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    // With the cascade on, the child's own 255 is scaled by the parent's 128 out of 255, which
    // gives 128. The child's own opacity is not set anywhere here; what changes is the displayed
    // value.
    EXPECT_EQ(child->getDisplayedOpacity(), 255 * 128 / 255);
    parent->runAction(TintTo::create(0.5f, 0, 0, 0));
    advance(0.5);
    EXPECT_EQ(parent->getColor(), Color3B::BLACK);
    // The parent has turned black by now, and the opacity cascade is still on, so this shows that
    // the colour does not travel along with the opacity.
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(NodesTest, ActionsEndExactlyAndCarryLeftoverTime) {
    Node* n = Node::create();
    layer->addChild(n);
    bool done = false;
    n->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(30, 0)), MoveBy::create(0.3f, Vec2(0, 30)),
                                  CallFunc::create([&] { done = true; })));
    // 0.25 s steps: the second move starts with 0.2 s already carried over.
    step(0.25f);
    // One step covers 0.25 of the first move's 0.3 s, so x = 30 * 0.25 / 0.3 = 25.
    EXPECT_NEAR(n->getPositionX(), 25, 1e-4);
    step(0.25f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30);
    // After 0.5 s the first move has used 0.3 s and the remaining 0.2 s go to the second: 30 * 0.2
    // / 0.3 = 20. Had the leftover been dropped at the boundary, y would still be 0 here.
    EXPECT_NEAR(n->getPositionY(), 20, 1e-4);
    step(0.25f);
    // The total of 0.75 s is past the 0.6 s both moves need. The position must stop exactly on the
    // end value, and the instant callback at the end of the sequence runs in this same step.
    EXPECT_EQ(n->getPosition(), Vec2(30, 30));
    EXPECT_TRUE(done);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    // An eased slide ends on its target value.
    n->setPosition(0, 0);
    // This easing swings beyond both ends on its way, so the exact comparison checks that the last
    // update lands on the target and not on a value of the curve near it.
    n->runAction(EaseBackInOut::create(MoveTo::create(0.5f, Vec2(100, 284))));
    advance(0.5);
    EXPECT_EQ(n->getPosition(), Vec2(100, 284));
}

TEST_F(NodesTest, ConcurrentRelativeMovesAddUpAndCountsAreReadable) {
    Node* n = Node::create();
    layer->addChild(n);
    n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    n->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    n->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    EXPECT_EQ(n->getNumberOfRunningActions(), 3u);
    for (int i = 0; i < 4; ++i) step(0.25f);
    // Both moves drive the same position at once. Each must add its own change to what it finds;
    // if one wrote start plus offset, it would wipe out the other's share.
    EXPECT_EQ(n->getPosition(), Vec2(100, 50));
    // The two moves have finished and been dropped; the endless rotation is the one left.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    int timer = 0;
    // An interval of zero fires once per step, which lets the counter tell how many steps the
    // timer lived through.
    n->schedule([&](float) { ++timer; }, 0.0f, "t");
    n->stopAllActions();  // silent, and leaves the timers
    step();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(timer, 1);
    n->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    n->unscheduleAllCallbacks();  // and the reverse
    step(0.5f);
    EXPECT_EQ(timer, 1);
    // The move survives unscheduling: half of its 10 units are added to the 100 reached before,
    // which gives 105.
    EXPECT_FLOAT_EQ(n->getPositionX(), 105);
}

TEST_F(NodesTest, ActionsWaitForTheNodeToRunAndStopByTag) {
    Node* n = Node::create();
    Action* fade = FadeOut::create(0.5f);
    fade->setTag(3);
    // The action is given to a node that is not on stage. It is kept but its clock stands still,
    // so the step of the full 0.5 s below uses up none of it.
    n->runAction(fade);
    step(0.5f);
    EXPECT_EQ(n->getOpacity(), 255) << "not running yet";
    layer->addChild(n);
    step(0.25f);
    // The fade counts from when the node began to run: 0.25 of 0.5 s leaves half of 255, about
    // 128, with a tolerance of one for rounding.
    EXPECT_NEAR(n->getOpacity(), 128, 1);
    n->stopActionByTag(3);
    step(0.5f);
    // Stopping freezes the opacity where it was; it neither jumps to the end of the fade nor
    // returns to 255.
    EXPECT_NEAR(n->getOpacity(), 128, 1);
}

TEST_F(NodesTest, NodeMayRemoveItselfFromItsOwnActionAndRepeatCounts) {
    Node* n = Node::create();
    layer->addChild(n);
    int after = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                  CallFunc::create([&] { ++after; })));
    advance(0.5);
    // From here on the test looks at the layer and its own counter and leaves n alone, since the
    // layer no longer holds it.
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(after, 0) << "the rest of the timeline stops with the node";

    Node* m = Node::create();
    layer->addChild(m);
    int calls = 0;
    m->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })), 3));
    // Eight steps of 0.25 s would allow eight rounds of the inner sequence, so a count of 3 shows
    // that the repeat stops by itself.
    for (int i = 0; i < 8; ++i) step(0.25f);
    EXPECT_EQ(calls, 3);

    Node* blink = Node::create();
    layer->addChild(blink);
    blink->runAction(Blink::create(1.0f, 2));
    // Stops half-way through the blinking first, so that the visible state checked below is that
    // of the finished action and not of one that ran in a single leap.
    step(0.5f);
    advance(0.5);
    EXPECT_TRUE(blink->isVisible()) << "blink restores the visibility";
}

TEST_F(NodesTest, SpritesTakeTheirSizeFromThePictureOrFrame) {
    Sprite* s = Sprite::create("test_box.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(100, 50));  // 200 x 100 pixels at scale 2
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_TRUE(hasLog("texture not found => missing.png"));

    // The frame name is unknown until its sheet is loaded. The same call succeeds two lines
    // further down, so the order of these steps is part of the test.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("test_button.png"), nullptr);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("test_sheet.plist"));
    Sprite* f = Sprite::createWithSpriteFrameName("test_button.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getContentSize(), Size(60, 30));
    Scale9Sprite* nine = Scale9Sprite::createWithSpriteFrameName("test_icon.png");
    ASSERT_NE(nine, nullptr);
    nine->setContentSize(Size(300, 120));
    // A nine-part sprite takes the size it is given instead of keeping that of its frame.
    EXPECT_EQ(nine->getContentSize(), Size(300, 120));
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("test_sheet.plist");
    // Removing by the sheet's file name takes out the frames that sheet brought in, so looking one
    // up gives null again.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("test_icon.png"), nullptr);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("missing.plist"));

    Sprite* plain = Sprite::create();
    // A sprite without a picture has no size of its own; the rect supplies it.
    plain->setTextureRect(Rect(0, 0, 320, 568));
    EXPECT_EQ(plain->getContentSize(), Size(320, 568));
}

TEST_F(NodesTest, LabelMetricsAndLettersByCharacterIndex) {
    Label* l = Label::createWithSystemFont("ab", "HiraKakuProN-W6", 20);
    // The metrics used here are fixed: a Latin letter is half the font size wide and a line is one
    // font size high, so "ab" at 20 measures 2 * 10 by 20.
    EXPECT_EQ(l->getContentSize(), Size(20, 20));
    l->setString("a\xe3\x81\x82\nb");  // a, あ, line break, b
    // The wide character counts a full 20, so the first line is 10 + 20 = 30 wide; two lines make
    // 40 in height. The widest line sets the width.
    EXPECT_EQ(l->getContentSize(), Size(30, 40));
    // Counts characters, not bytes: the string takes six bytes, as the second character needs
    // three in UTF-8. The line break has index 2 of its own, so b is letter 3 and index 4 is past
    // the end.
    EXPECT_EQ(l->getStringLength(), 4);
    ASSERT_NE(l->getLetter(3), nullptr);
    EXPECT_EQ(l->getLetter(4), nullptr);
    l->getLetter(1)->setColor(Color3B::RED);
    EXPECT_EQ(l->getLetter(1)->getColor(), Color3B::RED);
    EXPECT_EQ(l->getLetter(0)->getColor(), Color3B::WHITE);
    l->setMaxLineWidth(20);
    l->setString("abcdef");
    // A limit of 20 fits two letters of 10, so six letters wrap into three lines of 20, 60 in
    // height.
    EXPECT_EQ(l->getStringNumLines(), 3);
    EXPECT_EQ(l->getContentSize(), Size(20, 60));

    EXPECT_EQ(Label::createWithTTF(TTFConfig("fonts/none.ttf", 20), "x"), nullptr);
    Label* ttf = Label::createWithTTF(TTFConfig("fonts/RuzeroVarad.ttf", 20), "x");
    ASSERT_NE(ttf, nullptr);
    // The two getters are separate: the 20 from the font configuration shows up as the rendering
    // size and leaves the system font size alone.
    EXPECT_EQ(ttf->getSystemFontSize(), 12);
    EXPECT_EQ(ttf->getRenderingFontSize(), 20);
}

TEST_F(NodesTest, TouchGoesFrontMostFirstAndSwallowingHidesIt) {
    std::vector<std::string> log;
    Node* back = target(Rect(0, 0, 100, 100), 0, &log, "back", false);
    target(Rect(0, 0, 100, 100), 0, &log, "later", false);
    target(Rect(0, 0, 100, 100), 5, &log, "front", false);
    target(Rect(0, 0, 50, 50), 0, &log, "child", false, back);
    tap(Vec2(10, 10));
    // Touches follow the reverse of the drawing order. The highest z comes first; among equals the
    // node added later is in front. A child is in front of its parent but still behind the
    // parent's later sibling, so "child" sits between "later" and "back".
    EXPECT_EQ(log, (std::vector<std::string>{"front", "later", "child", "back"}));

    log.clear();
    Node* top = target(Rect(0, 0, 100, 100), 10, &log, "swallower", true);
    // A second listener on the same node still sees the touch.
    auto* second = EventListenerTouchOneByOne::create();
    second->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("same-node");
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(second, top);
    tap(Vec2(10, 10));
    // Swallowing hides the touch from listeners of other nodes behind, so none of the four earlier
    // targets is reached.
    EXPECT_EQ(log, (std::vector<std::string>{"swallower", "same-node"}));

    // Silent while not running; gone with cleanup.
    log.clear();
    top->removeFromParentAndCleanup(false);
    tap(Vec2(10, 10));
    // With the swallower off stage the touch falls to the next in front, the target at z 5. Had
    // its listener still been served, the log would start with "swallower".
    EXPECT_EQ(log.front(), "front");
}

// The query of where a touch would land agrees with a real touch, honours swallowing and the
// menus' own hit test, and sends nothing.
TEST_F(NodesTest, ListenersAtNamesWhatATouchWouldReachWithoutSendingIt) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> log;
    target(Rect(0, 0, 320, 568), 0, &log, "screen", false);
    int fired = 0;
    auto* left = MenuItemSprite::create(Sprite::create(), nullptr, [&](Ref*) { ++fired; });
    // The item's sprite has no picture, so the touch area has to be set by hand.
    left->setContentSize(Size(40, 40));
    left->setPosition(Vec2(-100, 0));
    Menu* menu = Menu::create(left, nullptr);
    layer->addChild(menu, 1);
    // The item lies 100 to the left of the menu's origin, which is at (160, 284) here, so its
    // centre is at x = 60. With a width of 40 it ends at x = 80, well short of 200.
    const Vec2 onItem(60, 284), beside(200, 284);
    EXPECT_EQ(menu->itemAt(onItem), left);
    EXPECT_EQ(menu->itemAt(beside), nullptr);

    // The menu claims only on its item, and swallows: the screen below is not reached there.
    auto reached = events->listenersAt(onItem);
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(reached[0]->getAssociatedNode(), menu);
    reached = events->listenersAt(beside);
    // The menu declines this point, which leaves the full-screen target as the single listener
    // reached.
    ASSERT_EQ(reached.size(), 1u);
    EXPECT_EQ(log, std::vector<std::string>{}) << "a query calls no onTouchBegan";
    EXPECT_FALSE(left->isSelected());
    // A real tap at the queried point must end where the query said it would.
    tap(onItem);
    EXPECT_EQ(fired, 1);

    // A swallowing layer above that claims every touch hides both.
    Node* cover = Node::create();
    layer->addChild(cover, 5);
    auto* blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // The cover has no size, and its handler claims without looking at the position, so it takes
    // touches anywhere.
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    events->addEventListenerWithSceneGraphPriority(blocker, cover);
    reached = events->listenersAt(onItem);
    ASSERT_EQ(reached.size(), 1u);
    // The blocker gives no claimsAt, so the query counts it as claiming the point; as it swallows,
    // the menu behind it is left out.
    EXPECT_EQ(reached[0], blocker);
    tap(onItem);
    EXPECT_EQ(fired, 1);

    // A listener that says where it claims is asked; one that declines lets the touch through.
    blocker->claimsAt = [](const Vec2& p) { return p.x > 150; };
    // At x = 60 the condition fails and the blocker is passed over, so the menu is first; at x =
    // 200 it holds and the blocker is first again.
    EXPECT_EQ(events->listenersAt(onItem).front()->getAssociatedNode(), menu);
    EXPECT_EQ(events->listenersAt(beside).front(), blocker);
}

TEST_F(NodesTest, NodeRemovedInsideItsTouchCallbackIsSafe) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 100));
    layer->addChild(n);
    int ended = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    // The removal takes away the listener whose handler is running at that moment. The dispatcher
    // has to get through the rest of this touch without relying on n still being in the tree.
    l->onTouchEnded = [&, n](Touch*, Event*) {
        ++ended;
        n->removeFromParent();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    tap(Vec2(10, 10));
    // A step between the taps lets the removal settle, so that the second tap shows whether
    // anything still routes touches to n.
    step();
    tap(Vec2(10, 10));
    EXPECT_EQ(ended, 1);
}

TEST_F(NodesTest, MenuFiresOnlyVisibleEnabledItemsOnRelease) {
    int fired = 0;
    Sprite* normal = Sprite::create("test_box.png");
    Sprite* pressed = Sprite::create("test_box.png");
    pressed->setColor(Color3B(100, 100, 100));
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, [&](Ref*) { ++fired; });
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(Vec2(160, 284));
    Node* holder = Node::create();
    holder->addChild(menu);
    layer->addChild(holder);
    Vec2 at(160, 284);

    touchDown(at);
    // A press swaps the two pictures by visibility, and sliding off the item swaps them back; both
    // are children of the same item.
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    touchMove(Vec2(5, 5));  // slide off: no longer pressed
    EXPECT_FALSE(pressed->isVisible());
    touchUp(Vec2(5, 5));
    EXPECT_EQ(fired, 0);

    tap(at);
    EXPECT_EQ(fired, 1);
    // Each of the three obstacles is undone before the next is set, so every tap meets exactly one
    // of them: a disabled item, a hidden item, a hidden ancestor. The single check after them
    // covers all three.
    item->setEnabled(false);
    tap(at);
    item->setEnabled(true);
    item->setVisible(false);
    tap(at);
    item->setVisible(true);
    holder->setVisible(false);  // a hidden ancestor
    tap(at);
    EXPECT_EQ(fired, 1);
    holder->setVisible(true);
    // Hidden while pressed.
    touchDown(at);
    // The press was accepted while the item was visible, so its state has to be looked at again on
    // release.
    item->setVisible(false);
    touchUp(at);
    EXPECT_EQ(fired, 1);
}

TEST_F(NodesTest, MenusLayOutItemsWithPadding) {
    auto item = [] { return MenuItemSprite::create(Sprite::create("test_box.png"), nullptr, nullptr); };
    MenuItem* a = item();
    MenuItem* b = item();
    Menu* menu = Menu::create(a, b, nullptr);
    menu->alignItemsHorizontallyWithPadding(10);
    // The row is 100 + 10 + 100 = 210 wide and centred on the menu, so it starts at -105 and the
    // first item's middle is at -105 + 50 = -55.
    EXPECT_EQ(a->getPosition(), Vec2(-55, 0));
    EXPECT_EQ(b->getPosition(), Vec2(55, 0));
    menu->alignItemsVerticallyWithPadding(10);
    // The column is 50 + 10 + 50 = 110 high. The first item goes on top, with its middle at 55 -
    // 25 = 30.
    EXPECT_EQ(a->getPosition(), Vec2(0, 30));
    EXPECT_EQ(b->getPosition(), Vec2(0, -30));
}

TEST_F(NodesTest, BackKeyReachesRunningListenersOnly) {
    int backs = 0;
    auto* k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode code, Event*) {
        if (code == KeyCode::KEY_BACK) ++backs;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(k, layer);
    backKey();
    EXPECT_EQ(backs, 1);
    // The listener hangs on the layer, so taking the layer off stage must silence it without any
    // call to the dispatcher.
    layer->removeFromParent();
    backKey();
    EXPECT_EQ(backs, 1);
}

TEST(ValueTest, CopiesAreDeep) {
    ValueMap inner{{"a", Value(1)}};
    Value original(inner);
    Value copy = original;
    // Changes an existing key and adds a new one through the copy. If the two values shared one
    // map, the original would show 2 for "a" and a size of 2.
    copy.asValueMap()["a"] = Value(2);
    copy.asValueMap()["b"] = Value("x");
    EXPECT_EQ(original.asValueMap().at("a").asInt(), 1);
    EXPECT_EQ(original.asValueMap().size(), 1u);
    Value assigned;
    // Goes through assignment to an existing value, a different path from the copy construction
    // above; the comparison looks at the contents of the maps.
    assigned = original;
    EXPECT_EQ(assigned, original);
}

TEST_F(NodesTest, CardFlipTurnsAboutTheVerticalAxis) {
    Sprite* card = Sprite::create("test_box.png");
    layer->addChild(card);
    card->runAction(Sequence::create(RotateBy::createAroundY(0.25f, 90), CallFunc::create([card] {
                                         card->setRotationY(-90);
                                     }),
                                     RotateTo::createAroundY(0.25f, 0), nullptr));
    step(0.25f);
    // The first turn reaches 90 and the callback runs in the same step, so the angle already reads
    // -90. Both angles are edge-on with zero width, which keeps the jump out of sight; the second
    // turn then starts from -90 and opens the card to 0.
    EXPECT_FLOAT_EQ(card->getRotationY(), -90);
    EXPECT_NEAR(card->getBoundingBox().size.width, 0, 1e-3);
    step(0.25f);
    EXPECT_FLOAT_EQ(card->getRotationY(), 0);
    EXPECT_FLOAT_EQ(card->getBoundingBox().size.width, 100);
}

TEST_F(NodesTest, FixedPriorityAndAvailabilityAndTouchHistory) {
    std::vector<std::string> log;
    target(Rect(0, 0, 100, 100), 0, &log, "graph", false);
    EventDispatcher* ed = Director::getInstance()->getEventDispatcher();
    // These listeners log and then decline, so the touch goes on to the next and one tap shows the
    // whole order.
    auto fixed = [&](int priority, const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&log, name](Touch*, Event*) {
            log.push_back(name);
            return false;
        };
        ed->addEventListenerWithFixedPriority(l, priority);
    };
    fixed(5, "after");
    fixed(-5, "first");
    fixed(-1, "second");
    tap(Vec2(10, 10));
    // Negative priorities come before the scene graph and positive ones after it, in rising order:
    // -5, -1, the graph's target, 5.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "graph", "after"}));

    // A listener without its began handler is refused.
    size_t before = ed->listenerCount();
    ed->addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne::create(), layer);
    // The refusal leaves the count unchanged, so no half-built listener remains to be called by a
    // later touch.
    EXPECT_EQ(ed->listenerCount(), before);
    EXPECT_TRUE(hasLog("Invalid EventListener!"));

    // A touch carries where it started and where it was last.
    Vec2 start, previous, location;
    Node* pad = Node::create();
    pad->setContentSize(Size(320, 568));
    layer->addChild(pad, 100);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        location = t->getLocation();
    };
    ed->addEventListenerWithSceneGraphPriority(l, pad);
    touchDown(Vec2(10, 10));
    touchMove(Vec2(20, 10));
    touchUp(Vec2(30, 10));
    EXPECT_EQ(start, Vec2(10, 10));
    // The previous location is that of the move just before the release, not the start of the
    // touch; with a single move between them the three values all differ.
    EXPECT_EQ(previous, Vec2(20, 10));
    EXPECT_EQ(location, Vec2(30, 10));
}

namespace {
// A node whose exit step removes a sibling (a panel taking its blocker with it).
class TakesSiblingAlong : public Node {
public:
    static TakesSiblingAlong* create(Node* sibling) {
        auto* n = new TakesSiblingAlong();
        n->init();
        // A plain pointer that holds no reference; the test's parent node is what keeps the
        // sibling in place.
        n->sibling_ = sibling;
        n->autorelease();
        return n;
    }
    void onExit() override {
        Node::onExit();
        // Runs while the parent is in the middle of taking this node out, so the parent's child
        // list changes under its hands. The pointer is cleared afterwards, so a second exit does
        // nothing more.
        if (sibling_) sibling_->removeFromParent();
        sibling_ = nullptr;
    }
    Node* sibling_ = nullptr;
};
}  // namespace

TEST_F(NodesTest, RemovalThatRemovesASiblingOnExitDetachesTheRightChildren) {
    for (bool all : {false, true}) {
        Node* parent = Node::create();
        layer->addChild(parent);
        Node* first = Node::create();
        // Placed before the leaver on purpose. When it goes, the leaver slides from index 1 to 0
        // and the last child from 2 to 1, so an index looked up before the exit step would now
        // detach the last child by mistake.
        parent->addChild(first, 0, 1);
        Node* leaver = TakesSiblingAlong::create(first);
        parent->addChild(leaver, 0, 2);
        Node* last = Node::create();
        parent->addChild(last, 0, 3);
        // Holds the last child through removeAllChildren, so that its parent can still be read
        // below.
        RefPtr<Node> keepLast(last);
        if (all) parent->removeAllChildren();
        else parent->removeChild(leaver);
        EXPECT_EQ(parent->getChildByTag(1), nullptr) << all;
        EXPECT_EQ(parent->getChildByTag(2), nullptr) << all;
        EXPECT_EQ(parent->getChildByTag(3) != nullptr, !all) << all;
        EXPECT_EQ(last->getParent() != nullptr, !all) << all;
        // Removing the leaver takes its sibling along and leaves one child of three; removing all
        // leaves none.
        EXPECT_EQ(parent->getChildrenCount(), all ? 0u : 1u) << all;
    }
}

// The release decides: a press released off the item (with no move in between) does not fire,
// and an item removed from its menu while pressed is let go safely.
TEST_F(NodesTest, MenuReleaseOffTheItemOrAfterItsRemovalDoesNotFire) {
    int fired = 0;
    auto makeItem = [&] {
        return MenuItemSprite::create(Sprite::create("test_box.png"), Sprite::create("test_box.png"),
                                      [&](Ref*) { ++fired; });
    };
    MenuItemSprite* item = makeItem();
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(Vec2(160, 284));
    layer->addChild(menu);
    const Vec2 at(160, 284);

    touchDown(at);
    touchUp(Vec2(5, 5));
    EXPECT_EQ(fired, 0);

    touchDown(at);
    menu->removeChild(item);  // freed while pressed
    // Lets the removed item be released before the finger goes up, so the release finds a menu
    // whose pressed item is gone.
    step();
    touchUp(at);
    EXPECT_EQ(fired, 0);

    MenuItemSprite* again = makeItem();
    menu->addChild(again);
    touchDown(at);
    // The same case by the other way of removal, which must let go of the pressed item as well.
    menu->removeAllChildren();
    step();
    touchUp(at);
    EXPECT_EQ(fired, 0);
    menu->addChild(makeItem());
    tap(at);
    // The two interrupted presses left nothing behind: the menu accepts a new item and fires it
    // exactly once.
    EXPECT_EQ(fired, 1);
}

// A damaged picture whose header gives a size beyond the format's limit is refused.
TEST_F(NodesTest, PictureWithAnOutOfRangeSizeIsRefused) {
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I', 'H', 'D', 'R', 0xff, 0xff, 0xff, 0xf0, 0x80, 0, 0, 1};
    const std::string path = writablePath() + "huge.png";
    // Binary mode matters because the header contains line-break bytes, which text mode may change
    // on some platforms.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(header, 1, sizeof header, f);
    // Closing writes out the buffered bytes; without it the sprite could find an empty file.
    std::fclose(f);
    // A refused picture shows up the same way as a missing one, as a null sprite, so callers have
    // one case to check.
    EXPECT_EQ(Sprite::create(path), nullptr);
}
