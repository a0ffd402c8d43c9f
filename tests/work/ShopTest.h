#pragma once
// The shop, the purchase screen and the item viewer on a fresh engine: save tables in a real
// app.db with a player row, an item table of our own as the asset update's data.db, the bars'
// and the shop's sprite sheets, and a fixed day whose daily checks are already done.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"

class ShopTest : public ScreenTest {
protected:

    // The five shop items and nine club items.
    static constexpr const char* kItems =
        "INSERT INTO item_data VALUES(1, 'Calendar', 'One more/day');"
        "INSERT INTO item_data VALUES(2, 'Lucky cat', 'Lucky visitors');"
        "INSERT INTO item_data VALUES(3, 'Magnet', 'Finds the good choice');"
        "INSERT INTO item_data VALUES(4, 'Ranking', 'Double odds');"
        "INSERT INTO item_data VALUES(5, 'Headband', 'Double pay');"
        "INSERT INTO item_data VALUES(301, 'Card A', 'a');"
        "INSERT INTO item_data VALUES(101, 'Salt', 's');"
        "INSERT INTO item_data VALUES(102, 'Belt', 'b');"
        "INSERT INTO item_data VALUES(103, 'Water', 'w');"
        "INSERT INTO item_data VALUES(201, 'Die A', 'a');"
        "INSERT INTO item_data VALUES(202, 'Die B', 'b');"
        "INSERT INTO item_data VALUES(203, 'Die C', 'c');"
        "INSERT INTO item_data VALUES(302, 'Card B', 'b');"
        "INSERT INTO item_data VALUES(303, 'Card C', 'c');";

    void SetUp() override {
        EngineTest::SetUp();
        setNow(kNoon);
        engine::AudioEngine::destroyInstance();
        engine::JniHelper::recorder().reset();
        AppPlatform::setPurchaseDelegate(nullptr);
        Util::init_db();
        Util::initUserStatus(0, "shop-uuid", "shop");  // user number 0: no server exchange
        Util::setLevel(3);
        Util::setActionCount(0);
        Util::setGoldWing(3);
        dailyChecksDoneToday();
        writeItems(kItems);
        auto* frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile("bars.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("shop.plist"));
    }

    void TearDown() override {
        engine::JniHelper::recorder().reset();
        AppPlatform::setPurchaseDelegate(nullptr);
        engine::AudioEngine::destroyInstance();
        EngineTest::TearDown();
    }

    // The asset update's data.db with these item rows (none for an empty text).
    void writeItems(const std::string& rows) {
        const std::string dir = writablePath() + "assets";
        engine::FileUtils::getInstance()->createDirectory(dir);
        std::remove((dir + "/data.db").c_str());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/data.db").c_str(), &db), SQLITE_OK);
        const std::string sql = "CREATE TABLE item_data(no integer, name text, detail text);" + rows;
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    size_t stackSize() const { return engine::Director::getInstance()->getSceneStackSize(); }

    size_t effectsPlayed(const std::string& file = "infl.mp3") const {
        size_t n = 0;
        for (const auto& c : engine::AudioEngine::getInstance()->callsOf("playEffect"))
            if (c.file == file) ++n;
        return n;
    }

    // The product ids the Java side was asked to sell, in order.
    static std::vector<std::string> purchaseRequests() {
        std::vector<std::string> out;
        for (const auto& c : engine::JniHelper::recorder().callsOf("requestPurchasing_Java"))
            out.push_back(c.args.empty() ? "" : c.args[0].text);
        return out;
    }

    static std::string imageName(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite ? sprite->getImageName() : "<none>";
    }
};
