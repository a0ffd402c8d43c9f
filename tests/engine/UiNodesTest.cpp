/*
 * Drives an edit box, a scroll view, particle systems and frame animations inside a running scene,
 * with simulated taps, swipes and time steps standing in for a user and a clock. The fixture loads
 * the sprite sheet before a test body runs, because tests create sprites and frames by name, and
 * then supplies a layer in a running scene. Nodes join that layer before input or time is applied,
 * and the checks read the resulting state back from the nodes, the layer or the recorded
 * callbacks.
 */
#include "engine/action/Animation.h"
#include "engine/app/Director.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/ParticleSystem.h"
#include "engine/node/Scale9Sprite.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "harness/EngineTest.h"

using namespace engine;

namespace {
// Puts the callbacks into one list in order of arrival, so a test can compare the sequence and the
// text of several editing sessions at once.
struct Recorder : EditBoxDelegate {
    std::vector<std::string> events;
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& t) override { events.push_back("changed:" + t); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
};
}  // namespace

class UiNodesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fatal failure here leaves SetUp early and gtest then skips the test body, so no test
        // goes on to use the null layer.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("svc_sheet.plist"));
        layer = runLayerScene();
        scene = Director::getInstance()->getRunningScene();
    }
    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

// The loading screen's nickname box: 210 x 30, nine-slice frame, placeholder, 20 characters.
TEST_F(UiNodesTest, EditBoxAsTheNicknameBoxUsesIt) {
    auto* box = EditBox::create(Size(210, 30), Scale9Sprite::createWithSpriteFrameName("svc_input.png"));
    ASSERT_NE(box, nullptr);
    // A box cannot be made without a background; create answers with null.
    EXPECT_EQ(EditBox::create(Size(10, 10), nullptr), nullptr);
    box->setPosition(Vec2(160, 284));
    box->setPlaceHolder("\xE3\x81\xAA\xE3\x81\xBE\xE3\x81\x88");
    box->setPlaceholderFontSize(20);
    box->setFontSize(20);
    box->setFontColor(Color3B(0, 0, 0));
    box->setMaxLength(20);
    box->setReturnType(EditBox::KeyboardReturnType::DONE);
    box->setInputMode(EditBox::InputMode::SINGLE_LINE);
    Recorder rec;
    box->setDelegate(&rec);
    layer->addChild(box, 3, 9);

    EXPECT_EQ(box->getBackground()->getContentSize().width, 210);
    EXPECT_EQ(box->getBackground()->getContentSize().height, 30);
    EXPECT_TRUE(box->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(box->getTextLabel()->isVisible());
    EXPECT_EQ(box->getPlaceholderLabel()->getRenderingFontSize(), 20);
    EXPECT_EQ(box->getReturnType(), EditBox::KeyboardReturnType::DONE);

    // Tapping the box opens the keyboard; typing goes through the limit and the single line.
    tap(box);
    EXPECT_TRUE(box->isEditing());
    std::string longName;
    for (int i = 0; i < 25; ++i) longName += "\xE3\x81\x82";  // 25 three-byte characters
    box->typeText("ab\ncd");
    EXPECT_STREQ(box->getText(), "abcd");
    box->typeText(longName);
    // The limit counts characters, not bytes: 20 x 3 = 60. It also shows that typing replaces the
    // old text, since appending to abcd would leave room for 16 characters and give 4 + 16 x 3 =
    // 52 bytes.
    EXPECT_EQ(std::string(box->getText()).size(), 60u);  // 20 characters
    EXPECT_EQ(box->getTextLabel()->getTextColor().r, 0);
    EXPECT_TRUE(box->getTextLabel()->isVisible());
    EXPECT_FALSE(box->getPlaceholderLabel()->isVisible());
    // The tap supplied the first begin, so the first typeText adds only changed, end and return,
    // while the second opens a session of its own. The changed event comes once per call and
    // carries the filtered text, not the raw input.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"begin", "changed:abcd", "end", "return", "begin",
                                                    "changed:" + std::string(box->getText()), "end", "return"}));

    // Code sets text as it is; a tap outside does not open the keyboard.
    box->setText("  spaced  ");
    EXPECT_STREQ(box->getText(), "  spaced  ");
    tap(Vec2(10, 10));
    EXPECT_FALSE(box->isEditing());
    // Numbers only for a numeric box.
    box->setInputMode(EditBox::InputMode::NUMERIC);
    // Letters are dropped and digits keep their order; the result again replaces what the box
    // held.
    box->typeText("1a2b3");
    EXPECT_STREQ(box->getText(), "123");
}

TEST_F(UiNodesTest, ScrollViewStartsAtTopNoBounceClipped) {
    Node* container = Node::create();
    // The vertical offset is the container's lower edge measured from the view's lower edge. With
    // the tops aligned it is 300 - 500 = -200, and at the very bottom it is 0, so drags move it
    // within -200..0.
    container->setContentSize(Size(200, 500));
    auto* view = ScrollView::create(Size(200, 300), container);
    view->setDirection(ScrollView::Direction::VERTICAL);
    view->setBounceable(false);
    view->setPosition(Vec2(60, 100));  // the view covers world y 100..400
    layer->addChild(view);
    // Two bars mark the ends of the content. At offset -200 the top one covers view y 280..300,
    // inside the view, and the bottom one -200..-180, outside it.
    Sprite* top = Sprite::create();
    top->setTextureRect(Rect(0, 0, 200, 20));
    top->setPosition(Vec2(100, 490));
    Sprite* bottom = Sprite::create();
    bottom->setTextureRect(Rect(0, 0, 200, 20));
    bottom->setPosition(Vec2(100, 10));
    container->addChild(top);
    container->addChild(bottom);

    // The container's top meets the view's top.
    EXPECT_EQ(view->getContentOffset().y, -200);
    EXPECT_TRUE(view->isNodeVisible(top));
    EXPECT_FALSE(view->isNodeVisible(bottom));
    EXPECT_TRUE(view->isClippingToBounds());

    // Dragging up by 120 scrolls 120; further drags stop at the bottom, no overshoot.
    swipe(Vec2(160, 200), Vec2(160, 320), 4);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -80);
    // This drag of 240 would take the offset from -80 to 160, so it is held at 0.
    swipe(Vec2(160, 150), Vec2(160, 390), 4);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);
    EXPECT_TRUE(view->isNodeVisible(bottom));
    advance(1.0);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);  // nothing springs back
    // The other limit: 290 downwards from 0 would give -290, which is held at -200.
    swipe(Vec2(160, 390), Vec2(160, 100), 4);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -200);
    // A drag that starts outside the view does nothing; horizontal motion is ignored.
    swipe(Vec2(160, 450), Vec2(100, 550), 4);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -200);
    EXPECT_FLOAT_EQ(view->getContentOffset().x, 0);

    // A container shorter than the view stays at the top.
    container->setContentSize(Size(200, 100));
    // The same sum now gives 300 - 100 = 200. Content that fits has this single resting place, so
    // the drag of 100 below must not move it.
    view->scrollToTop();
    EXPECT_EQ(view->getContentOffset().y, 200);
    swipe(Vec2(160, 300), Vec2(160, 200), 4);
    EXPECT_EQ(view->getContentOffset().y, 200);
}

TEST_F(UiNodesTest, ParticleDurationAndAutoRemoval) {
    auto* burst = ParticleSystemQuad::create("svc_burst.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.5f);
    EXPECT_EQ(burst->getTotalParticles(), 50);
    burst->setAutoRemoveOnFinish(true);
    layer->addChild(burst);
    auto* forever = ParticleSystem::create("svc_forever.plist");
    layer->addChild(forever);
    // Plays the same file as burst, so the automatic removal is the only difference between the
    // two when their ends are compared.
    auto* kept = ParticleSystem::create("svc_burst.plist");  // no auto-removal
    layer->addChild(kept);

    advance(0.45);
    EXPECT_TRUE(burst->isActive());
    advance(0.1);
    EXPECT_FALSE(burst->isActive());  // emission over after 0.5 s
    EXPECT_EQ(burst->getParent(), layer);  // the last particles still live (0.3 + 0.1 s)
    // Brings the total to 1.0 s, past the 0.5 s of emission plus at most 0.4 s of particle life.
    // Two of the three children must remain: forever and kept.
    advance(0.45);
    EXPECT_EQ(layer->getChildrenCount(), 2u);  // burst removed itself
    EXPECT_EQ(kept->getParticleCount(), 0);
    EXPECT_EQ(kept->getParent(), layer);
    advance(10);
    EXPECT_TRUE(forever->isActive());

    EXPECT_EQ(ParticleSystem::create("missing.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("svc_sheet.plist"), nullptr);  // a plist, but not a particle list
    EXPECT_TRUE(hasLogContaining("particle file unreadable"));
}

TEST_F(UiNodesTest, FrameAnimationSteps) {
    Animation* anim = Animation::create();
    for (const char* f : {"svc_walk1.png", "svc_walk2.png", "svc_walk3.png"}) ASSERT_TRUE(anim->addSpriteFrameWithName(f));
    // An unknown name is refused and adds no frame, which the duration below confirms: 3 frames x
    // 0.1 s = 0.3 s.
    EXPECT_FALSE(anim->addSpriteFrameWithName("nope.png"));
    anim->setDelayPerUnit(0.1f);
    anim->setLoops(2);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    AnimationCache::getInstance()->addAnimation(anim, "walk");
    ASSERT_EQ(AnimationCache::getInstance()->getAnimation("walk"), anim);

    Sprite* s = Sprite::createWithSpriteFrameName("svc_input.png");
    layer->addChild(s);
    auto* animate = Animate::create(AnimationCache::getInstance()->getAnimation("walk"));
    // The animation's own duration covers one pass; the action multiplies in the loops, 0.3 x 2 =
    // 0.6 s.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    s->runAction(animate);
    EXPECT_EQ(s->getImageName(), "svc_walk1.png");  // shown at once
    std::vector<std::string> shown;
    // The first frame is already showing, so the first step leads to the second one. The sixth
    // step reaches 0.6 s and ends the action, and the seventh shows that the last frame stays.
    for (int i = 0; i < 7; ++i) {
        step(0.1f);
        shown.push_back(s->getImageName());
    }
    // A new frame every 0.1 s of game time, two loops, ending on the last frame.
    EXPECT_EQ(shown, (std::vector<std::string>{"svc_walk2.png", "svc_walk3.png", "svc_walk1.png", "svc_walk2.png",
                                               "svc_walk3.png", "svc_walk3.png", "svc_walk3.png"}));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);

    // Restoring the original frame at the end; a reversed animation runs backwards.
    anim->setRestoreOriginalFrame(true);
    // The frame to restore is the one showing when the action starts, so it must be set before
    // runAction; otherwise the sprite would return to svc_walk3.png, left over from the run above.
    s->setSpriteFrame("svc_input.png");
    s->runAction(Animate::create(anim));
    // At 0.25 s the third frame is up; the next advance makes 0.65 s, past the 0.6 s end, where
    // the restore happens.
    advance(0.25);
    EXPECT_EQ(s->getImageName(), "svc_walk3.png");
    advance(0.4);
    EXPECT_EQ(s->getImageName(), "svc_input.png");
    anim->setRestoreOriginalFrame(false);
    // Reversed, the order is walk3, walk2, walk1, so the last frame appears at once and walk2
    // follows after 0.1 s.
    s->runAction(static_cast<Animate*>(Animate::create(anim)->reverse()));
    EXPECT_EQ(s->getImageName(), "svc_walk3.png");
    advance(0.1);
    EXPECT_EQ(s->getImageName(), "svc_walk2.png");
    AnimationCache::getInstance()->removeAnimation("walk");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
    // The cache is a singleton that outlives the test, so it is destroyed here to keep its state
    // from reaching later tests.
    AnimationCache::destroyInstance();
}
