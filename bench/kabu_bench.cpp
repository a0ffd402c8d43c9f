// Kabu deals stepped frame by frame against an idle kabu screen in one run: each deal from the
// stake to the result popup (one deal's line 2 card drawn through 40 repeats first), nine deals
// a visit. Reports the deals' mean step over the idle screen's (target at most 1.5) and the worst
// step of the deals.
// Then a double-up run the same way: eight games won on high, each card followed by the screen's
// capture at 640 x 1136, and the run taken. Reports its mean step over the idle screen's (target
// at most 1.5) and its worst step (the capture's), also as a share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <random>

#include "BenchEngine.h"
#include "data/AppSettings.h"
#include "data/RandSource.h"
#include "data/Util.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Transition.h"
#include "kabu/KabuRules.h"
#include "kabu/KabuScene.h"
#include "shell/Popup.h"

using namespace engine;

namespace {

Director* director() { return Director::getInstance(); }

struct Timing {
    double total = 0;
    double worst = 0;
    long frames = 0;
};

void frame(Timing* timing = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    director()->step(1.0f / 60);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!timing) return;
    timing->total += seconds;
    timing->worst = std::max(timing->worst, seconds);
    ++timing->frames;
}
void frames(double seconds, Timing* timing = nullptr) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) frame(timing);
}
void tapNode(Node* node) {
    if (!node) return;
    const Vec2 p = node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    director()->getEventDispatcher()->touchBegan(0, p);
    director()->getEventDispatcher()->touchEnded(0, p);
}
MenuItem* itemTagged(Node* from, int tag) {
    if (!from) return nullptr;
    for (Node* c : from->getChildren()) {
        if (auto* item = dynamic_cast<MenuItem*>(c); item && c->getTag() == tag) return item;
        if (MenuItem* found = itemTagged(c, tag)) return found;
    }
    return nullptr;
}
KabuScene* kabu() {
    Scene* running = director()->getRunningScene();
    if (!running || dynamic_cast<TransitionScene*>(running) || running->getChildren().empty()) return nullptr;
    return dynamic_cast<KabuScene*>(running->getChildren().front());
}
Node* panel() {
    Node* table = kabu() ? kabu()->table() : nullptr;
    auto* popup = table ? dynamic_cast<Popup*>(table->getChildByTag(KabuScene::kTagPopup)) : nullptr;
    return popup ? popup->panel() : nullptr;
}

// Random draws from a seeded twister, with values queued ahead of it answered first.
std::mt19937 twister(7);
std::deque<int> queued;
int draw(int lo, int hi) {
    if (!queued.empty()) {
        const int v = queued.front();
        queued.pop_front();
        return std::clamp(v, lo, hi);
    }
    return std::uniform_int_distribution<int>(lo, hi)(twister);
}

void setUpEngine() {
    setUpBenchEngine("kabu");
    AppSettings::set(AppSettings::kGameServerUrl, "http://127.0.0.1:9");
    Util::init_db();
    if (Util::getUserNo() == 0) Util::initUserStatus(7, "bench", "bench");
    for (const char* t : {"tutorial1", "tutorial15", "tutorial16", "tutorial18", "tutorial20", "tutorial22",
                          "tutorial28", "tutorial37", "tutorial43", "tutorial50"})
        Util::setUserDefaultInt(t, 1);
    Util::setLevel(6);
    UserDefault::getInstance()->setIntegerForKey("last_scratch_day", Util::getDateInteger(0));
    UserDefault::getInstance()->setIntegerForKey("last_lime_check_day", Util::getDateInteger(0));
    UserDefault::getInstance()->setIntegerForKey("episode_count", 1);
    UserDefault::getInstance()->flush();
    RandSource::set(&draw);
}

// A new visit on floor 2, its bet popup open.
bool openTable() {
    director()->replaceScene(KabuScene::createScene());
    frame();
    tapNode(itemTagged(kabu() ? kabu()->table()->getChildByTag(KabuScene::kTagFloorMenu + 2) : nullptr,
                       KabuScene::kTagFloorButton));
    frames(3.0);
    return panel() != nullptr;
}

// One deal from the stake to the result popup, then a new stake; true when it got there.
bool playDeal(Timing* timing, bool repeats) {
    tapNode(itemTagged(panel(), KabuScene::kTagStake1));
    if (repeats) {
        // Line 1 takes the 3 of suit 1; line 2 meets it 40 times and takes it on the 41st try.
        queued.assign({3, 1});
        for (int i = 0; i < 41; ++i) queued.insert(queued.end(), {3, 1});
    }
    frames(2.5, timing);
    if (!kabu() || kabu()->gameState() != 2) return false;
    tapNode(kabu()->table()->getChildByTag(KabuScene::kTagLine1Card + 1));
    if (Node* start = kabu()->table()->getChildByTag(KabuScene::kTagStart))
        if (!start->getChildren().empty()) tapNode(start->getChildren().front());
    frames(0.6, timing);
    tapNode(itemTagged(kabu()->table()->getChildByTag(KabuScene::kTagActions), KabuScene::kTagStand));
    frames(7.0, timing);
    if (MenuItem* take = itemTagged(panel(), KabuScene::kTagTake)) {
        tapNode(take);
        frames(1.2, timing);
    }
    MenuItem* again = itemTagged(panel(), KabuScene::kTagNewStake);
    if (!again) return false;
    tapNode(again);
    frames(1.2, timing);
    return panel() != nullptr;
}

// The idle screen: a new kabu screen waiting on its floor choice, timed for an iteration's share
// of the busy frames.
void stepIdle(const Timing& busy, const benchmark::State& state, Timing* idle) {
    director()->replaceScene(KabuScene::createScene());
    frames(3.0);
    for (long i = 0; i < busy.frames / std::max<long>(1, static_cast<long>(state.iterations())); ++i) frame(idle);
}

// "<name>_over_idle", the two means and the busy frames' worst step.
void report(benchmark::State& state, const std::string& name, const Timing& busy, const Timing& idle) {
    const double busyMean = busy.frames ? busy.total / busy.frames : 0;
    const double idleMean = idle.frames ? idle.total / idle.frames : 0;
    state.counters[name + "_over_idle"] = idleMean > 0 ? busyMean / idleMean : 0;
    state.counters[name + "_mean_us"] = busyMean * 1e6;
    state.counters["idle_mean_us"] = idleMean * 1e6;
    state.counters["worst_step_us"] = busy.worst * 1e6;
}

void BM_KabuDealsAgainstIdle(benchmark::State& state) {
    setUpEngine();
    Timing deals, idle;
    long failed = 0;
    // A first visit outside the timing: the sheets, fonts and effects load once.
    Util::setMoney(1000000);
    if (openTable())
        for (int deal = 0; deal < 9; ++deal) playDeal(nullptr, deal == 4);
    for (auto _ : state) {
        Util::setMoney(1000000);
        if (!openTable()) {
            ++failed;
            continue;
        }
        for (int deal = 0; deal < 9; ++deal)
            if (!playDeal(&deals, deal == 4)) ++failed;
        stepIdle(deals, state, &idle);
    }
    report(state, "deal", deals, idle);
    state.counters["failed_deals"] = static_cast<double>(failed);
    RandSource::set(nullptr);
}

// One game of a run: base 5, then a right 8 (through the tilt's redraws) for high, and the next
// game from the offer; the last game's amount is taken. True when the offer or the result came.
bool playDoubleUpGame(Timing* timing, int count, bool last) {
    frames(2.0, timing);
    if (!kabu() || kabu()->gameState() != 5) return false;
    int redraws = 0;
    while (KabuRules::redrawsRightGuess(2, count, redraws)) ++redraws;
    queued.assign(static_cast<size_t>(redraws + 1), 8);
    queued.push_back(2);
    Node* high = kabu()->table()->getChildByTag(KabuScene::kTagHigh);
    if (!high || high->getChildren().empty()) return false;
    tapNode(high->getChildren().front());
    frames(2.0, timing);
    MenuItem* next = itemTagged(panel(), last ? KabuScene::kTagTake : KabuScene::kTagDoubleUp);
    if (!next) return false;
    queued.assign({5, 1});
    tapNode(next);
    frames(0.6, timing);
    return true;
}

void BM_KabuDoubleUpRunAgainstIdle(benchmark::State& state) {
    setUpEngine();
    Util::setUserDefaultInt("tutorial39", 1);
    constexpr int kGames = 8;
    Timing run, idle;
    long failed = 0;
    auto playRun = [&](Timing* timing) {
        Util::setMoney(1000000);
        if (!openTable()) return false;
        queued.assign({5, 1});
        kabu()->showDoubleUpChance(10000);
        for (int count = 1; count <= kGames; ++count)
            if (!playDoubleUpGame(timing, count, count == kGames)) return false;
        return true;
    };
    playRun(nullptr);  // the sheets, fonts, effects and the first capture outside the timing
    for (auto _ : state) {
        if (!playRun(&run)) ++failed;
        stepIdle(run, state, &idle);
    }
    report(state, "run", run, idle);
    state.counters["worst_share_of_frame"] = run.worst / (1.0 / 60);
    state.counters["failed_runs"] = static_cast<double>(failed);
    RandSource::set(nullptr);
}

}  // namespace

BENCHMARK(BM_KabuDealsAgainstIdle)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KabuDoubleUpRunAgainstIdle)->Unit(benchmark::kMillisecond)->Iterations(3);
