#pragma once
// The harness's fresh engine with a package folder "pkg/" of the writable directory as the only
// search path, the server addresses on a closed local port, and direct SQL on the save files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "data/AppSettings.h"
#include "data/Util.h"
#include "EngineTest.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

class SaveTest : public EngineTest {
protected:
    // The device seed of the save suites (set before derived fixtures seed their references).
    SaveTest() { seed_ = 42; }

    void SetUp() override {
        EngineTest::SetUp();
        dir_ = writablePath();
        files()->setSearchPaths({dir_ + "pkg/"});
        files()->setSearchResolutionsOrder({});
        files()->purgeCachedEntries();
        // The server checks of a registered player go to a closed local port.
        AppSettings::reset();
        AppSettings::set(AppSettings::kGameServerUrl, "http://127.0.0.1:9");
        AppSettings::set(AppSettings::kAppNetworkUrl, "http://127.0.0.1:9");
    }

    void TearDown() override {
        // Let the refused server checks come back and their handlers run, so no request outlives
        // the test.
        pumpIdle(3);
        AppSettings::reset();
        EngineTest::TearDown();
    }

    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    static engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

    // Writes a packaged file (found through the file lookup).
    void putFile(const std::string& relative, const std::string& content) {
        const std::string path = dir_ + "pkg/" + relative;
        files()->createDirectory(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(files()->writeStringToFile(content, path));
        files()->purgeCachedEntries();
    }

    // Creates the tables and registers a player with the start values.
    void registerPlayer(int uno = 1) {
        putFile("data.db", "packaged");
        Util::initApp();
        Util::initUserStatus(uno, "uuid-1", "taro");
        Util::setLevel(3);
        Util::setMoney(30000);
        Util::setSyakin(100000);
        Util::setGoldWing(5);
    }

    // Runs SQL on app.db directly, outside Util.
    void sql(const std::string& text, const std::string& file = "app.db") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ + file).c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Every row of a query, its columns joined by "|".
    std::vector<std::string> rows(const std::string& query, const std::string& file = "app.db") {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        sqlite3_open((dir_ + file).c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c) row += "|";
                const unsigned char* t = sqlite3_column_text(st, c);
                row += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
            out.push_back(row);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    bool logged(const std::string& line) const { return hasLog(line); }
    int loggedCount(const std::string& line) const { return static_cast<int>(countLog(line)); }

    // The writable directory.
    std::string dir_;
};
