// A club visit stepped frame by frame beside an idle screen in the same run: the hostess's talk,
// a liked present with its cut-in and particles, the thanks with its screen capture, and, after
// the level-up, the send-off's fades and pan. Reports the visit's mean frame over the idle
// screen's (target: at most 1.5) and the visit's worst frame. The present report goes to a
// closed local port and fails at once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "BenchEngine.h"
#include "club/KyabaFloorScene.h"
#include "data/AppSettings.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "shell/HeaderMenuLayer.h"

using namespace engine;

namespace {

Director* director() { return Director::getInstance(); }

// Frame times in seconds of wall time.
struct Frames {
    std::vector<double> times;
    void step(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const auto start = std::chrono::steady_clock::now();
            director()->step(1.0f / 60);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    double mean() const {
        double sum = 0;
        for (double t : times) sum += t;
        return times.empty() ? 0 : sum / static_cast<double>(times.size());
    }
    // The mean without the single worst frame (one heavy frame, such as the thanks' capture).
    double meanButWorst() const {
        if (times.size() < 2) return mean();
        return (mean() * static_cast<double>(times.size()) - worst()) / static_cast<double>(times.size() - 1);
    }
    double worst() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
};

void tapNode(Node* node) {
    if (!node) return;
    const Vec2 p = node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    director()->getEventDispatcher()->touchBegan(0, p);
    director()->getEventDispatcher()->touchEnded(0, p);
}

Node* findTagged(Node* from, int tag) {
    if (!from) return nullptr;
    for (Node* c : from->getChildren()) {
        if (c->getTag() == tag) return c;
        if (Node* found = findTagged(c, tag)) return found;
    }
    return nullptr;
}

void setUpEngine() {
    const std::string dir = setUpBenchEngine("kyaba_floor");
    for (const char* sheet : {"bars.plist", "layers.plist", "room.plist", "kyabafloor.plist"})
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    AppSettings::set(AppSettings::kGameServerUrl, "http://127.0.0.1:9");
    FileUtils* files = FileUtils::getInstance();
    files->createDirectory(dir + "assets");
    files->writeDataToFile(files->getDataFromFile(std::string(VELMI_FIXTURE_ASSETS) + "/data.db"), dir + "assets/data.db");
    Util::init_db();
    if (Util::getUserNo() == 0) Util::initUserStatus(7, "bench", "bench");
    for (int step : {1, 10, 11, 12, 14, 15, 16, 20, 22, 26, 27, 28, 33, 36, 38, 46, 47}) Util::setTutorialDone(step);
    UserDefault::getInstance()->setIntegerForKey("last_scratch_day", Util::getDateInteger(0));
    UserDefault::getInstance()->setIntegerForKey("last_lime_check_day", Util::getDateInteger(0));
    UserDefault::getInstance()->flush();
    Util::initKyabaData(1);
}

// One visit of hostess 1: talk, her first favourite (five hearts, a level-up from rate 95), the
// thanks, then the send-off to its screen.
void playVisit(Frames& frames) {
    Util::setLevel(3);
    Util::setMoney(100000);
    Util::setActionCount(0);
    Util::setKyabaManzokuRate(1, 95);
    HandOver::setKyabaNo(1);
    director()->replaceScene(KyabaFloorScene::createScene());
    frames.step(9.0);  // the walk in, the welcome and a talk turn
    auto* floor = static_cast<KyabaFloorScene*>(director()->getRunningScene()->getChildren().front());
    Node* presents = floor->floor()->getChildByTag(KyabaFloorScene::kTagPresentsMenu);
    tapNode(presents ? presents->getChildByTag(KyabaFloorScene::kTagButton) : nullptr);
    frames.step(0.6);
    tapNode(findTagged(floor->floor()->getChildByTag(KyabaFloorScene::kTagPopup), KyabaFloorScene::kTagGoodsBase + 1));
    frames.step(0.6);
    tapNode(findTagged(floor->floor()->getChildByTag(KyabaFloorScene::kTagConfirm), KyabaFloorScene::kTagGiveButton));
    frames.step(8.0);  // the cut-in, the thanks and the reward message
    if (Node* info = floor->floor()->getChildByTag(KyabaFloorScene::kTagPopup))
        tapNode(findTagged(info, KyabaFloorScene::kTagCloseButton));
    frames.step(0.6);
    floor->onReturn();
    frames.step(10.0);  // both fades, the pan and the send-off screen
}

void playIdle(Frames& frames) {
    Scene* scene = Scene::create();
    Layer* screen = Layer::create();
    scene->addChild(screen);
    if (HeaderMenuLayer* header = HeaderMenuLayer::create()) {
        header->setMenu();
        screen->addChild(header, 22, 5);
    }
    director()->replaceScene(scene);
    frames.step(20.0);
}

void BM_KyabaFloorVisitBesideIdle(benchmark::State& state) {
    setUpEngine();
    double ratio = 0, ratioButWorst = 0, worst = 0;
    for (auto _ : state) {
        Frames visit, idle;
        playIdle(idle);
        playVisit(visit);
        ratio = idle.mean() > 0 ? visit.mean() / idle.mean() : 0;
        ratioButWorst = idle.mean() > 0 ? visit.meanButWorst() / idle.mean() : 0;
        worst = std::max(worst, visit.worst());
    }
    state.counters["visit_over_idle"] = ratio;
    state.counters["visit_over_idle_but_worst"] = ratioButWorst;
    state.counters["worst_step_us"] = worst * 1e6;
    Director::resetForTests();
}
BENCHMARK(BM_KyabaFloorVisitBesideIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
