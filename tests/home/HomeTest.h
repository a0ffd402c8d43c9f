#pragma once
// The home room and repayment on a fresh engine: save tables in a real app.db with a player row
// (user number 42, level 3, 50,000 in money), the test data.db as the asset update's copy (its
// visitor rows can be replaced per test), the header, layer and room sheets, a loopback server
// that the game server's address points at, the Java side answered by the recording back end,
// and a fixed day (2026-01-10 12:00 UTC). The header's daily checks start quiet and the first
// tutorial steps are done.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/BossBattleInfo.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "harness/HttpTestServer.h"
#include "home/RoomScene.h"
#include "home/ZolvatResultScene.h"

class HomeTest : public ScreenTest {
protected:
    static constexpr const char* kSalt = "qwertyuiopasdfgh";

    void SetUp() override {
        EngineTest::SetUp();
        setNow(kNoon);
        engine::AudioEngine::destroyInstance();
        engine::clearRecordedMessageBoxes();
        engine::JniHelper::recorder().reset();
        ASSERT_TRUE(server.start());
        server.post("/api/history_upload.php", HttpTestServer::text("1"));
        AppSettings::set(AppSettings::kGameServerUrl, server.baseUrl());
        AppSettings::set(AppSettings::kAppNetworkUrl, server.baseUrl());
        AppSettings::set(AppSettings::kUploadSalt, kSalt);
        copyDataDb();
        Util::init_rand();  // the shared engine from this test's seed
        Util::init_db();
        Util::initUserStatus(42, "home-uuid", "home");
        Util::setMoney(50000);
        Util::setLevel(3);
        Util::setActionCount(0);
        Util::setGoldWing(2);
        dailyChecksDoneToday();
        for (const char* t : {"tutorial1", "tutorial15", "tutorial16", "tutorial20", "tutorial22", "tutorial28",
                              "tutorial33", "tutorial36", "tutorial46", "tutorial47", "tutorial52", "tutorial53"})
            Util::setUserDefaultInt(t, 1);
        auto* frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"bars.plist", "layers.plist", "room.plist"})
            ASSERT_TRUE(frames->addSpriteFramesWithFile(sheet)) << sheet;
        setVideo(false);
    }

    void TearDown() override {
        // Uploads still under way reach the server before it stops.
        pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }, 5.0);
        server.stop();
        AppSettings::reset();
        engine::JniHelper::recorder().reset();
        engine::AudioEngine::destroyInstance();
        ScreenTest::TearDown();
    }

    // The asset update's data.db: the test data set.
    void copyDataDb() {
        auto* files = engine::FileUtils::getInstance();
        std::vector<unsigned char> bytes = files->getDataFromFile(std::string(VELMI_FIXTURE_ASSETS) + "/data.db");
        ASSERT_FALSE(bytes.empty());
        files->createDirectory(writablePath() + "assets");
        ASSERT_TRUE(files->writeDataToFile(bytes, writablePath() + "assets/data.db"));
    }

    // Replaces the visitor rows: (no, rate, min level, max level, ask, answer).
    struct Visitor {
        int no, rate, minLevel, maxLevel;
        std::string ask, answer;
    };
    void setVisitors(const std::vector<Visitor>& rows) {
        std::string sql = "DELETE FROM visitor_data;";
        int id = 1;
        for (const Visitor& v : rows)
            sql += "INSERT INTO visitor_data VALUES(" + std::to_string(id++) + ", " + std::to_string(v.no) + ", " +
                   std::to_string(v.rate) + ", " + std::to_string(v.maxLevel) + ", " + std::to_string(v.minLevel) +
                   ", '" + v.ask + "', '" + v.answer + "');";
        execOn(writablePath() + "assets/data.db", sql);
    }


    // The reward video as the Java side reports it.
    void setVideo(bool loaded, bool ended = false, bool rewarded = false) {
        auto& java = engine::JniHelper::recorder();
        java.setAnswer(AppPlatform::kActivityClass, "isLoadVideo_Java", engine::JavaValue::ofBool(loaded));
        java.setAnswer(AppPlatform::kActivityClass, "isAdMovieEnd_Java", engine::JavaValue::ofBool(ended));
        java.setAnswer(AppPlatform::kActivityClass, "isAdMovieReward_Java", engine::JavaValue::ofBool(rewarded));
    }

    // A new room as the running screen; returns its layer.
    RoomScene* openRoom() {
        runScene(RoomScene::createScene());
        return room();
    }
    // The running screen's layer of the class, or null.
    template <class T>
    T* screenOf() const {
        engine::Node* r = root();
        if (!r) return nullptr;
        for (engine::Node* c : r->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    RoomScene* room() const { return screenOf<RoomScene>(); }
    ZolvatResultScene* result() const { return screenOf<ZolvatResultScene>(); }

    // Steps until the running screen's layer is of the class (a fade in between), bounded.
    template <class T>
    T* waitFor(double seconds = 5.0, bool tapping = false) {
        for (int i = 0; i < static_cast<int>(seconds * 60) + 2; ++i) {
            if (T* t = screenOf<T>()) {
                if (!dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()))
                    return t;
            }
            if (tapping && i % 15 == 0) tapEmpty();
            step();
        }
        return screenOf<T>();
    }

    // Taps every 0.25 s (a story moves only by taps) until the running screen's layer is of the
    // class, bounded.
    template <class T>
    T* tapThroughTo(double seconds = 20.0) {
        return waitFor<T>(seconds, true);
    }

    static engine::Node* bgOf(RoomScene* r) { return r ? r->getChildByTag(RoomScene::kTagBackground) : nullptr; }
    static engine::Node* child(engine::Node* parent, int tag) { return parent ? parent->getChildByTag(tag) : nullptr; }
    // The open popup's panel of the room (background child 9, its child 10).
    static engine::Node* roomPanel(RoomScene* r) { return child(child(bgOf(r), RoomScene::kTagPopup), RoomScene::kTagPanel); }
    // The speech balloon's line, or "<none>".
    static std::string balloonText(RoomScene* r) {
        return labelText(child(bgOf(r), RoomScene::kTagBalloon), RoomScene::kTagBalloonLabel);
    }

    // Taps the n-th item (in child order) of the menu with the tag on a node.
    void tapMenuItem(engine::Node* parent, int menuTag, int index = 0) {
        engine::Node* menu = child(parent, menuTag);
        ASSERT_NE(menu, nullptr) << "menu " << menuTag;
        ASSERT_GT(menu->getChildrenCount(), static_cast<size_t>(index));
        tap(menu->getChildren()[index]);
    }
    // A tap where nothing but the screen itself listens (the lower left corner).
    void tapEmpty() { tap(engine::Vec2(300, 200)); }

    std::string roomText(int id) const { return Util::getText("roomtext")[id]; }
    std::string resultText(int id) const { return Util::getText("zolvatresulttext")[id]; }


    static void setBoss(int bossNo, int status, int kind, int playerWins = 0, int bossWins = 0) {
        BossBattleInfo* info = new BossBattleInfo();
        info->setBossNo(bossNo);
        info->setStatus(status);
        info->setBattleKind(kind);
        info->setPlayerWin(playerWins);
        info->setBossWin(bossWins);
        Util::setBossBattleInfo(info);
        info->release();
    }
    // "boss status kind" of the stored record, or "none".
    static std::string bossRecord() {
        BossBattleInfo* info = Util::getBossBattleInfo();
        if (!info) return "none";
        std::string s = std::to_string(info->getBossNo()) + " " + std::to_string(info->getStatus()) + " " +
                        std::to_string(info->getBattleKind()) + " " + std::to_string(info->getPlayerWin()) + " " +
                        std::to_string(info->getBossWin());
        info->release();
        return s;
    }

    HttpTestServer server;
};
