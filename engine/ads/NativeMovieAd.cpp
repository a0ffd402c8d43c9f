/*
 * Records each ad call and answers loads from a worker thread. load() settles the result at once
 * and queues it; the worker takes reports in order, posts each to the director's run-later queue
 * and then counts it as sent. The delegate is looked up only when the posted task runs, so
 * registration changes up to that moment count. One mutex guards the shared state and is released
 * around posting and delegate callbacks.
 */
#include "engine/ads/NativeMovieAd.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/app/Director.h"

namespace AdKit {
namespace {
using Call = NativeMovieAd::Call;
using Report = NativeMovieAd::Report;
using engine::Director;

// The state behind the static calls. pending holds answers decided but not yet posted, sent those
// already posted; script is used up from the front before defaultFinish applies.
struct Kit {
    std::mutex mutex;
    std::condition_variable wake;     // the kit thread: work arrived or quit
    std::condition_variable reported;  // waiters: a report was sent
    std::thread thread;
    bool quit = false;
    std::deque<Report> pending;
    std::vector<Call> calls;
    std::vector<Report> sent;
    std::deque<bool> script;
    bool defaultFinish = true;
    std::set<std::string> initialised, shown, playing;
    std::map<std::string, NativeMovieAdDelegate*> delegates;

    ~Kit() {
        {
            // Setting quit under the lock keeps the worker from missing it between testing its
            // condition and going to sleep. The join comes after the unlock, since run() needs the
            // mutex to finish.
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || !pending.empty(); });
            // Quitting still drains the queue: with two reports pending, the loop posts both and
            // returns on its third pass.
            if (pending.empty()) return;  // quit, nothing owed
            NativeMovieAd::Report r = pending.front();
            pending.pop_front();
            // Posting takes the director's lock, which a teardown on the engine thread holds while
            // scenes exit. A scene calling the kit from there would deadlock if this thread kept
            // the mutex.
            lock.unlock();
            // Posted before it counts as sent, so a step after waitForReports delivers it.
            Director::post([this, r] { deliver(r); });
            lock.lock();
            sent.push_back(r);
            reported.notify_all();
        }
    }

    // On the engine thread, where delegates are set and removed: the delegate of the moment hears
    // the report, and one removed (or gone) before it hears nothing.
    void deliver(const NativeMovieAd::Report& r) {
        // The pointer is read under the lock but called after it is released: a callback may call
        // load() again, and this mutex is not recursive.
        NativeMovieAdDelegate* d = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = delegates.find(r.appId);
            if (it != delegates.end()) d = it->second;
        }
        if (!d) return;
        if (r.finished)
            d->onNativeMovieAdViewLoadFinish(r.appId.c_str());
        else
            d->onNativeMovieAdViewLoadError(r.appId.c_str());
    }
};

Kit& kit() {
    static Kit k;
    return k;
}

// A null id shares the entry of the empty string, as std::string cannot be built from null.
std::string idOf(const char* appId) { return appId ? appId : ""; }

// Takes no lock itself; the caller must already hold the kit's mutex.
void record(const char* op, const char* appId, std::vector<double> args = {}) {
    Kit& k = kit();
    k.calls.push_back({op, idOf(appId), std::move(args)});
}
}  // namespace

void NativeMovieAd::initializeWithAppID(const char* appId, int type, int x, int y, int width, int height) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    record("initializeWithAppID", appId, {double(type), double(x), double(y), double(width), double(height)});
    kit().initialised.insert(idOf(appId));
}

void NativeMovieAd::setDelegate(const char* appId, NativeMovieAdDelegate* delegate) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    record("setDelegate", appId);
    // A null delegate removes the entry, so reports for this id that are still to be delivered are
    // dropped.
    if (delegate) kit().delegates[idOf(appId)] = delegate;
    else kit().delegates.erase(idOf(appId));
}

void NativeMovieAd::load(const char* appId) {
    Kit& k = kit();
    std::lock_guard<std::mutex> lock(k.mutex);
    record("load", appId);
    bool finish = k.defaultFinish;
    if (!k.script.empty()) {
        // An entry is used up even when the id is not initialised. With a script of true, false, a
        // load of an unknown id takes the true but reports an error, and the next load gets the
        // false.
        finish = k.script.front();
        k.script.pop_front();
    }
    if (!k.initialised.count(idOf(appId))) finish = false;
    k.pending.push_back({idOf(appId), finish});
    // The worker starts with the first load, and again with the first one after resetForTests()
    // has joined it.
    if (!k.thread.joinable()) {
        k.quit = false;
        k.thread = std::thread([&k] { k.run(); });
    }
    k.wake.notify_all();
}

void NativeMovieAd::setConvertFrame(const char* appId, float baseWidth, float baseHeight, float x, float y,
                                    float width, float height) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    record("setConvertFrame", appId, {baseWidth, baseHeight, x, y, width, height});
}

void NativeMovieAd::showVideo(const char* appId) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    record("showVideo", appId);
    kit().shown.insert(idOf(appId));
}

void NativeMovieAd::playVideo(const char* appId) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    record("playVideo", appId);
    kit().playing.insert(idOf(appId));
}

void NativeMovieAd::pauseVideo(const char* appId) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    record("pauseVideo", appId);
    kit().playing.erase(idOf(appId));
}

void NativeMovieAd::hideVideo(const char* appId) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    record("hideVideo", appId);
    // Leaves the playing set alone: an ad hidden without pauseVideo() still counts as playing.
    kit().shown.erase(idOf(appId));
}

std::vector<NativeMovieAd::Call> NativeMovieAd::calls() {
    std::lock_guard<std::mutex> lock(kit().mutex);
    // Copied while the lock is held, so the caller can walk the list as other threads go on
    // recording.
    return kit().calls;
}

std::vector<NativeMovieAd::Call> NativeMovieAd::callsOf(const std::string& op) {
    std::vector<Call> out;
    // calls() does the locking; taking the mutex here as well would lock it twice on one thread.
    for (const auto& c : calls())
        if (c.op == op) out.push_back(c);
    return out;
}

std::vector<NativeMovieAd::Report> NativeMovieAd::reports() {
    std::lock_guard<std::mutex> lock(kit().mutex);
    return kit().sent;
}

void NativeMovieAd::clearCalls() {
    std::lock_guard<std::mutex> lock(kit().mutex);
    // Clears the call log alone; sent reports stay, so the totals waitForReports() compares with
    // do not restart.
    kit().calls.clear();
}

void NativeMovieAd::scriptLoads(const std::vector<bool>& results) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    // Replaces what is left of an earlier script instead of adding to it.
    kit().script.assign(results.begin(), results.end());
}

void NativeMovieAd::setDefaultLoadResult(bool finish) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    kit().defaultFinish = finish;
}

bool NativeMovieAd::waitForReports(size_t n, std::chrono::milliseconds limit) {
    Kit& k = kit();
    std::unique_lock<std::mutex> lock(k.mutex);
    // n is a total since the start or the last reset, not a number of new reports: after two,
    // waiting for one more takes n = 3. Returns at once if the total is already reached, and false
    // if the limit runs out first.
    return k.reported.wait_for(lock, limit, [&] { return k.sent.size() >= n; });
}

bool NativeMovieAd::isShown(const char* appId) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    return kit().shown.count(idOf(appId)) > 0;
}

bool NativeMovieAd::isPlaying(const char* appId) {
    std::lock_guard<std::mutex> lock(kit().mutex);
    return kit().playing.count(idOf(appId)) > 0;
}

void NativeMovieAd::resetForTests() {
    Kit& k = kit();
    {
        std::lock_guard<std::mutex> lock(k.mutex);
        k.quit = true;
        k.wake.notify_all();
    }
    // Joined without the lock, which the worker needs to post what it owes, and before the
    // clearing below, so that no late report lands in the emptied lists.
    if (k.thread.joinable()) k.thread.join();
    std::lock_guard<std::mutex> lock(k.mutex);
    k.quit = false;
    k.pending.clear();
    k.calls.clear();
    k.sent.clear();
    k.script.clear();
    k.defaultFinish = true;
    k.initialised.clear();
    k.shown.clear();
    k.playing.clear();
    // Deliveries already in the director's queue still run, but find no delegate unless one has
    // been set again for that id.
    k.delegates.clear();
}

}  // namespace AdKit
