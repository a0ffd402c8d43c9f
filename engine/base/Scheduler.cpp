/*
 * Runs timers and per-frame callbacks from one list, where an entry is found by its target and key
 * and list order is call order. Removal marks an entry dead and drops its callback; compact then
 * frees it, at once when idle or at the end of update when a callback asked for it. That delay
 * keeps the running loop's entry pointer valid. Pausing is kept apart as a set of targets, so it
 * holds for all entries of a target.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Float steps can sum to slightly less than the interval; this slack lets the timer fire on that
// step instead of one step late.
constexpr double kEpsilon = 1e-6;
const char* const kUpdateKey = "__update__";
}  // namespace

// Dead entries are passed over, so a key can be scheduled again before compact has freed its old
// entry.
Scheduler::Entry* Scheduler::find(void* target, const std::string& key) {
    for (Entry* e : entries_)
        if (!e->dead && e->target == target && e->key == key) return e;
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(void* target, const std::string& key) const {
    for (const Entry* e : entries_)
        if (!e->dead && e->target == target && e->key == key) return e;
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // Passing false does not lift an existing pause.
    if (paused) paused_.insert(target);
    if (Entry* e = find(target, key)) {
        // The elapsed time and the count of calls made so far carry on, so renewing a timer does
        // not restart it.
        e->interval = interval;
        e->repeat = repeat;
        e->delay = delay;
        e->callback = std::move(callback);
        return;
    }
    Entry* e = new Entry();
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->interval = interval;
    e->repeat = repeat;
    e->delay = delay;
    e->useDelay = delay > 0;
    e->isUpdate = false;
    e->freshStep = inStep_ ? step_ : 0;
    entries_.push_back(e);
}

void Scheduler::scheduleUpdate(Callback callback, void* target, bool paused) {
    if (paused) paused_.insert(target);
    if (Entry* e = find(target, kUpdateKey)) {
        e->callback = std::move(callback);
        return;
    }
    Entry* e = new Entry();
    e->target = target;
    e->key = kUpdateKey;
    e->callback = std::move(callback);
    e->interval = 0;
    e->repeat = REPEAT_FOREVER;
    e->delay = 0;
    e->useDelay = false;
    e->isUpdate = true;
    e->freshStep = inStep_ ? step_ : 0;
    entries_.push_back(e);
}

void Scheduler::unscheduleUpdate(void* target) { unschedule(kUpdateKey, target); }

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Entry* e = find(target, key)) {
        e->dead = true;
        e->callback = nullptr;
        needsCompact_ = true;
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const { return find(target, key) != nullptr; }

void Scheduler::unscheduleAllForTarget(void* target) {
    for (Entry* e : entries_) {
        if (e->target == target && !e->dead) {
            e->dead = true;
            e->callback = nullptr;
            needsCompact_ = true;
        }
    }
    // Forgets the pause too, so a later target at the same address does not start out paused.
    paused_.erase(target);
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (Entry* e : entries_) {
        e->dead = true;
        e->callback = nullptr;
    }
    needsCompact_ = true;
    paused_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(void* target) { paused_.insert(target); }
void Scheduler::resumeTarget(void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(void* target) const { return paused_.count(target) != 0; }

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const Entry* e : entries_)
        if (!e->dead) ++n;
    return n;
}

void Scheduler::compact() {
    if (!needsCompact_) return;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry* e) {
        if (e->dead) {
            delete e;
            return true;
        }
        return false;
    });
    entries_.erase(it, entries_.end());
    needsCompact_ = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Entries made during this step wait for the next one.
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Callbacks may add entries and reallocate the vector, hence the index; the Entry itself
        // is a separate allocation and does not move.
        Entry* e = entries_[i];
        if (e->dead || (e->freshStep != 0 && e->freshStep == step_) || paused_.count(e->target)) continue;
        if (e->isUpdate) {
            Callback cb = e->callback;  // the callback may unschedule itself
            cb(dt);
            continue;
        }
        e->elapsed += dt;
        bool fire = false;
        if (e->useDelay) {
            if (e->elapsed + kEpsilon >= e->delay) {
                fire = true;
                // Time past the delay counts towards the first interval: with delay 1 and steps of
                // 0.4, the third step reaches 1.2, fires and leaves 0.2.
                e->elapsed -= e->delay;
                e->useDelay = false;
            }
        } else if (e->elapsed + kEpsilon >= e->interval) {
            fire = true;
            e->elapsed -= e->interval;
        }
        if (!fire) continue;
        // Carry the remainder, but never a backlog of whole intervals.
        if (e->elapsed < 0) e->elapsed = 0;
        // With interval 0.5, a step of 0.7 leaves 0.2 to carry, but a step of 1.3 leaves 0.8,
        // which is dropped, so a long step gives one call.
        if (e->interval > 0 && e->elapsed >= e->interval) e->elapsed = 0;
        float passed = static_cast<float>(e->interval > 0 ? e->interval : dt);
        Callback cb = e->callback;
        ++e->executed;
        // The first call is not counted as a repeat: repeat 0 gives one call, repeat 2 gives
        // three.
        bool last = e->repeat != REPEAT_FOREVER && e->executed > e->repeat;
        if (last) {
            // Marked dead before the call, so the callback sees the key as free and may schedule
            // it anew.
            e->dead = true;
            needsCompact_ = true;
        }
        cb(passed);
    }
    updating_ = false;
    compact();
}

}  // namespace engine
