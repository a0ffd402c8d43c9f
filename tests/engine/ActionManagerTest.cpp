// Stopping several actions at once outside the frame's action pass (a tap handler, a teardown):
// every one of them stops, none is skipped or read after it was freed.
#include "EngineTest.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

using namespace engine;

namespace {

class ActionRemovalTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runLayerScene();
    }

    // The layer owns the new node, so the returned pointer is only borrowed. All of its actions
    // carry the same tag, which lets one stop by tag reach them all.
    Node* nodeWithActions(int count, int tag = 0) {
        Node* n = Node::create();
        layer->addChild(n);
        for (int i = 0; i < count; ++i) {
            // A repeat-forever never ends by itself, so a running count that falls to 0 can only
            // come from a removal.
            Action* a = RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0)));
            a->setTag(tag);
            n->runAction(a);
        }
        return n;
    }

    Layer* layer = nullptr;
};

// Node c keeps its 3 actions while a is stopped as a whole and b by tag, which shows that a stop
// touches only its own node.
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
    // Removing c drops the layer's reference; this one keeps the node alive for the count read
    // afterwards.
    c->retain();
    c->removeFromParentAndCleanup(true);  // cleanup stops them too
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
    c->release();

    Node* d = nodeWithActions(5);
    Director::getInstance()->getActionManager()->removeAllActions();
    EXPECT_EQ(d->getNumberOfRunningActions(), 0u);
}

// A callback that stops its node's actions stops the rest of its own timeline too, however deeply
// it is nested: stopping is silent.
TEST_F(ActionRemovalTest, StoppingFromInsideACallbackSilencesTheRestOfTheTimeline) {
    using Make = std::function<Action*(Node*, int*)>;
    // The stop comes from inside the timeline being stopped, so the manager has to drop an action
    // it is in the middle of stepping.
    auto stopper = [](Node* n) { return CallFunc::create([n] { n->stopAllActions(); }); };
    auto after = [](int* calls) { return CallFunc::create([calls] { ++*calls; }); };
    const std::vector<std::pair<const char*, Make>> cases = {
        {"sequence of instants", [&](Node* n, int* c) { return Sequence::create(stopper(n), after(c)); }},
        {"after a delay", [&](Node* n, int* c) {
             return Sequence::create(DelayTime::create(0.1f), stopper(n), after(c), DelayTime::create(0.1f));
         }},
        {"nested sequence", [&](Node* n, int* c) {
             return Sequence::create(Sequence::create(DelayTime::create(0.1f), stopper(n), after(c)), after(c));
         }},
        {"repeat", [&](Node* n, int* c) {
             return Repeat::create(Sequence::create(stopper(n), after(c)), 3);
         }},
        {"spawn", [&](Node* n, int* c) { return Spawn::create(stopper(n), after(c)); }},
        {"eased sequence in a repeat-forever", [&](Node* n, int* c) {
             // One round takes 0.2 s, so a stop that failed would let about five rounds count
             // within the second below, and the running count would stay at 1.
             return RepeatForever::create(EaseSineInOut::create(
                 Sequence::create(DelayTime::create(0.1f), stopper(n), after(c), DelayTime::create(0.1f))));
         }},
    };
    for (const auto& [name, make] : cases) {
        Node* n = Node::create();
        layer->addChild(n);
        // The callbacks write here through a pointer, so the timeline has to be over before this
        // iteration ends.
        int calls = 0;
        n->runAction(make(n, &calls));
        // Longer than any finite timeline above, so a callback that survived the stop has had its
        // turn by now.
        advance(1.0);
        EXPECT_EQ(calls, 0) << name;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << name;
    }
}

}  // namespace
