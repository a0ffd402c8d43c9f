// Stopping several actions at once outside the frame's action pass (a tap handler, a teardown):
// every one of them stops, none is skipped or read after it was freed.
#include "EngineTest.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

using namespace engine;

namespace {

class ActionRemovalTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Scene* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        runScene(scene);
    }

    Node* nodeWithActions(int count, int tag = 0) {
        Node* n = Node::create();
        layer->addChild(n);
        for (int i = 0; i < count; ++i) {
            Action* a = RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0)));
            a->setTag(tag);
            n->runAction(a);
        }
        return n;
    }

    Layer* layer = nullptr;
};

TEST_F(ActionRemovalTest, StoppingManyActionsOutsideTheStepStopsEveryOne) {
    Node* a = nodeWithActions(4);
    Node* b = nodeWithActions(3, 7);
    Node* c = nodeWithActions(3);
    step();
    a->stopAllActions();
    b->stopAllActionsByTag(7);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 3u);
    c->retain();
    c->removeFromParentAndCleanup(true);  // cleanup stops them too
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
    c->release();

    Node* d = nodeWithActions(5);
    Director::getInstance()->getActionManager()->removeAllActions();
    EXPECT_EQ(d->getNumberOfRunningActions(), 0u);
}

}  // namespace
