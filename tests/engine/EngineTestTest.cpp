// The harness's own rules: teardown fails a test that leaves engine objects alive.
#include <gtest/gtest-spi.h>

#include "EngineTest.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"

using namespace engine;

class LeakCheckTest : public EngineTest {};

TEST_F(LeakCheckTest, AnObjectStillAliveFailsTheTest) {
    Node* kept = Node::create();
    kept->retain();  // and no owner lets it go
    step(0);         // the autorelease pool drains: one reference is left
    EXPECT_NONFATAL_FAILURE(expectNoLeaks(), "leaked 1 engine object(s)");
    kept->release();
    expectNoLeaks();
}

TEST_F(LeakCheckTest, ObjectsTheEngineStillOwnsAreNotLeaks) {
    // The running scene and a node still waiting in the autorelease pool are let go by teardown
    // before it counts: the test passes.
    runScene(Scene::create());
    Node::create();
    EXPECT_GT(Ref::liveCount(), liveAtStart());
}
