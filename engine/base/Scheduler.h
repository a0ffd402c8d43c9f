#pragma once
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// Timers and per-frame updates, run in the order they were scheduled. A timer scheduled during a
// step starts counting at the next step, so its first call comes one interval after it was made.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = 0xfffffffeu;

    // Re-scheduling an existing (target, key) only renews interval, repeat and delay.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    // Per-frame update of a target: one per target.
    void scheduleUpdate(Callback callback, void* target, bool paused);
    void unscheduleUpdate(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    size_t timerCount() const;

    // Marks the step being run: timers made during it start counting at the next one.
    void setCurrentStep(unsigned long long step, bool inStep) { step_ = step; inStep_ = inStep; }
    // Runs one step. Called by the director.
    void update(float dt);

private:
    struct Entry {
        void* target = nullptr;
        std::string key;
        Callback callback;
        double interval = 0;
        unsigned repeat = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned executed = 0;
        bool useDelay = false;
        bool isUpdate = false;
        bool dead = false;
        unsigned long long freshStep = 0;
    };
    Entry* find(void* target, const std::string& key);
    const Entry* find(void* target, const std::string& key) const;
    void compact();

    std::vector<Entry*> entries_;
    std::unordered_set<void*> paused_;
    bool updating_ = false;
    bool needsCompact_ = false;
    unsigned long long step_ = 0;
    bool inStep_ = false;
};

}  // namespace engine
