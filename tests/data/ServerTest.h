#pragma once
// The server-exchange tests: app.db with a registered player, a loopback HTTP server that both base
// addresses point at, and a Java side that answers which packages are installed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SaveTest.h"
#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"
#include "harness/HttpTestServer.h"

// Answers checkIntalledApp_Java from a set of installed package names.
class InstalledApps : public engine::JavaBackend {
public:
    bool callStatic(const engine::JavaCall& call, engine::JavaValue* result) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (call.method == "checkIntalledApp_Java" && !call.args.empty()) {
            asked.push_back(call.args[0].text);
            result->boolean = installed.count(call.args[0].text) > 0;
        }
        return true;
    }
    std::mutex mutex;
    std::set<std::string> installed;
    std::vector<std::string> asked;
};

// A Unix time from UTC fields.
inline int64_t utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t));
}

// On top of the save-data fixture (temporary writable directory, package folder, fixed clock and
// zone, captured log lines, direct SQL).
class ServerTest : public SaveTest {
protected:
    static constexpr const char* kKey = "12345678abc";

    void SetUp() override {
        SaveTest::SetUp();
        now_ = utc(2026, 3, 10, 12, 0, 0);
        apps_ = std::make_shared<InstalledApps>();
        engine::JniHelper::setBackend(apps_);

        ASSERT_TRUE(server_.start());
        AppSettings::reset();
        AppSettings::set(AppSettings::kGameServerUrl, server_.baseUrl());
        AppSettings::set(AppSettings::kAppNetworkUrl, server_.baseUrl());
        AppSettings::set(AppSettings::kAppNetworkKey, kKey);

        putFile("data.db", "packaged");
        Util::initApp();
        sql("INSERT INTO user_status (uno,uuid,name) VALUES(7,'uuid-7','taro')");
        ASSERT_EQ(Util::getUserNo(), 7);
        pumpIdle();
        clearLogs();
        markIdle();
    }

    void TearDown() override {
        stopServer();
        for (int i = 0; i < 3; ++i) engine::Director::getInstance()->step(0);
        engine::JniHelper::setBackend(nullptr);
        AppSettings::reset();
        SaveTest::TearDown();
    }

    // Everything the exchanges can change, as one text, to show that a reply changed nothing.
    std::string snapshot() {
        std::string out;
        for (const char* table : {"yesterday_kyaba_ranking", "yesterday_kyaba", "lime_ad",
                                  "lime_ad_count", "adinfo", "user_status"}) {
            out += std::string(table) + ":";
            for (const auto& r : rows(std::string("SELECT * FROM ") + table)) out += r + ";";
            out += "\n";
        }
        auto* s = settings();
        out += "is_time_error=" + std::to_string(s->getBoolForKey("is_time_error", false)) + "\n";
        out += "last_lime_ad_check_day=" +
               std::to_string(s->getIntegerForKey("last_lime_ad_check_day", 0)) + "\n";
        out += "isReward=" + std::to_string(s->getBoolForKey("isReward", false)) + "\n";
        out += "isYoyakuReward=" + std::to_string(s->getIntegerForKey("isYoyakuReward", 0)) + "\n";
        out += "isYoyakuUID=" + s->getStringForKey("isYoyakuUID", "") + "\n";
        for (const char* file : {"applist.svd", "lime_ad_image_file.png"}) {
            out += std::string(file) + "=" + files()->getStringFromFile(dir_ + file) + "\n";
        }
        return out;
    }

    // Closes the client's kept-alive connections first, so the server need not wait them out.
    void stopServer() {
        engine::HttpClient::destroyInstance();
        server_.stop();
    }

    // Points the base addresses at a port where nothing listens.
    void noListener() {
        HttpTestServer other;
        ASSERT_TRUE(other.start());
        std::string dead = other.baseUrl();
        other.stop();
        AppSettings::set(AppSettings::kGameServerUrl, dead);
        AppSettings::set(AppSettings::kAppNetworkUrl, dead);
    }

    HttpTestServer server_;
    std::shared_ptr<InstalledApps> apps_;
};

// One reply of the server in a test table.
struct Canned {
    const char* name;
    int status;
    std::string body;
    int delayMs = 0;
};
