#pragma once
// The header and footer bars on a fresh engine: save tables in a real app.db with a player row,
// the test data.db (hostesses 1 to 3), the bars' sprite sheet, a loopback server that the game
// server's address points at, and a fixed day (2026-01-10 12:00 UTC). The daily checks start
// quiet: today's scratch card and hostess message are done.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "harness/HttpTestServer.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"

class BarsTest : public ScreenTest {
protected:
    static constexpr int kYesterday = 20260109;

    void SetUp() override {
        EngineTest::SetUp();
        setNow(kNoon);
        engine::AudioEngine::destroyInstance();
        engine::clearRecordedMessageBoxes();
        ASSERT_TRUE(server.start());
        AppSettings::set(AppSettings::kGameServerUrl, server.baseUrl());
        AppSettings::set(AppSettings::kAppNetworkUrl, server.baseUrl());
        Util::init_db();
        Util::initUserStatus(0, "bars-uuid", "bars");  // user number 0: no exchange at start
        Util::setMoney(50000);
        Util::setLevel(3);
        Util::setActionCount(0);
        Util::setGoldWing(2);
        dailyChecksDoneToday();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bars.plist"));
    }

    void TearDown() override {
        // The club-results refresh the room's header may start: let its replies arrive.
        pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }, 5.0);
        server.stop();
        AppSettings::reset();
        engine::AudioEngine::destroyInstance();
        EngineTest::TearDown();
    }

    // The header as a screen builds it: scene id first, then the header (with its buttons), on a
    // plain screen layer of a new running scene. Id -1 leaves the stored id as it is.
    HeaderMenuLayer* openHeader(int sceneId, bool withMenu = true) {
        if (sceneId >= 0) Util::setCurrentScene(sceneId);
        engine::Scene* scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        HeaderMenuLayer* header = HeaderMenuLayer::create();
        if (header && withMenu) header->setMenu();
        if (header) screen->addChild(header, 12, 23);
        runScene(scene);
        return header;
    }

    // A screen of the given class (created by its createScene) running with a header added.
    template <class T>
    HeaderMenuLayer* openHeaderOn(engine::Scene* scene) {
        runScene(scene);
        screen = dynamic_cast<T*>(scene->getChildren().front());
        HeaderMenuLayer* header = HeaderMenuLayer::create();
        header->setMenu();
        screen->addChild(header, 12, 23);
        step();
        return header;
    }

    // Children of a node with a tag, in child order.
    static std::vector<engine::Node*> childrenTagged(engine::Node* parent, int tag) {
        std::vector<engine::Node*> out;
        for (engine::Node* c : parent->getChildren())
            if (c->getTag() == tag) out.push_back(c);
        return out;
    }

    // The message texts of the gold-wing popups open on the header, oldest first.
    static std::vector<std::string> goldWingMessages(HeaderMenuLayer* header) {
        std::vector<std::string> out;
        for (engine::Node* cover : childrenTagged(header, HeaderMenuLayer::kTagGoldWingPopup)) {
            engine::Node* panel = cover->getChildByTag(HeaderMenuLayer::kTagPanel);
            auto* label = panel ? panel->getChildByTag<engine::Label*>(HeaderMenuLayer::kTagMessage) : nullptr;
            out.push_back(label ? label->getString() : "?");
        }
        return out;
    }

    // The text of a popup's message label (the cover found by tag on the header).
    static std::string popupMessage(HeaderMenuLayer* header, int coverTag, int labelTag = HeaderMenuLayer::kTagMessage) {
        engine::Node* cover = header->getChildByTag(coverTag);
        engine::Node* panel = cover ? cover->getChildByTag(HeaderMenuLayer::kTagPanel) : nullptr;
        auto* label = panel ? panel->getChildByTag<engine::Label*>(labelTag) : nullptr;
        return label ? label->getString() : "<none>";
    }

    std::string text(int id) const { return Util::getText("headermenutext")[id]; }


    void exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Util::getUserDbPath().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    HttpTestServer server;
    engine::Layer* screen = nullptr;
};
