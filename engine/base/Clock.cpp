/*
 * Supplies time and seed values from replaceable sources, falling back to the system clock, the
 * steady clock and the random device. One mutex guards the three source slots, so a source can be
 * swapped on one thread while another reads. Each reader copies its slot under the lock and calls
 * the copy after releasing it.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <mutex>
#include <random>

namespace engine {
namespace {
std::mutex g_mutex;
std::function<int64_t()> g_unix;
std::function<double()> g_mono;
std::function<uint32_t()> g_seed;
}  // namespace

int64_t Clock::unixTime() {
    std::function<int64_t()> f;
    {
        std::lock_guard<std::mutex> l(g_mutex);
        // Calling the copy outside the lock lets a source use the setters itself without deadlock.
        f = g_unix;
    }
    if (f) return f();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::tm Clock::localTime(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm out{};
    // localtime_r fills the caller's own struct, whereas localtime shares a static one between
    // threads.
    localtime_r(&t, &out);
    return out;
}

double Clock::monotonicSeconds() {
    std::function<double()> f;
    {
        std::lock_guard<std::mutex> l(g_mutex);
        f = g_mono;
    }
    if (f) return f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Clock::setUnixTimeSource(std::function<int64_t()> source) {
    std::lock_guard<std::mutex> l(g_mutex);
    g_unix = std::move(source);
}

void Clock::setMonotonicSource(std::function<double()> source) {
    std::lock_guard<std::mutex> l(g_mutex);
    g_mono = std::move(source);
}

uint32_t Seed::deviceSeed() {
    std::function<uint32_t()> f;
    {
        std::lock_guard<std::mutex> l(g_mutex);
        f = g_seed;
    }
    if (f) return f();
    std::random_device rd;
    return rd();
}

void Seed::setSource(std::function<uint32_t()> source) {
    std::lock_guard<std::mutex> l(g_mutex);
    g_seed = std::move(source);
}

}  // namespace engine
