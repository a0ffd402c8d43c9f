// A sumo bout stepped frame by frame beside an idle screen (the same bout screen once its result
// has settled), in one run: taps at 8 a second
// through the fight, the opponent's pushes, the gauge stopped a second after it shows, the result
// with its fireworks. Reports the bout's mean frame over the idle screen's (target at most 1.5),
// its worst frame as a share of a 16.7 ms frame, and the store operations a second of each (every
// tap and every opponent push reads a tutorial key).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchScreen.h"
#include "SaveFileCounter.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "sumo/SumoBattleScene.h"

using namespace engine;

namespace {

constexpr float kFrame = kBenchFrame;
constexpr double kFrameMs = kBenchFrameMs;
using Run = FrameRun;

void setUpEngine() {
    setUpBenchPlayer(setUpBenchEngine("sumo"));
    for (const char* t : {"tutorial1", "tutorial2", "tutorial3", "tutorial4", "tutorial5", "tutorial6", "tutorial7",
                          "tutorial28", "tutorial31", "tutorial40", "tutorial41"})
        Util::setUserDefaultInt(t, 1);
}

// The same screen once its result has settled: the whole tree, nothing moving.
Run idleScreen(long frames) {
    for (int i = 0; i < 180; ++i) Director::getInstance()->step(kFrame);
    Run run;
    for (long i = 0; i < frames; ++i) timedFrame(run, [] {});
    return run;
}

// A race-1 bout from the bet to its result popup and fireworks; false when it did not get there.
bool bout(Run& run) {
    Util::setMoney(50000);
    Util::setSumoPlayCount(1);  // a loss shows its result, not the share offer
    // A bout leaves first: its sheets go as it leaves, after the next screen has loaded them.
    Director::getInstance()->replaceScene(createSceneWith<Layer>());
    Director::getInstance()->step(kFrame);
    HandOver::setSumoBet(5, 1, 10);
    Scene* scene = SumoBattleScene::createScene();
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->step(kFrame);
    auto* b = dynamic_cast<SumoBattleScene*>(scene->getChildren().front());
    if (!b) return false;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    long gaugeFrames = 0;
    for (long i = 0; i < 60 * 60 && b->getBattleState() != SumoBattleScene::kStateResult; ++i) {
        timedFrame(run, [&] {
            if (b->getBattleState() == SumoBattleScene::kStateFight && i % 8 == 0) {
                events->touchBegan(0, Vec2(160, 150));
                events->touchEnded(0, Vec2(160, 150));
            }
            if (b->getBattleState() == SumoBattleScene::kStateLastCorner && ++gaugeFrames == 60) {
                Node* menu = b->ring()->getChildByTag(SumoBattleScene::kTagStopMenu);
                if (auto* stop = menu ? menu->getChildByTag<MenuItem*>(SumoBattleScene::kTagStopButton) : nullptr)
                    stop->activate();
            }
        });
    }
    for (int i = 0; i < 120; ++i) timedFrame(run, [] {});  // the popup and the fireworks
    return b->getBattleState() == SumoBattleScene::kStateResult;
}

void BM_SumoBoutBesideIdle(benchmark::State& state) {
    setUpEngine();
    SaveFileCounter counter;
    Run idle, fight;
    long failed = 0;
    for (auto _ : state) {
        Run one;
        if (!bout(one)) ++failed;
        fight.totalMs += one.totalMs;
        fight.frames += one.frames;
        fight.opens += one.opens;
        fight.worstMs = std::max(fight.worstMs, one.worstMs);
        const Run still = idleScreen(one.frames);
        idle.totalMs += still.totalMs;
        idle.frames += still.frames;
        idle.opens += still.opens;
        idle.worstMs = std::max(idle.worstMs, still.worstMs);
    }
    const double boutMean = fight.totalMs / std::max(1L, fight.frames);
    const double idleMean = idle.totalMs / std::max(1L, idle.frames);
    const double seconds = [](const Run& r) { return std::max(1L, r.frames) / 60.0; }(fight);
    state.counters["mean_over_idle"] = benchmark::Counter(idleMean > 0 ? boutMean / idleMean : 0);
    state.counters["bout_mean_ms"] = benchmark::Counter(boutMean);
    state.counters["worst_frame_share"] = benchmark::Counter(fight.worstMs / kFrameMs);
    state.counters["bout_store_ops_per_s"] = benchmark::Counter(fight.opens / seconds);
    state.counters["idle_store_ops_per_s"] = benchmark::Counter(idle.opens / (std::max(1L, idle.frames) / 60.0));
    state.counters["failed_bouts"] = benchmark::Counter(static_cast<double>(failed));
    Director::resetForTests();
    setLogSink(nullptr);
}
BENCHMARK(BM_SumoBoutBesideIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
