#pragma once
// The work and options screens on the home fixture (a real app.db with player 42, the test
// data.db as the asset update's copy, the bar and layer sheets, a loopback game server, a fixed
// day, quiet daily checks): life level 1, one job per level (job n is level n's, 30 minutes),
// the headband (item 5) in the master data, and a time check that the server answers with the
// device clock, shifted at will.
#include <ctime>
#include <string>

#include "home/HomeTest.h"
#include "work/WorkScene.h"

class JobTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        serverAhead(0);
        std::string sql = "DELETE FROM work_data;";
        for (int level = 1; level <= 10; ++level)
            sql += "INSERT INTO work_data VALUES(" + std::to_string(level) + ", 'Job" + std::to_string(level) + "', " +
                   std::to_string(level) + ", 30, 1);";
        exec(sql + "INSERT INTO item_data VALUES(5, 'Headband', 'Doubles the pay');");
        Util::setLevel(1);
        for (const char* t : {"tutorial19", "tutorial30"}) Util::setUserDefaultInt(t, 1);
        Util::setCurrentScene(8);
        awaitReplies();  // the data layer's own exchanges after registration, before the route was set
        Util::setTimeError(false);
        clearLogs();
    }

    void exec(const std::string& sql) { execOn(writablePath() + "assets/data.db", sql); }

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
    void awaitReplies() {
        ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    }

    // A new work screen as the running screen, entered as the footer does (scene id 8), its time
    // check answered.
    WorkScene* openWork() {
        Util::setCurrentScene(8);
        runScene(WorkScene::createScene());
        awaitReplies();
        return work();
    }
    WorkScene* work() const { return screenOf<WorkScene>(); }

    // A job of the level running with remaining seconds left.
    void runningJob(int level, int remaining) {
        Util::setCurrentWorkNo(level);
        setKey("work_end_time", static_cast<int>(now()) + remaining);
    }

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

};
