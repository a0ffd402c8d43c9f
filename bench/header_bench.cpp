// A screen with a header bar stepped for 60 s of game time: the time of one frame beside the
// store reads the bar's 0.5 s refresh makes per second. Store reads are counted as the opens of
// a main database file through a counting wrapper of SQLite's default file system, installed
// only while this benchmark runs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <string>

#include "BenchEngine.h"
#include "SaveFileCounter.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "shell/HeaderMenuLayer.h"

using namespace engine;

namespace {

// A fresh engine on the fixture assets with a registered player's save file; the day's checks
// are done so the header builds only the bar.
void setUpEngine() {
    setUpBenchEngine("header");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bars.plist");

    Util::init_db();
    if (Util::getUserNo() == 0) Util::initUserStatus(0, "bench", "bench");
    Util::setMoney(30000);
    Util::setGoldWing(5);
    Util::setActionCount(2);
    Util::setCurrentScene(3);
    UserDefault::getInstance()->setIntegerForKey("last_scratch_day", Util::getDateInteger(0));
    UserDefault::getInstance()->flush();
}

void BM_HeaderScreenSixtySeconds(benchmark::State& state) {
    setUpEngine();
    SaveFileCounter counter;
    const int frames = 60 * 60;
    double stepSeconds = 0;
    long reads = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Scene* scene = Scene::create();
        Layer* screen = Layer::create();
        scene->addChild(screen);
        HeaderMenuLayer* header = HeaderMenuLayer::create();
        header->setMenu();
        screen->addChild(header, 12, 23);
        Director* d = Director::getInstance();
        d->replaceScene(scene);
        d->step(0);
        state.ResumeTiming();

        const long before = SaveFileCounter::opens();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) d->step(1.0f / 60);
        stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reads += SaveFileCounter::opens() - before;
        ++runs;
    }
    state.counters["step_us"] = benchmark::Counter(stepSeconds * 1e6 / (static_cast<double>(runs) * frames));
    state.counters["store_reads_per_s"] = benchmark::Counter(static_cast<double>(reads) / (runs * 60.0));
    Director::resetForTests();
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_HeaderScreenSixtySeconds)->Unit(benchmark::kMillisecond);

}  // namespace
