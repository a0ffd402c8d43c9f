#pragma once
// A fresh engine for a benchmark, set up as the test harness does: the fixture assets with the
// game's search order, a 640 x 1136 frame on the 320 x 568 design at content scale 2, logs muted,
// and one temporary writable folder per benchmark binary and name.
#include <stdlib.h>

#include <map>
#include <string>

#include "app/AppHooks.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

inline std::string setUpBenchEngine(const std::string& name) {
    static std::map<std::string, std::string> dirs;
    std::string& dir = dirs[name];
    if (dir.empty()) {
        std::string pattern = "/tmp/velmi_" + name + "_bench_XXXXXX";
        dir = std::string(mkdtemp(pattern.data())) + "/";
    }
    engine::setLogSink([](const std::string&) {});
    engine::Director::resetForTests();
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(dir);
    files->setSearchPaths({VELMI_FIXTURE_ASSETS});
    files->setSearchResolutionsOrder({"HD", "moc", "sound/bgm", "sound/se", "particle", dir + "assets"});
    engine::Director* d = engine::Director::getInstance();
    engine::GLView* view = engine::GLView::create("bench");
    view->setFrameSize(640, 1136);
    d->setOpenGLView(view);
    d->setContentScaleFactor(2);
    view->setDesignResolutionSize(320, 568, engine::ResolutionPolicy::EXACT_FIT);
    // The screen opener's table and the episode opener, as the app installs them at start.
    installAppHooks();
    return dir;
}
