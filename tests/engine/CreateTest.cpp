// The shared two-phase factories: a failed init frees the object, a scene holds the new layer.
#include "EngineTest.h"
#include "engine/app/Create.h"
#include "engine/base/Ref.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

using namespace engine;

namespace {
// A layer that keeps its constructor protected, as the game's screens do.
class ProbeLayer : public Layer {
public:
    // Static because init() runs inside createNode, before a test has a pointer on which it could
    // set a flag.
    static bool initResult;
    static ProbeLayer* create() { return createNode<ProbeLayer>(); }
    bool init() override { return Layer::init() && initResult; }

protected:
    ProbeLayer() = default;
    // createNode builds the object through the protected constructor, so it has to be a friend.
    template <class U> friend U* engine::createNode();
};
bool ProbeLayer::initResult = true;

class CreateTest : public EngineTest {
protected:
    void TearDown() override {
        // The flag outlives a test; without this reset a failing init would spill over into the
        // next one.
        ProbeLayer::initResult = true;
        EngineTest::TearDown();
    }
};

TEST_F(CreateTest, CreateNodeAutoreleasesOnSuccessAndFreesOnFailedInit) {
    ProbeLayer* layer = ProbeLayer::create();
    ASSERT_NE(layer, nullptr);
    // This one reference belongs to the pool, so a caller that wants to keep the layer has to
    // retain it.
    EXPECT_EQ(layer->getReferenceCount(), 1u);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(layer));

    ProbeLayer::initResult = false;
    const long before = Ref::liveCount();
    EXPECT_EQ(ProbeLayer::create(), nullptr);
    // No step has run in between, so the failed layer was freed at once and not by a pool drain.
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(CreateTest, CreateSceneWithHoldsTheLayerOrStaysEmpty) {
    Scene* scene = createSceneWith<ProbeLayer>();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<ProbeLayer*>(scene->getChildren().front()), nullptr);

    ProbeLayer::initResult = false;
    Scene* empty = createSceneWith<ProbeLayer>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}
}  // namespace
