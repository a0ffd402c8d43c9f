// A ten-deal visit of the cho-han table stepped frame by frame beside an idle screen (the same
// table once its last result popup has settled), in one run: floor 1, the opening stake, a cho
// call as soon as the buttons show, the same stake again after each result. Reports the visit's
// mean frame over the idle screen's (target at most 1.5), its worst frame as a share of a
// 16.7 ms frame, the store operations per deal, and of them the write transactions per deal with
// the mean time of a frame that commits one. A second benchmark plays a fever visit the same way:
// the offer accepted, the video watched, the blossoms, the banner and the side particles that
// every table build adds again while the fever lasts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "BenchScreen.h"
#include "SaveFileCounter.h"
#include "casino/ChouhanScene.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "data/AppPlatform.h"

using namespace engine;

namespace {

constexpr float kFrame = kBenchFrame;
constexpr double kFrameMs = kBenchFrameMs;
using Run = FrameRun;
constexpr int kDeals = 10;

void setUpEngine() {
    setUpBenchPlayer(setUpBenchEngine("chouhan"));
    for (const char* t : {"tutorial1", "tutorial2", "tutorial8", "tutorial9", "tutorial10", "tutorial28",
                          "tutorial42", "tutorial49", "tutorial51"})
        Util::setUserDefaultInt(t, 1);
    for (const char* sheet : {"bars.plist", "layers.plist", "parts4.plist"})
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

// A menu item under the table (by the menu's tag, then the item's), or null.
MenuItem* itemOf(Node* parent, int menuTag, int itemTag) {
    Node* menu = parent ? parent->getChildByTag(menuTag) : nullptr;
    return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(itemTag)) : nullptr;
}
Node* panelOf(Node* table) {
    Node* popup = table ? table->getChildByTag(ChouhanScene::kTagPopup) : nullptr;
    return popup ? popup->getChildByTag(ChouhanScene::kTagPanel) : nullptr;
}

// Floor 1, then ten deals each from the stake to its result popup (cho at once, the same stake
// after each result); false when it did not get through. On a fever day (the week's count at 3,
// a video ready) the offer is accepted, the video reported watched at once, and the deals are
// fever deals. The screen is left running for the idle frames.
bool visit(Run& run, ChouhanScene*& screen, bool feverDay = false) {
    if (feverDay) {
        auto& java = JniHelper::recorder();
        for (const char* method : {"isLoadVideo_Java", "isAdMovieEnd_Java", "isAdMovieReward_Java"})
            java.setAnswer(AppPlatform::kActivityClass, method, JavaValue::ofBool(true));
    }
    Util::setMoney(1000000);
    Util::setActionCount(feverDay ? 3 : 0);
    Scene* scene = ChouhanScene::createScene();
    Director::getInstance()->replaceScene(scene);
    Director::getInstance()->step(kFrame);
    screen = dynamic_cast<ChouhanScene*>(scene->getChildren().front());
    if (!screen) return false;
    if (MenuItem* floor = itemOf(screen->table(), ChouhanScene::kTagFloorMenu + 1, ChouhanScene::kTagFloorItem))
        floor->activate();
    int results = 0;
    bool fever = false, staked = false;
    for (long i = 0; i < 60 * 60 * 3 && results < kDeals; ++i) {
        timedFrame(run, [&] {
            if (feverDay) {
                Node* offer = screen->getChildByTag(ChouhanScene::kTagScreenPopup);
                Node* offerPanel = offer ? offer->getChildByTag(ChouhanScene::kTagPanel) : nullptr;
                if (MenuItem* accept = itemOf(offerPanel, ChouhanScene::kTagButtons, ChouhanScene::kTagAccept))
                    accept->activate();
                fever = fever || screen->feverCount() > 0;
            }
            Node* table = screen->table();
            Node* panel = panelOf(table);
            if ((fever || !feverDay) && !staked && panel) {
                if (MenuItem* ok = itemOf(panel, ChouhanScene::kTagBetMenu, ChouhanScene::kTagOk)) {
                    ok->activate();
                    staked = true;
                }
            }
            if (screen->gameState() == 2) {
                if (MenuItem* cho = itemOf(table, ChouhanScene::kTagCallMenu, ChouhanScene::kCho)) cho->activate();
            }
            if (staked && panel && screen->gameState() == 3) {
                MenuItem* same = itemOf(panel, ChouhanScene::kTagChoices, ChouhanScene::kTagSameStake);
                if (same && same->isEnabled() && panel->getNumberOfRunningActions() == 0) {
                    ++results;
                    if (results < kDeals) same->activate();
                }
            }
        });
    }
    for (int i = 0; i < 120; ++i) timedFrame(run, [] {});  // the last popup and its fireworks
    return (fever || !feverDay) && results == kDeals;
}

void BM_ChouhanVisitBesideIdle(benchmark::State& state) {
    setUpEngine();
    SaveFileCounter counter;
    Run idle, play;
    long failed = 0;
    for (auto _ : state) {
        Run one;
        ChouhanScene* screen = nullptr;
        if (!visit(one, screen)) ++failed;
        play.totalMs += one.totalMs;
        play.frames += one.frames;
        play.opens += one.opens;
        play.worstMs = std::max(play.worstMs, one.worstMs);
        play.writes += one.writes;
        play.writingFrames += one.writingFrames;
        play.writingMs += one.writingMs;
        Run still;
        for (long i = 0; i < one.frames; ++i) timedFrame(still, [] {});
        idle.totalMs += still.totalMs;
        idle.frames += still.frames;
        idle.worstMs = std::max(idle.worstMs, still.worstMs);
        idle.opens += still.opens;
        Director::getInstance()->replaceScene(createSceneWith<Layer>());
        Director::getInstance()->step(kFrame);
    }
    const double visitMean = play.totalMs / std::max(1L, play.frames);
    const double idleMean = idle.totalMs / std::max(1L, idle.frames);
    state.counters["mean_over_idle"] = benchmark::Counter(idleMean > 0 ? visitMean / idleMean : 0);
    state.counters["visit_mean_ms"] = benchmark::Counter(visitMean);
    state.counters["worst_frame_share"] = benchmark::Counter(play.worstMs / kFrameMs);
    state.counters["store_ops_per_deal"] =
        benchmark::Counter(static_cast<double>(play.opens) / (kDeals * static_cast<double>(state.iterations())));
    // The header's 0.5 s poll reads the store on both screens: the idle table over the same time.
    state.counters["idle_store_ops_per_deal"] =
        benchmark::Counter(static_cast<double>(idle.opens) / (kDeals * static_cast<double>(state.iterations())));
    // The stake and a win's payout, each stored at once: the frames that commit them.
    state.counters["store_writes_per_deal"] =
        benchmark::Counter(static_cast<double>(play.writes) / (kDeals * static_cast<double>(state.iterations())));
    state.counters["writing_frame_ms"] = benchmark::Counter(play.writingMs / std::max(1L, play.writingFrames));
    state.counters["failed_visits"] = benchmark::Counter(static_cast<double>(failed));
    Director::resetForTests();
    setLogSink(nullptr);
}
BENCHMARK(BM_ChouhanVisitBesideIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChouhanFeverVisitBesideIdle(benchmark::State& state) {
    setUpEngine();
    Run idle, play;
    long failed = 0;
    for (auto _ : state) {
        Run one;
        ChouhanScene* screen = nullptr;
        if (!visit(one, screen, true)) ++failed;
        play.totalMs += one.totalMs;
        play.frames += one.frames;
        play.worstMs = std::max(play.worstMs, one.worstMs);
        Run still;
        for (long i = 0; i < one.frames; ++i) timedFrame(still, [] {});
        idle.totalMs += still.totalMs;
        idle.frames += still.frames;
        Director::getInstance()->replaceScene(createSceneWith<Layer>());
        Director::getInstance()->step(kFrame);
    }
    const double visitMean = play.totalMs / std::max(1L, play.frames);
    const double idleMean = idle.totalMs / std::max(1L, idle.frames);
    state.counters["mean_over_idle"] = benchmark::Counter(idleMean > 0 ? visitMean / idleMean : 0);
    state.counters["visit_mean_ms"] = benchmark::Counter(visitMean);
    state.counters["worst_frame_share"] = benchmark::Counter(play.worstMs / kFrameMs);
    state.counters["failed_visits"] = benchmark::Counter(static_cast<double>(failed));
    JniHelper::recorder().reset();
    Director::resetForTests();
    setLogSink(nullptr);
}
BENCHMARK(BM_ChouhanFeverVisitBesideIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
