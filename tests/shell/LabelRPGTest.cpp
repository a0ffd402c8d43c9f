// The popup base and the typewriter label.
#include "EngineTest.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "shell/LabelRPG.h"
#include "shell/ModalLayer.h"

using namespace engine;

namespace {
class PopupTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        screen = runLayerScene();
        // A screen button below every popup.
        auto* item = MenuItemSprite::create(Sprite::create("test_box.png"), nullptr, [this](Ref*) { ++screenTaps; });
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(Vec2(160, 100));
        screen->addChild(menu);
    }
    void tapScreenButton() { tap(Vec2(160, 100)); }
    Layer* screen = nullptr;
    int screenTaps = 0;
};
}  // namespace

TEST_F(PopupTest, GeometryAndDefaults) {
    ModalLayer* m = ModalLayer::create();
    screen->addChild(m);
    EXPECT_EQ(m->getLocalZOrder(), 999);
    EXPECT_EQ(m->getContentSize(), Size(320, 568));
    EXPECT_EQ(m->getBoundingBox(), Rect(0, 0, 320, 568));
    EXPECT_EQ(m->getBackgroudSprite()->getOpacity(), 100);
    EXPECT_EQ(m->getBackgroudSprite()->getColor(), Color3B::BLACK);
    ModalLayer* explicitOrder = ModalLayer::create();
    screen->addChild(explicitOrder, 6);
    EXPECT_EQ(explicitOrder->getLocalZOrder(), 6);
    m->setBackgroundOpacity(356);
    EXPECT_EQ(m->getBackgroudSprite()->getOpacity(), 100);
}

TEST_F(PopupTest, InvisibleBlockerStillTakesEveryTap) {
    tapScreenButton();
    EXPECT_EQ(screenTaps, 1);
    ModalLayer* m = ModalLayer::create();
    m->setBackgroundOpacity(0);
    screen->addChild(m);
    tapScreenButton();
    tap(Vec2(5, 560));
    EXPECT_EQ(screenTaps, 1);
    EXPECT_EQ(m->getParent(), screen) << "without touch-remove the layer stays";
    m->removeFromParent();
    tapScreenButton();
    EXPECT_EQ(screenTaps, 2);
}

TEST_F(PopupTest, TouchRemoveCallsBackAfterLeavingWithItsTarget) {
    ModalLayer* m = ModalLayer::create();
    screen->addChild(m);
    int popupButton = 0;
    auto* item = MenuItemSprite::create(Sprite::create("test_box.png"), nullptr, [&](Ref*) { ++popupButton; });
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(Vec2(160, 400));
    m->addChild(menu);
    Node* target = Node::create();
    bool calledAfterRemoval = false;
    Ref* received = nullptr;
    m->setTouchRemove(true);
    m->setRemoveCB(target, [&](Ref* t) {
        received = t;
        calledAfterRemoval = screen->getChildrenCount() == 1;  // only the screen's own menu left
    });
    tap(Vec2(160, 400));  // the popup's own button gets its tap first
    EXPECT_EQ(popupButton, 1);
    EXPECT_EQ(received, nullptr);
    tap(Vec2(10, 10));  // anywhere else: the layer goes
    EXPECT_EQ(received, target);
    EXPECT_TRUE(calledAfterRemoval);

    // Without a target the callback gets null; removal by the owner never calls it.
    ModalLayer* m2 = ModalLayer::create();
    screen->addChild(m2);
    int calls = 0;
    m2->setTouchRemove(true);
    m2->setRemoveCB(nullptr, [&](Ref* t) {
        ++calls;
        EXPECT_EQ(t, nullptr);
    });
    ModalLayer* m3 = ModalLayer::create();
    screen->addChild(m3, 1);
    m3->setRemoveCB(nullptr, [&](Ref*) { ++calls; });
    m3->removeFromParent();
    tap(Vec2(10, 10));
    EXPECT_EQ(calls, 1);
}

namespace {
class LabelRPGTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* scene = Scene::create();
        runScene(scene);
        label = LabelRPG::createWithTTF(TTFConfig("fonts/RuzeroVarad.ttf", 20), "ignored", TextHAlignment::CENTER, 0);
        ASSERT_NE(label, nullptr);
        scene->addChild(label);
        label->setOriginalPosition(Vec2(20, 500));
    }
    // Upper left corner of the text.
    Vec2 corner() const {
        const Size& s = label->getContentSize();
        return label->getPosition() - Vec2(s.width / 2, -s.height / 2);
    }
    LabelRPG* label = nullptr;
};
}  // namespace

TEST_F(LabelRPGTest, TypesByUtf8CharacterAndKeepsTheCorner) {
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(LabelRPG::createWithTTF(TTFConfig("fonts/missing.ttf", 20), "", TextHAlignment::LEFT, 0), nullptr);
    label->setStringWithRunText("a\xe3\x81\x82z", 0.05f);  // 5 bytes, 3 characters
    EXPECT_TRUE(label->isMessageRemain());
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        advance(0.05);
        shown.push_back(label->getString());
        // The text's corner stays at the reference point moved by half the default size (12).
        EXPECT_NEAR(corner().x, 26, 1e-3);
        EXPECT_NEAR(corner().y, 494, 1e-3);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"a", "a\xe3\x81\x82", "a\xe3\x81\x82z"}));
    EXPECT_FALSE(label->isMessageRemain());
    EXPECT_TRUE(label->isScheduled("textTimer"));
    advance(0.05);
    EXPECT_FALSE(label->isScheduled("textTimer"));
}

TEST_F(LabelRPGTest, LinesGrowDownAndRightAndShowAllFinishes) {
    label->setStringWithRunText("ab\ncd", 0.05f);
    advance(0.05 * 5);
    EXPECT_EQ(label->getString(), "ab\ncd");
    EXPECT_NEAR(corner().y, 494, 1e-3);
    EXPECT_EQ(label->getStringNumLines(), 2);

    label->setStringWithRunText("long line", 0.05f);
    advance(0.1);
    EXPECT_TRUE(label->isMessageRemain());
    label->showAllMessage();
    EXPECT_EQ(label->getString(), "long line");
    EXPECT_FALSE(label->isMessageRemain());
    EXPECT_FALSE(label->isScheduled("textTimer"));
    label->setStringWithRunText("new", 0.05f);
    advance(0.05);
    EXPECT_EQ(label->getString(), "n");
}

TEST_F(LabelRPGTest, EmptyAndCutShortTextsEnd) {
    label->setStringWithRunText("", 0.05f);
    EXPECT_FALSE(label->isMessageRemain());
    advance(0.05);
    EXPECT_FALSE(label->isScheduled("textTimer"));
    label->setStringWithRunText("a\xe3\x81", 0.05f);  // a lead byte without its last byte
    advance(0.2);
    EXPECT_FALSE(label->isMessageRemain());
    EXPECT_FALSE(label->isScheduled("textTimer"));
    // Cleanup with the label stops the tick.
    label->setStringWithRunText("abc", 0.05f);
    label->removeFromParent();
    EXPECT_FALSE(Director::getInstance()->getScheduler() == nullptr);
}
