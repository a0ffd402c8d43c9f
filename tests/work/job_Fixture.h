#pragma once
// The work and options screens on a fresh engine: save tables in a real app.db with a player row
// (user number 42, level 1, 50,000 in money, 2 gold wings), the test data.db as the asset
// update's copy with one job per level (job n is level n's, 30 minutes), the bar and layer
// sheets, a loopback server that answers the time check with the device clock (shifted at will)
// and a fixed day. The header's daily checks start quiet and the tutorial steps are done.
#include <sqlite3.h>

#include <ctime>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "harness/HttpTestServer.h"
#include "work/WorkScene.h"

class JobTest : public EngineTest {
protected:
    static constexpr int64_t kNoon = 1768046400;  // 2026-01-10 12:00:00 UTC
    static constexpr int kToday = 20260110;

    void SetUp() override {
        EngineTest::SetUp();
        setNow(kNoon);
        engine::AudioEngine::destroyInstance();
        engine::clearRecordedMessageBoxes();
        engine::JniHelper::recorder().reset();
        ASSERT_TRUE(server.start());
        serverAhead(0);
        AppSettings::set(AppSettings::kGameServerUrl, server.baseUrl());
        AppSettings::set(AppSettings::kAppNetworkUrl, server.baseUrl());
        copyDataDb();
        std::string jobs = "DELETE FROM work_data;";
        for (int level = 1; level <= 10; ++level)
            jobs += "INSERT INTO work_data VALUES(" + std::to_string(level) + ", 'Job" + std::to_string(level) + "', " +
                    std::to_string(level) + ", 30, 1);";
        exec(jobs + "INSERT INTO item_data VALUES(5, 'Headband', 'Doubles the pay');");
        Util::init_rand();
        Util::init_db();
        Util::initUserStatus(42, "work-uuid", "work");
        Util::setMoney(50000);
        Util::setLevel(1);
        Util::setActionCount(0);
        Util::setGoldWing(2);
        setKey("last_scratch_day", kToday);
        setKey("last_lime_check_day", kToday);
        for (const char* t : {"tutorial1", "tutorial15", "tutorial16", "tutorial19", "tutorial20", "tutorial22",
                              "tutorial28", "tutorial30", "tutorial33"})
            Util::setUserDefaultInt(t, 1);
        auto* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"bars.plist", "layers.plist"})
            ASSERT_TRUE(frames->addSpriteFramesWithFile(sheet)) << sheet;
        Util::setCurrentScene(8);
        settle();  // the data layer's own exchanges after registration
    }

    void TearDown() override {
        pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }, 5.0);
        server.stop();
        AppSettings::reset();
        engine::JniHelper::recorder().reset();
        engine::AudioEngine::destroyInstance();
        EngineTest::TearDown();
    }

    void copyDataDb() {
        auto* files = engine::FileUtils::getInstance();
        std::vector<unsigned char> bytes = files->getDataFromFile(std::string(VELMI_FIXTURE_ASSETS) + "/data.db");
        ASSERT_FALSE(bytes.empty());
        files->createDirectory(writablePath() + "assets");
        ASSERT_TRUE(files->writeDataToFile(bytes, writablePath() + "assets/data.db"));
    }
    // Runs SQL on the asset update's data.db.
    void exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((writablePath() + "assets/data.db").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // The time check's answer: the device clock shifted by seconds, as the server writes it.
    static std::string utcText(int64_t unixSeconds) {
        std::time_t t = static_cast<std::time_t>(unixSeconds);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
        return text;
    }
    void serverAhead(int seconds) { server.get("/api/gettime.php", HttpTestServer::text(utcText(now() + seconds))); }
    void serverSays(const std::string& body) { server.get("/api/gettime.php", HttpTestServer::text(body)); }

    // Waits (real time, no game time) until every request has been answered and handled.
    void settle() {
        ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    }

    // A new work screen as the running screen, entered as the footer does (scene id 8), its time
    // check answered.
    WorkScene* openWork() {
        Util::setCurrentScene(8);
        runScene(WorkScene::createScene());
        settle();
        return work();
    }
    WorkScene* work() const {
        engine::Node* r = root();
        if (!r) return nullptr;
        for (engine::Node* c : r->getChildren())
            if (auto* t = dynamic_cast<WorkScene*>(c)) return t;
        return nullptr;
    }
    // Steps until the running screen's layer is of the class and no fade runs, bounded.
    template <class T>
    T* waitFor(double seconds = 5.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60) + 2; ++i) {
            engine::Scene* running = engine::Director::getInstance()->getRunningScene();
            if (running && !dynamic_cast<engine::TransitionScene*>(running))
                for (engine::Node* c : running->getChildren())
                    if (auto* t = dynamic_cast<T*>(c)) return t;
            step();
        }
        return nullptr;
    }

    // A job of the level running with remaining seconds left.
    void runningJob(int level, int remaining) {
        Util::setCurrentWorkNo(level);
        setKey("work_end_time", static_cast<int>(now()) + remaining);
    }

    static engine::Node* child(engine::Node* parent, int tag) { return parent ? parent->getChildByTag(tag) : nullptr; }
    static engine::Node* path(engine::Node* from, std::initializer_list<int> tags) {
        engine::Node* n = from;
        for (int t : tags) n = child(n, t);
        return n;
    }
    static std::string labelOf(engine::Node* node) {
        auto* label = dynamic_cast<engine::Label*>(node);
        return label ? label->getString() : "<none>";
    }
    // The job view's panel and its parts.
    engine::Node* panel() const { return path(work(), {WorkScene::kTagJobPicture, WorkScene::kTagPanel}); }
    std::string remainText() const { return labelOf(child(panel(), WorkScene::kTagRemainLabel)); }
    engine::Node* gaugeFrame() const { return child(panel(), WorkScene::kTagGaugeFrame); }
    float gaugeWidth() const {
        engine::Node* gauge = child(gaugeFrame(), WorkScene::kTagGauge);
        return gauge ? gauge->getContentSize().width : -1;
    }
    engine::Node* endButton() const { return path(panel(), {WorkScene::kTagEndMenu, WorkScene::kTagEndButton}); }
    engine::Node* quickButton() const { return path(panel(), {WorkScene::kTagQuickMenu, WorkScene::kTagQuickButton}); }
    // A popup's panel on the job picture (or on the screen for the item-5 question).
    engine::Node* popupPanel(int tag) const {
        engine::Node* cover = child(work(), tag);
        if (!cover) cover = path(work(), {WorkScene::kTagJobPicture, tag});
        return child(cover, WorkScene::kTagPopupPanel);
    }
    engine::Node* popupButton(int popupTag, int buttonTag) const {
        return child(child(popupPanel(popupTag), WorkScene::kTagPopupMenu), buttonTag);
    }
    // Taps a popup's button once it has slid in.
    void tapPopup(int popupTag, int buttonTag) {
        advance(0.6);
        engine::Node* button = popupButton(popupTag, buttonTag);
        ASSERT_NE(button, nullptr) << "popup " << popupTag << " button " << buttonTag;
        tap(button);
    }
    std::string workText(int no) const { return Util::getText("worktext")[no]; }

    size_t effectsPlayed(const std::string& file) const {
        size_t n = 0;
        for (const auto& c : engine::AudioEngine::getInstance()->callsOf("playEffect"))
            if (c.file == file) ++n;
        return n;
    }

    HttpTestServer server;
};
