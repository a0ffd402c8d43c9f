// One frame of a busy screen, and one touch through many listeners.
#include <benchmark/benchmark.h>

#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

using namespace engine;

namespace {
// Needs at least one node when actions or timers are asked for, since both loops take an index
// modulo the node count.
Scene* busyScene(int nodes, int actions, int timers) {
    Director::resetForTests();
    Director* d = Director::getInstance();
    GLView* view = GLView::create("bench");
    d->setOpenGLView(view);
    view->setDesignResolutionSize(320, 568, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    std::vector<Node*> all;
    // Every tenth node hangs on the layer, the others on one of the seven newest nodes: node 9
    // takes 9 % 7 = 2 and goes under node 6. The second modulo keeps the index in range while
    // fewer than seven exist.
    for (int i = 0; i < nodes; ++i) {
        Node* n = Node::create();
        n->setContentSize(Size(10, 10));
        n->setPosition(Vec2(static_cast<float>(i % 320), static_cast<float>(i % 568)));
        (i % 10 == 0 || all.empty() ? static_cast<Node*>(layer) : all[all.size() - 1 - (i % 7 % all.size())])->addChild(n);
        all.push_back(n);
    }
    for (int i = 0; i < actions; ++i)
        all[i % all.size()]->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, Vec2(1, 0)), MoveBy::create(0.5f, Vec2(-1, 0)), nullptr)));
    // Intervals run from 0.1 to 0.5 s, so the timers do not all fire in the same frame.
    for (int i = 0; i < timers; ++i)
        all[(i * 3) % all.size()]->schedule([](float) {}, 0.1f * (1 + i % 5), "t" + std::to_string(i));
    d->runWithScene(scene);
    // A step of no time keeps the new scene's first frame out of the measured loop.
    d->step(0);
    return scene;
}
}  // namespace

static void BM_DirectorStep(benchmark::State& state) {
    busyScene(2000, 500, 200);
    Director* d = Director::getInstance();
    for (auto _ : state) d->step(1.0f / 60);
    Director::resetForTests();
}
BENCHMARK(BM_DirectorStep)->Unit(benchmark::kMicrosecond);

// With 2000 nodes the layer has 200 direct children, so each listener gets a node of its own.
static void BM_TouchThrough200Listeners(benchmark::State& state) {
    Scene* scene = busyScene(2000, 0, 0);
    EventDispatcher* ed = Director::getInstance()->getEventDispatcher();
    Node* layer = scene->getChildren().front();
    for (int i = 0; i < 200; ++i) {
        auto* l = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so it goes on through all 200 listeners.
        l->onTouchBegan = [](Touch*, Event*) { return false; };
        ed->addEventListenerWithSceneGraphPriority(l, layer->getChildren()[static_cast<size_t>(i) % layer->getChildrenCount()]);
    }
    // Each began is paired with an ended, so touch id 0 is free again for the next round.
    for (auto _ : state) {
        ed->touchBegan(0, Vec2(100, 100));
        ed->touchEnded(0, Vec2(100, 100));
    }
    Director::resetForTests();
}
BENCHMARK(BM_TouchThrough200Listeners)->Unit(benchmark::kMicrosecond);
