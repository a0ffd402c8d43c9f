#pragma once
// A fresh writable directory per test with a package folder "pkg/" as the only search path, a
// settings store reloaded
// from it, a fixed clock, zone and seed, and the log lines of the test.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/base/Clock.h"
#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        char pattern[] = "/tmp/velmi_save_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = std::string(pattern) + "/";
        files()->setWritablePath(dir_);
        files()->setSearchPaths({dir_ + "pkg/"});
        files()->purgeCachedEntries();
        engine::UserDefault::destroyInstance();
        engine::Clock::setUnixTimeSource([this] { return now_; });
        engine::Seed::setSource([this] {
            ++seedCalls_;
            return seed_;
        });
        engine::setLogSink([this](const std::string& line) { logs_.push_back(line); });
        // The server checks of a registered player go to a closed local port.
        AppSettings::reset();
        AppSettings::set(AppSettings::kGameServerUrl, "http://127.0.0.1:9");
        AppSettings::set(AppSettings::kAppNetworkUrl, "http://127.0.0.1:9");
        liveAtStart_ = engine::Ref::liveCount();
    }

    void TearDown() override {
        // Let the refused server checks come back and their handlers run, so no request outlives
        // the test (bounded in real time).
        auto* director = engine::Director::getInstance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (;;) {
            director->step(0);
            if (engine::Ref::liveCount() <= liveAtStart_ && director->pendingRunLater() == 0) break;
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine::setLogSink(nullptr);
        AppSettings::reset();
        engine::UserDefault::destroyInstance();
        engine::Clock::setUnixTimeSource(nullptr);
        engine::Seed::setSource(nullptr);
        files()->removeDirectory(dir_);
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

    bool logged(const std::string& line) const {
        return std::find(logs_.begin(), logs_.end(), line) != logs_.end();
    }
    int loggedCount(const std::string& line) const {
        return static_cast<int>(std::count(logs_.begin(), logs_.end(), line));
    }

    std::string dir_;
    int64_t now_ = 1767225600;  // 2026-01-01 00:00:00 UTC
    uint32_t seed_ = 42;
    int seedCalls_ = 0;
    std::vector<std::string> logs_;
    long liveAtStart_ = 0;
};
