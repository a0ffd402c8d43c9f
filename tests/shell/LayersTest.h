#pragma once
// The shared layers on a fresh engine: save tables and a player row in a real app.db, the layers' sprite sheet
// loaded, an item table of our own as the asset update's data.db, and a plain screen to add
// layers to.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "EngineTest.h"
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

class LayersTest : public ScreenTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AudioEngine::destroyInstance();
        Util::init_db();
        Util::initUserStatus(0, "test-uuid", "tester");  // user number 0: no server exchange
        writeItemTable();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("layers.plist"));
    }

    void TearDown() override {
        engine::AudioEngine::destroyInstance();
        EngineTest::TearDown();
    }

    // The master items the picker shows, and one episode event at level 1 for the magnet, as the
    // asset update's data.db.
    void writeItemTable() {
        const std::string dir = writablePath() + "assets";
        engine::FileUtils::getInstance()->createDirectory(dir);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir + "/data.db").c_str(), &db), SQLITE_OK);
        const char* sql =
            "CREATE TABLE item_data(no integer, name text, detail text);"
            "INSERT INTO item_data VALUES(1, 'Calendar', 'One more day');"
            "INSERT INTO item_data VALUES(2, 'Lucky cat', 'Lucky visitors');"
            "INSERT INTO item_data VALUES(3, 'Magnet', 'Finds the good choice');"
            "INSERT INTO item_data VALUES(201, 'Die A', 'a');"
            "INSERT INTO item_data VALUES(202, 'Die B', 'b');"
            "INSERT INTO item_data VALUES(203, 'Die C', 'c');"
            "INSERT INTO item_data VALUES(301, 'Card A', 'a');"
            "INSERT INTO item_data VALUES(302, 'Card B', 'b');"
            "INSERT INTO item_data VALUES(303, 'Card C', 'c');"
            "CREATE TABLE event_data(level integer, episode_no integer, episode text, select1 text,"
            " select2 text, select3 text, result1 text, result2 text, result3 text,"
            " result_status1 integer, result_status2 integer, result_status3 integer);"
            "INSERT INTO event_data VALUES(1, 1, 'Lost child', 'a', 'b', 'c', 'x', 'y', 'z', 1, 0, -2);";
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // A button on the screen that counts its taps, covering the whole window.
    engine::MenuItem* addCountingButton(engine::Node* screen, int* taps) {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        engine::Sprite* face = engine::Sprite::create();
        face->setTextureRect(engine::Rect(0, 0, win.width, win.height));
        auto* item = engine::MenuItemSprite::create(face, nullptr, [taps](engine::Ref*) { ++*taps; });
        engine::Menu* menu = engine::Menu::createWithArray({item});
        menu->setPosition(engine::Vec2(win.width / 2, win.height / 2));
        screen->addChild(menu, 0);
        return item;
    }

    engine::Size win() const { return engine::Director::getInstance()->getWinSize(); }
};
