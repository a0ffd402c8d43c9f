// One game week played headless from the room: seven paid actions, the header's end of the week,
// repayment day with a cash payment, the result screen's dialogue and level popup, and the room of
// the next week. Reports the wall time of a week and the store operations it made (opens of a main
// database file, through a counting wrapper of SQLite's default file system installed only while
// this benchmark runs), with the files it rewrote (the settings file is the only one a week
// writes) and their fsyncs. The history upload goes to a closed local port and fails at once.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <string>

#include "BenchEngine.h"
#include "ResidentSize.h"
#include "SaveFileCounter.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "home/RoomScene.h"
#include "home/ZolvatResultScene.h"

using namespace engine;

namespace {

Director* director() { return Director::getInstance(); }
void frame() { director()->step(1.0f / 60); }
void frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) frame();
}
void tapAt(const Vec2& p) {
    director()->getEventDispatcher()->touchBegan(0, p);
    director()->getEventDispatcher()->touchEnded(0, p);
}
void tapNode(Node* node) {
    if (node) tapAt(node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)));
}
template <class T>
T* screen() {
    Scene* running = director()->getRunningScene();
    if (!running || dynamic_cast<TransitionScene*>(running) || running->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(running->getChildren().front());
}
// Frames until the condition holds (at most the given game time).
bool until(const std::function<bool()>& condition, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (condition()) return true;
        frame();
    }
    return condition();
}
Node* firstMenuItem(Node* panel, int menuTag) {
    Node* menu = panel ? panel->getChildByTag(menuTag) : nullptr;
    return menu && !menu->getChildren().empty() ? menu->getChildren().front() : nullptr;
}

void setUpEngine() {
    setUpBenchEngine("home");
    for (const char* sheet : {"bars.plist", "layers.plist", "room.plist"})
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    AppSettings::set(AppSettings::kGameServerUrl, "http://127.0.0.1:9");

    Util::init_db();
    if (Util::getUserNo() == 0) Util::initUserStatus(7, "bench", "bench");
    for (const char* t : {"tutorial1", "tutorial15", "tutorial16", "tutorial20", "tutorial22", "tutorial28",
                          "tutorial33", "tutorial36", "tutorial46", "tutorial47"})
        Util::setUserDefaultInt(t, 1);
    Util::setLevelCount(4, 1);
    UserDefault::getInstance()->setIntegerForKey("last_scratch_day", Util::getDateInteger(0));
    UserDefault::getInstance()->setIntegerForKey("last_lime_check_day", Util::getDateInteger(0));
    UserDefault::getInstance()->flush();
}

// One week at level 3 with money for the instalment; true when it reached the next week's room.
bool playWeek() {
    Util::setLevel(3);
    Util::setMoney(60000);
    Util::setActionCount(0);
    director()->replaceScene(RoomScene::createScene());
    frame();
    for (int i = 0; i < 7; ++i) Util::doAction();
    // The next room's header ends the week and fades into repayment day.
    director()->replaceScene(RoomScene::createScene());
    frame();
    if (!until([] { return screen<RoomScene>() && screen<RoomScene>()->isRepaymentDay(); }, 10)) return false;
    RoomScene* day = screen<RoomScene>();
    frames(0.8);
    tapAt(Vec2(300, 200));
    tapAt(Vec2(300, 200));
    frames(0.6);
    Node* bg = day->getChildByTag(RoomScene::kTagBackground);
    Node* modal = bg ? bg->getChildByTag(RoomScene::kTagPopup) : nullptr;
    tapNode(firstMenuItem(modal ? modal->getChildByTag(RoomScene::kTagPanel) : nullptr, RoomScene::kTagPopupMenu));
    if (!until([] { return screen<ZolvatResultScene>() != nullptr; }, 3)) return false;
    ZolvatResultScene* res = screen<ZolvatResultScene>();
    for (int i = 0; i < 4; ++i) {
        frames(0.8);
        tapAt(Vec2(300, 200));
    }
    frames(0.6);
    Node* backdrop = res->getChildByTag(ZolvatResultScene::kTagBackdrop);
    Node* popup = backdrop ? backdrop->getChildByTag(ZolvatResultScene::kTagPopup) : nullptr;
    tapNode(firstMenuItem(popup ? popup->getChildByTag(ZolvatResultScene::kTagPopupPanel) : nullptr,
                          ZolvatResultScene::kTagPopupMenu));
    return until([] { return screen<RoomScene>() && !screen<RoomScene>()->isRepaymentDay(); }, 4) &&
           Util::getLevel() == 4 && Util::getActionCount() == 0;
}

void BM_HomeGameWeek(benchmark::State& state) {
    setUpEngine();
    SaveFileCounter counter;
    long operations = 0;
    long weeks = 0;
    long failed = 0;
    // The settings file's rewrites and their fsyncs (of the file and of its folder).
    long settingsWrites = 0;
    long syncs = 0;
    FileUtils::setWriteStepHook([&](FileUtils::WriteStep s) {
        if (s == FileUtils::WriteStep::Opened) ++settingsWrites;
        if (s == FileUtils::WriteStep::Synced || s == FileUtils::WriteStep::DirSynced) ++syncs;
        return true;
    });
    for (auto _ : state) {
        const long before = SaveFileCounter::opens();
        if (!playWeek()) ++failed;
        operations += SaveFileCounter::opens() - before;
        ++weeks;
    }
    FileUtils::setWriteStepHook(nullptr);
    state.counters["store_ops_per_week"] = benchmark::Counter(static_cast<double>(operations) / weeks);
    state.counters["file_writes_per_week"] = benchmark::Counter(static_cast<double>(settingsWrites) / weeks);
    state.counters["fsyncs_per_week"] = benchmark::Counter(static_cast<double>(syncs) / weeks);
    state.counters["failed_weeks"] = benchmark::Counter(static_cast<double>(failed));
    Director::resetForTests();
    AppSettings::reset();
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_HomeGameWeek)->Unit(benchmark::kMillisecond)->Iterations(10);

// A hundred weeks in a row, for what grows with play: the resident size after weeks 1, 50 and
// 100, and the live engine objects at the end.
void BM_HomeHundredWeeks(benchmark::State& state) {
    setUpEngine();
    long failed = 0;
    for (auto _ : state) {
        for (int week = 1; week <= 100; ++week) {
            if (!playWeek()) ++failed;
            if (week == 1) state.counters["rss_mb_week1"] = residentMb();
            if (week == 50) state.counters["rss_mb_week50"] = residentMb();
            if (week == 100) state.counters["rss_mb_week100"] = residentMb();
        }
    }
    state.counters["live_objects"] = static_cast<double>(Ref::liveCount());
    state.counters["audio_calls"] = static_cast<double>(AudioEngine::getInstance()->calls().size());
    state.counters["message_boxes"] = static_cast<double>(recordedMessageBoxes().size());
    state.counters["java_calls"] = static_cast<double>(JniHelper::recorder().calls().size());
    state.counters["failed_weeks"] = static_cast<double>(failed);
    Director::resetForTests();
    AppSettings::reset();
    engine::setLogSink(nullptr);
}
BENCHMARK(BM_HomeHundredWeeks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
