// One store read through Util against the bare sqlite3 calls of the same query on the same file,
// and the header bar's 0.5 s poll (money, action count, gold wings).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>

#include <string>

#include "data/Util.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// A registered player's save file in a fresh directory, made once for the whole binary.
const std::string& saveDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/velmi_bench_XXXXXX";
        std::string d = std::string(mkdtemp(pattern)) + "/";
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance()->setWritablePath(d);
        Util::init_db();
        Util::initUserStatus(1, "bench", "bench");
        Util::setMoney(30000);
        Util::setGoldWing(5);
        Util::setActionCount(2);
        engine::setLogSink(nullptr);
        static const std::string* removeAtExit = new std::string(d);
        std::atexit([] { engine::FileUtils::getInstance()->removeDirectory(*removeAtExit); });
        return d;
    }();
    engine::FileUtils::getInstance()->setWritablePath(dir);
    return dir;
}

void BM_UtilGetMoney(benchmark::State& state) {
    saveDir();
    for (auto _ : state) benchmark::DoNotOptimize(Util::getMoney());
}
BENCHMARK(BM_UtilGetMoney);

// The same operation written out by hand: open, prepare, step while rows come, reset,
// finalise, close.
void BM_BareGetMoney(benchmark::State& state) {
    const std::string path = saveDir() + "app.db";
    for (auto _ : state) {
        int money = 0;
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT money FROM user_status", -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) money = sqlite3_column_int(st, 0);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        benchmark::DoNotOptimize(money);
    }
}
BENCHMARK(BM_BareGetMoney);

void BM_HeaderPoll(benchmark::State& state) {
    saveDir();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Util::getMoney());
        benchmark::DoNotOptimize(Util::getActionCount());
        benchmark::DoNotOptimize(Util::getGoldWing());
    }
}
BENCHMARK(BM_HeaderPoll);

}  // namespace
