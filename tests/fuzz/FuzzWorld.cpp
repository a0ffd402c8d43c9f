#include "FuzzWorld.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/AppHooks.h"
#include "data/AppSettings.h"
#include "data/ServerRequest.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Clock.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"

namespace fuzz {

namespace {

std::string g_writable;

// Answers the device id; every other call gets the default answer.
class JavaSide : public engine::JavaBackend {
public:
    bool callStatic(const engine::JavaCall& call, engine::JavaValue* result) override {
        if (call.method == "getUUID") result->text = "fuzz-device";
        return true;
    }
};

}  // namespace

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("TZ", "UTC", 1);
    tzset();
    // In memory where the system has it: the stores flush and sync on every write.
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/velmi-fuzz-XXXXXX" : "/tmp/velmi-fuzz-XXXXXX";
    if (!mkdtemp(&pattern[0])) abort();
    g_writable = pattern + "/";
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_writable, ignored);
    });
    // Silent, unless VELMI_FUZZ_LOG is set (to follow one input: ./Target crash-file).
    static const bool verbose = getenv("VELMI_FUZZ_LOG") != nullptr;
    engine::setLogSink([](const std::string& line) {
        if (verbose) fprintf(stderr, "%s\n", line.c_str());
    });
    engine::Clock::setUnixTimeSource([] { return int64_t{1773144000}; });  // 2026-03-10 12:00 UTC
    engine::Seed::setSource([] { return 42u; });
    engine::JniHelper::setBackend(std::make_shared<JavaSide>());

    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(g_writable);
    files->setSearchPaths({VELMI_FIXTURE_ASSETS, g_writable + "pkg/"});
    files->setSearchResolutionsOrder({"HD", "moc", "sound/bgm", "sound/se", "particle", g_writable + "assets"});
    files->createDirectory(g_writable + "pkg");
    files->writeStringToFile("packaged", g_writable + "pkg/data.db");

    auto* director = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::create("fuzz");
    view->setFrameSize(640, 1136);
    director->setOpenGLView(view);
    director->setContentScaleFactor(2);
    view->setDesignResolutionSize(320, 568, engine::ResolutionPolicy::EXACT_FIT);
    installAppHooks();

    AppSettings::reset();
    AppSettings::set(AppSettings::kGameServerUrl, "http://fuzz.invalid");
    AppSettings::set(AppSettings::kAppNetworkUrl, "http://fuzz-network.invalid");
    AppSettings::set(AppSettings::kAppNetworkKey, "12345678abc");
    Util::initApp();
    sql("INSERT INTO user_status (uno,uuid,name) VALUES(7,'uuid-7','taro')");
}

void awaitReplies() {
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < 64; ++i) {
        director->step(0);
        if (engine::HttpClient::getInstance()->getPendingCount() == 0 && director->pendingRunLater() == 0)
            break;
    }
    // A reply that the reply wrapper had to drop threw in its handler: a finding, as a crash is.
    // (Counted, not read from the log: a reply can put any text at the start of a log line.)
    if (ServerRequest::droppedReplies() > 0) {
        fprintf(stderr, "a reply handler threw (run with VELMI_FUZZ_LOG=1 to see it)\n");
        abort();
    }
}

const std::string& writable() { return g_writable; }

void sql(const char* text) {
    sqlite3* db = nullptr;
    if (sqlite3_open((g_writable + "app.db").c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(db, text, nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

}  // namespace fuzz
