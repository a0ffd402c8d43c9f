#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Scene;
class Label;
class UserDefault;
}  // namespace engine

// A fresh engine per test: a temporary writable directory, the generated fixture assets on the
// search paths (with the game's search-resolution order), a 640 x 1136 frame with the 320 x 568
// design resolution, content scale 2, a fixed clock and seed, and captured log lines.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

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

    // Captured log lines.
    const std::vector<std::string>& logs() const { return logs_; }
    bool hasLog(const std::string& exact) const;
    bool hasLogContaining(const std::string& part) const;
    size_t countLog(const std::string& exact) const;
    void clearLogs() { logs_.clear(); }

    // The engine key store, written and flushed as the game does.
    static engine::UserDefault* keys();
    static void setKey(const char* key, int value);
    static void setKey(const char* key, bool value);
    static int intKey(const char* key, int def = 0);
    static bool boolKey(const char* key);

    // The device clock (Unix seconds) and the random seed.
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
    void setFrameSize(float width, float height);  // before the screen is built

    const std::string& writablePath() const { return writable_; }
    static std::string fixturePath(const std::string& relative);

private:
    std::string writable_;
    std::vector<std::string> logs_;
    // Read by the loopback server's threads too (its time reply).
    std::atomic<int64_t> now_{1767225600};  // 2026-01-01 00:00:00 UTC
    uint32_t seed_ = 12345;
    long liveAtStart_ = 0;
    std::deque<int> scriptedRand_;
};
