#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Layer;
class Node;
class Scene;
class Label;
class Layer;
class UserDefault;
}  // namespace engine

// A fresh engine per test: a temporary writable directory, the generated fixture assets on the
// search paths (with the game's search-resolution order), a 640 x 1136 frame with the 320 x 568
// design resolution, content scale 2, a fixed clock and seed, and captured log lines. Teardown
// fails the test when more engine objects are alive than at the start (see expectNoLeaks).
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fails the test when more engine objects are alive than when it started, naming the count.
    // Teardown calls it once everything the engine holds has been let go.
    void expectNoLeaks() const;
    long liveAtStart() const { return liveAtStart_; }

    // Steps with no game time until every request sent so far has been answered and its handler
    // has run (no more engine objects alive than at the idle mark, nothing waiting in the
    // run-later queue), within a real-time limit. Returns whether it got there.
    bool pumpIdle(double realSeconds = 10.0);
    // The object count pumpIdle waits to come back to: the start of the test unless marked later
    // (after a set-up that keeps objects of its own).
    void markIdle();
    void markIdle(long liveCount) { idleMark_ = liveCount; }
    long idleMark() const { return idleMark_; }
    bool requestPending() const;

    // Game time moves only here: one frame of dt, or whole 1/60 s frames (the last one shorter).
    void step(float dt = 1.0f / 60.0f);
    void advance(double seconds);
    // Steps with no game time until the condition holds or the real-time limit passes (for the
    // network thread only). Returns whether the condition held.
    bool pumpUntil(const std::function<bool()>& condition, double realSeconds = 5.0);

    // Touches at world points (design coordinates) or on a node's centre.
    void touchDown(const engine::Vec2& p, int id = 0);
    void touchMove(const engine::Vec2& p, int id = 0);
    void touchUp(const engine::Vec2& p, int id = 0);
    void tap(const engine::Vec2& p, int id = 0);
    void tap(engine::Node* node);
    void longTap(const engine::Vec2& p, double seconds, int id = 0);
    void swipe(const engine::Vec2& from, const engine::Vec2& to, int moves = 4, int id = 0);
    void backKey();
    static engine::Vec2 centerOf(const engine::Node* node);

    // Lookups from the running scene (or a given root).
    engine::Node* root() const;
    engine::Node* findByTagPath(const std::vector<int>& tags, engine::Node* from = nullptr) const;
    engine::Label* findLabel(const std::string& text, engine::Node* from = nullptr) const;
    std::vector<engine::Label*> findLabelsContaining(const std::string& part, engine::Node* from = nullptr) const;
    template <class T>
    T* findByClass(engine::Node* from = nullptr) const {
        T* found = nullptr;
        visit(from ? from : root(), [&](engine::Node* n) {
            if (!found) found = dynamic_cast<T*>(n);
        });
        return found;
    }
    template <class T>
    std::vector<T*> findAllByClass(engine::Node* from = nullptr) const {
        std::vector<T*> out;
        visit(from ? from : root(), [&](engine::Node* n) {
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        });
        return out;
    }
    static void visit(engine::Node* node, const std::function<void(engine::Node*)>& fn);

    // A stable text dump: class, tag, position, size, visibility, opacity, label text, picture.
    static std::string dump(const engine::Node* node, bool visibleOnly = false);
    std::string dump() const;

    // Captured log lines (the network thread logs too: read them between steps).
    const std::vector<std::string>& logs() const { return logs_; }
    bool hasLog(const std::string& exact) const;
    bool hasLogContaining(const std::string& part) const;
    size_t countLog(const std::string& exact) const;
    void clearLogs();

    // Recorded audio and message-box calls.
    static size_t effectsPlayed(const std::string& file);
    // A message-box command with the title, and with the message unless it is empty.
    static bool hasCommand(const std::string& title, const std::string& message = "");

    // The engine key store, written and flushed as the game does.
    static engine::UserDefault* keys();
    static void setKey(const char* key, int value);
    static void setKey(const char* key, bool value);
    static int intKey(const char* key, int def = 0);
    static bool boolKey(const char* key);

    // The device clock (Unix seconds) and the random seed; seedCalls_ counts the seed reads.
    void setNow(int64_t unixSeconds) { now_ = unixSeconds; }
    int64_t now() const { return now_; }
    void setSeed(uint32_t seed) { seed_ = seed; }

    // Util::getRand answers these values in order instead of drawing. Each must lie in the range
    // asked; a value outside it, or a draw with the queue empty, fails the test (and answers
    // min). Replaces any values still queued.
    void scriptRand(std::vector<int> values);
    size_t scriptedRandLeft() const { return scriptedRand_.size(); }

    // Screen set-up helpers.
    void runScene(engine::Scene* scene);  // runs it and takes one step so it is on stage
    // Runs the scene in place of the one running (the first one is run) and steps once.
    void show(engine::Scene* scene);
    // A running scene with one plain screen layer (replacing the one running); returns the layer.
    engine::Layer* runPlainScreen();
    // Shows a screen made by a createScene, or pushes it over the running one, and returns its
    // layer (null when it is not of class T).
    template <class T>
    T* runScreen(engine::Scene* scene) {
        show(scene);
        return dynamic_cast<T*>(screenOf(scene));
    }
    template <class T>
    T* pushScreen(engine::Scene* scene) {
        push(scene);
        return dynamic_cast<T*>(screenOf(scene));
    }
    void push(engine::Scene* scene);
    static engine::Node* screenOf(engine::Scene* scene);  // the scene's first child
    // Runs a new scene holding one new layer, on stage; the layer.
    engine::Layer* runLayerScene();
    void setFrameSize(float width, float height);  // before the screen is built

    const std::string& writablePath() const { return writable_; }
    static std::string fixturePath(const std::string& relative);
    // Writes bytes to a path as they are, outside the engine's file layer.
    static void writeRaw(const std::string& path, const std::string& bytes);
    // Runs SQL on a database file through a connection of its own (fails the test on an error).
    static void execOn(const std::string& path, const std::string& sql);

    // Read by the loopback server's threads too (its time reply).
    std::atomic<int64_t> now_{1767225600};  // 2026-01-01 00:00:00 UTC
    uint32_t seed_ = 12345;
    int seedCalls_ = 0;

private:
    std::string writable_;
    mutable std::mutex logMutex_;
    std::vector<std::string> logs_;
    long liveAtStart_ = 0;
    long idleMark_ = 0;
    std::deque<int> scriptedRand_;
};

// The helper set of the screen suites: open a screen and let it settle, wait for a node, tap a
// menu item by tag.
class ScreenTest : public EngineTest {
protected:
    // The screen suites' day: noon of 10 January 2026, UTC.
    static constexpr int64_t kNoon = 1768046400;
    static constexpr int kToday = 20260110;
    // Today's scratch card and hostess messages as already seen, so a header shows neither.
    static void dailyChecksDoneToday() {
        setKey("last_scratch_day", kToday);
        setKey("last_lime_check_day", kToday);
    }

    // Runs the scene (or replaces the running one) and settles.
    void openScreen(engine::Scene* scene);
    // Steps whole frames until no scene change is pending and no transition runs, at most the
    // given game time. Returns whether it settled.
    bool settle(double maxSeconds = 5.0);
    // Steps whole frames until the lookup finds a node, at most the given game time; the node or
    // null.
    engine::Node* waitForNode(const std::function<engine::Node*()>& lookup, double maxSeconds = 5.0);
    engine::Node* waitForTagPath(const std::vector<int>& tags, double maxSeconds = 5.0);
    // The first node below `from` (the running scene by default) with the tag.
    engine::Node* findTagged(engine::Node* from, int tag) const;
    // Taps the first menu item with the tag below `from`; fails the test when there is none.
    void tapItemTagged(engine::Node* from, int tag);
    // Whether a node is still somewhere in the running scene.
    bool inTree(const engine::Node* node) const;
    // The text of parent's label child with the tag, or "<none>".
    static std::string labelText(engine::Node* parent, int tag);
    // Fails the test unless the node's bounding box lies inside its parent's content area.
    static void expectInside(const engine::Node* node, const engine::Node* parent);
};
