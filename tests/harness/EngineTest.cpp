/*
 * Builds and tears down the engine world around a test and gives tests the means to drive and
 * inspect it. Set-up installs closures for the clock, seed and log that read the fixture's own
 * members, then rebuilds the engine singletons on a temporary directory. Game time moves through
 * the director's step, which the waiting, touch and screen helpers use, while waits for replies
 * step with zero time against a real-time limit. Lookups walk the node tree from the running
 * scene. Teardown first drops what the engine holds, then compares the live object count with the
 * one taken at set-up.
 */
#include "EngineTest.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

#include "app/AppHooks.h"
#include "data/RandSource.h"
#include "data/Util.h"
#include "engine/action/Animation.h"
#include "engine/ads/NativeMovieAd.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/Transition.h"
#include "engine/node/TreeDump.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/TextureKey.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

// Order matters: the sources and the log sink are in place before the engine is rebuilt, and the
// singletons are destroyed before being configured, so nothing carries over from an earlier test.
void EngineTest::SetUp() {
    // Local time conversions now give the same dates whatever the machine's time zone.
    setenv("TZ", "UTC", 1);
    tzset();
    char tmpl[] = "/tmp/velmi-test-XXXXXX";
    char* dir = mkdtemp(tmpl);
    // A fatal assertion leaves only this function, with writable_ still empty; teardown tests for
    // that before it deletes anything.
    ASSERT_NE(dir, nullptr);
    writable_ = std::string(dir) + "/";
    clearLogs();
    setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        logs_.push_back(line);
    });
    Clock::setUnixTimeSource([this] { return now_.load(); });
    // Monotonic time follows the director's total time, so it advances with the steps and not with
    // real time.
    Clock::setMonotonicSource([] { return Director::getInstance()->getTotalTime(); });
    Seed::setSource([this] {
        ++seedCalls_;
        return seed_;
    });
    clearRecordedMessageBoxes();

    Director::resetForTests();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    FileUtils* fu = FileUtils::getInstance();
    fu->setWritablePath(writable_);
    fu->setSearchPaths({VELMI_FIXTURE_ASSETS});
    fu->setSearchResolutionsOrder({"HD", "moc", "sound/bgm", "sound/se", "particle", writable_ + "assets"});

    Director* d = Director::getInstance();
    GLView* view = GLView::create("test");
    view->setFrameSize(640, 1136);
    d->setOpenGLView(view);
    d->setContentScaleFactor(2);
    // The frame is twice the design size in both directions (640 / 320 and 1136 / 568), so
    // EXACT_FIT scales without distortion.
    view->setDesignResolutionSize(320, 568, ResolutionPolicy::EXACT_FIT);
    installAppHooks();
    // Counted last, so the objects set-up itself leaves alive are part of the baseline and not
    // reported as leaks.
    liveAtStart_ = Ref::liveCount();
    idleMark_ = liveAtStart_;
}

void EngineTest::expectNoLeaks() const {
    const long live = Ref::liveCount();
    // A lower count passes, since teardown may also free objects that were in the baseline. With
    // 12 at the start and 14 at the end the message names 2.
    EXPECT_LE(live, liveAtStart_) << "the test leaked " << (live - liveAtStart_)
                                  << " engine object(s): alive at the start " << liveAtStart_ << ", at the end "
                                  << live;
}

void EngineTest::markIdle() { idleMark_ = Ref::liveCount(); }

// Judged by object count alone: any engine object created and kept since the mark reads as a
// pending request. Call markIdle after a set-up that keeps nodes, or pumpIdle runs into its time
// limit.
bool EngineTest::requestPending() const { return Ref::liveCount() > idleMark_; }

bool EngineTest::pumpIdle(double realSeconds) {
    Director* director = Director::getInstance();
    // Both parts are needed: a closure may still wait in the queue although the object count is
    // already back at the mark.
    return pumpUntil([&] { return !requestPending() && director->pendingRunLater() == 0; }, realSeconds);
}

// With {3, 9} queued, a draw from 1..4 answers 3; the next draw from 1..4 takes the 9, fails the
// test and answers 1. The failures are non-fatal, so the code under test runs on with a value
// inside its range.
void EngineTest::scriptRand(std::vector<int> values) {
    scriptedRand_.assign(values.begin(), values.end());
    RandSource::set([this](int min, int max) {
        if (scriptedRand_.empty()) {
            ADD_FAILURE() << "scripted random source ran dry (asked for " << min << ".." << max << ")";
            return min;
        }
        const int value = scriptedRand_.front();
        scriptedRand_.pop_front();
        if (value < min || value > max) {
            ADD_FAILURE() << "scripted random value " << value << " outside the asked range " << min << ".."
                          << max;
            return min;
        }
        return value;
    });
}

void EngineTest::TearDown() {
    // The network thread must be gone before the director is: it posts to the run-later queue,
    // which the reset then drops unrun.
    HttpClient::destroyInstance();
    AudioEngine::destroyInstance();
    AdKit::NativeMovieAd::resetForTests();
    Util::setNativeAd(false);  // the ad kit's load flag is the app's, not the engine's
    TextureKey::reset();
    AnimationCache::destroyInstance();
    Director::resetForTests();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    // The scene graph, the caches and every queued closure are gone by now: what is still alive
    // was leaked by the test.
    expectNoLeaks();
    FileUtils::setWriteStepHook(nullptr);
    clearRecordedMessageBoxes();
    // The Unix clock, seed, random and log closures capture this test object, so they must be
    // removed before it is destroyed. The log sink goes last and still catches lines logged during
    // teardown.
    Clock::setUnixTimeSource(nullptr);
    Clock::setMonotonicSource(nullptr);
    Seed::setSource(nullptr);
    RandSource::set(nullptr);
    scriptedRand_.clear();
    setLogSink(nullptr);
    if (!writable_.empty()) {
        std::string cmd = "rm -rf '" + writable_ + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", writable_.c_str());
    }
}

void EngineTest::setFrameSize(float width, float height) {
    GLView* view = Director::getInstance()->getOpenGLView();
    view->setFrameSize(width, height);
    // A frame 1136 high gets the 568 design height; one of 960 or less gets 480. The design width
    // stays 320.
    view->setDesignResolutionSize(320, height > 960 ? 568 : 480, ResolutionPolicy::EXACT_FIT);
}

void EngineTest::step(float dt) { Director::getInstance()->step(dt); }

void EngineTest::advance(double seconds) {
    const double frame = 1.0 / 60.0;
    // The small addend keeps a whole number of frames from being floored to one less through
    // rounding. For 0.04 s this gives 2 full frames and a last one of about 0.0067 s.
    long frames = static_cast<long>(std::floor(seconds / frame + 1e-9));
    for (long i = 0; i < frames; ++i) step(static_cast<float>(frame));
    double rest = seconds - frames * frame;
    if (rest > 1e-9) step(static_cast<float>(rest));
}

// The condition is tested before the deadline, so one that already holds returns true without a
// step, even with a limit of zero.
bool EngineTest::pumpUntil(const std::function<bool()>& condition, double realSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step(0);
        // The pause gives other threads time to deliver; without it the loop would spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void EngineTest::touchDown(const Vec2& p, int id) { Director::getInstance()->getEventDispatcher()->touchBegan(id, p); }
void EngineTest::touchMove(const Vec2& p, int id) { Director::getInstance()->getEventDispatcher()->touchMoved(id, p); }
void EngineTest::touchUp(const Vec2& p, int id) { Director::getInstance()->getEventDispatcher()->touchEnded(id, p); }

// No frame runs between the two events, so an effect that needs a step shows only after the caller
// steps.
void EngineTest::tap(const Vec2& p, int id) {
    touchDown(p, id);
    touchUp(p, id);
}

Vec2 EngineTest::centerOf(const Node* node) {
    const Size& s = node->getContentSize();
    // The middle is taken in the node's own space and then converted, so the positions and scales
    // of its ancestors are accounted for.
    return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void EngineTest::tap(Node* node) {
    ASSERT_NE(node, nullptr);
    tap(centerOf(node));
}

void EngineTest::longTap(const Vec2& p, double seconds, int id) {
    touchDown(p, id);
    advance(seconds);
    touchUp(p, id);
}

void EngineTest::swipe(const Vec2& from, const Vec2& to, int moves, int id) {
    touchDown(from, id);
    for (int i = 1; i <= moves; ++i) {
        // With 4 moves t runs 0.25, 0.5, 0.75, 1, so the last move already lands on the end point
        // before the touch is lifted there.
        float t = static_cast<float>(i) / moves;
        touchMove(from + (to - from) * t, id);
        step();
    }
    touchUp(to, id);
}

void EngineTest::backKey() {
    Director::getInstance()->getEventDispatcher()->keyEvent(KeyCode::KEY_BACK, true);
    Director::getInstance()->getEventDispatcher()->keyEvent(KeyCode::KEY_BACK, false);
}

Node* EngineTest::root() const { return Director::getInstance()->getRunningScene(); }

// Each tag is looked up among the direct children of the node before it. An empty path gives the
// starting node, and a missing step gives null.
Node* EngineTest::findByTagPath(const std::vector<int>& tags, Node* from) const {
    Node* n = from ? from : root();
    for (int tag : tags) {
        if (!n) return nullptr;
        n = n->getChildByTag(tag);
    }
    return n;
}

void EngineTest::visit(Node* node, const std::function<void(Node*)>& fn) {
    if (!node) return;
    fn(node);
    // Parents come before their children. The child list is copied, so a callback that adds or
    // removes children does not disturb this loop.
    auto kids = node->getChildren();
    for (Node* c : kids) visit(c, fn);
}

Label* EngineTest::findLabel(const std::string& text, Node* from) const {
    Label* found = nullptr;
    visit(from ? from : root(), [&](Node* n) {
        auto* l = dynamic_cast<Label*>(n);
        // The walk cannot be stopped early, so the test on found keeps the first match in visiting
        // order.
        if (!found && l && l->getString() == text) found = l;
    });
    return found;
}

std::vector<Label*> EngineTest::findLabelsContaining(const std::string& part, Node* from) const {
    std::vector<Label*> out;
    visit(from ? from : root(), [&](Node* n) {
        auto* l = dynamic_cast<Label*>(n);
        if (l && l->getString().find(part) != std::string::npos) out.push_back(l);
    });
    return out;
}

std::string EngineTest::dump(const Node* node, bool visibleOnly) { return dumpTree(node, visibleOnly); }

std::string EngineTest::dump() const { return dump(root()); }

bool EngineTest::hasLog(const std::string& exact) const { return countLog(exact) > 0; }

void EngineTest::clearLogs() {
    std::lock_guard<std::mutex> lock(logMutex_);
    logs_.clear();
}

size_t EngineTest::effectsPlayed(const std::string& file) {
    size_t n = 0;
    for (const auto& c : AudioEngine::getInstance()->callsOf("playEffect"))
        if (c.file == file) ++n;
    return n;
}

bool EngineTest::hasCommand(const std::string& title, const std::string& message) {
    for (const auto& r : recordedMessageBoxes())
        if (r.title == title && (message.empty() || r.message == message)) return true;
    return false;
}

void EngineTest::writeRaw(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

bool EngineTest::hasLogContaining(const std::string& part) const {
    std::lock_guard<std::mutex> lock(logMutex_);
    for (const auto& l : logs_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

size_t EngineTest::countLog(const std::string& exact) const {
    std::lock_guard<std::mutex> lock(logMutex_);
    size_t n = 0;
    for (const auto& l : logs_)
        if (l == exact) ++n;
    return n;
}

void EngineTest::runScene(Scene* scene) {
    Director::getInstance()->runWithScene(scene);
    // The zero-time step lets the director bring the scene on stage without advancing the game
    // clock.
    step(0);
}

void EngineTest::show(Scene* scene) {
    if (!root()) {
        runScene(scene);
        return;
    }
    Director::getInstance()->replaceScene(scene);
    step(0);
}

Layer* EngineTest::runPlainScreen() {
    Scene* scene = Scene::create();
    Layer* screen = Layer::create();
    scene->addChild(screen);
    show(scene);
    return screen;
}

void EngineTest::push(Scene* scene) {
    Director::getInstance()->pushScene(scene);
    step(0);
}

Node* EngineTest::screenOf(Scene* scene) {
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

// Unlike runPlainScreen, this goes straight to runWithScene, so it is meant for a test with no
// scene running yet.
Layer* EngineTest::runLayerScene() {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    runScene(scene);
    return layer;
}

std::string EngineTest::fixturePath(const std::string& relative) {
    return std::string(VELMI_FIXTURE_ASSETS) + "/" + relative;
}

UserDefault* EngineTest::keys() { return UserDefault::getInstance(); }

void EngineTest::setKey(const char* key, int value) {
    keys()->setIntegerForKey(key, value);
    keys()->flush();
}

void EngineTest::setKey(const char* key, bool value) {
    keys()->setBoolForKey(key, value);
    keys()->flush();
}

int EngineTest::intKey(const char* key, int def) { return keys()->getIntegerForKey(key, def); }
bool EngineTest::boolKey(const char* key) { return keys()->getBoolForKey(key, false); }

void ScreenTest::openScreen(Scene* scene) {
    Director* d = Director::getInstance();
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    step(0);
    settle();
}

bool ScreenTest::settle(double maxSeconds) {
    Director* d = Director::getInstance();
    auto settled = [d] {
        // A running transition is itself the running scene, so both the pending scene and the
        // running scene's class are checked.
        return !d->getNextScene() && !dynamic_cast<TransitionScene*>(d->getRunningScene());
    };
    // Rounded up to whole frames: 5 s allows 300 steps. A screen that is already settled takes
    // none.
    const long frames = static_cast<long>(std::ceil(maxSeconds * 60));
    for (long i = 0; i < frames && !settled(); ++i) step();
    return settled();
}

Node* ScreenTest::waitForNode(const std::function<Node*()>& lookup, double maxSeconds) {
    const long frames = static_cast<long>(std::ceil(maxSeconds * 60));
    // Looked up once before any step, so a node already present is returned without moving game
    // time.
    Node* found = lookup();
    for (long i = 0; i < frames && !found; ++i) {
        step();
        found = lookup();
    }
    return found;
}

Node* ScreenTest::waitForTagPath(const std::vector<int>& tags, double maxSeconds) {
    return waitForNode([&] { return findByTagPath(tags); }, maxSeconds);
}

Node* ScreenTest::findTagged(Node* from, int tag) const {
    Node* found = nullptr;
    visit(from ? from : root(), [&](Node* n) {
        if (!found && n->getTag() == tag) found = n;
    });
    return found;
}

void ScreenTest::tapItemTagged(Node* from, int tag) {
    MenuItem* found = nullptr;
    visit(from ? from : root(), [&](Node* n) {
        // A node with the tag that is not a menu item gives null here, and the search goes on past
        // it.
        if (!found && n->getTag() == tag) found = dynamic_cast<MenuItem*>(n);
    });
    ASSERT_NE(found, nullptr) << "no menu item tagged " << tag;
    tap(found);
}

bool ScreenTest::inTree(const Node* node) const {
    bool found = false;
    // Only pointers are compared and the given node is never read, so it may already have been
    // destroyed.
    visit(root(), [&](Node* n) { found = found || n == node; });
    return found;
}

std::string ScreenTest::labelText(Node* parent, int tag) {
    auto* label = parent ? dynamic_cast<Label*>(parent->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : "<none>";
}

void ScreenTest::expectInside(const Node* node, const Node* parent) {
    ASSERT_NE(node, nullptr);
    ASSERT_NE(parent, nullptr);
    // The bounding box is in the parent's coordinates, so it is compared with 0 and the parent's
    // content size; touching an edge still passes.
    const Rect area = node->getBoundingBox();
    const Size size = parent->getContentSize();
    EXPECT_GE(area.getMinX(), 0) << "left edge";
    EXPECT_LE(area.getMaxX(), size.width) << "right edge";
    EXPECT_GE(area.getMinY(), 0) << "bottom edge";
    EXPECT_LE(area.getMaxY(), size.height) << "top edge";
}

void EngineTest::execOn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // A non-fatal check, so the error text is freed and the connection closed even when the SQL
    // fails.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}
