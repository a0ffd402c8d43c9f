#pragma once
// What the screen benchmarks share: a player on the test data set, and runs of timed frames (the
// time of each engine step, the worst one, and the store operations made while stepping; of them
// the write transactions, and the time of the steps that made one).
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "SaveFileCounter.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"

constexpr float kBenchFrame = 1.0f / 60;
constexpr double kBenchFrameMs = 1000.0 / 60;

struct FrameRun {
    double totalMs = 0;
    double worstMs = 0;
    long frames = 0;
    long opens = 0;
    long writes = 0;
    long writingFrames = 0;
    double writingMs = 0;

    void add(const FrameRun& other) {
        totalMs += other.totalMs;
        worstMs = std::max(worstMs, other.worstMs);
        frames += other.frames;
        opens += other.opens;
        writes += other.writes;
        writingFrames += other.writingFrames;
        writingMs += other.writingMs;
    }
};

// One frame, timed into run; `before` runs first, outside the timing (a tap itself is input).
template <class Fn>
void timedFrame(FrameRun& run, Fn before) {
    before();
    const long opens = SaveFileCounter::opens();
    const long writes = SaveFileCounter::writes();
    const auto start = std::chrono::steady_clock::now();
    engine::Director::getInstance()->step(kBenchFrame);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.opens += SaveFileCounter::opens() - opens;
    if (const long written = SaveFileCounter::writes() - writes) {
        run.writes += written;
        ++run.writingFrames;
        run.writingMs += ms;
    }
    run.totalMs += ms;
    run.worstMs = std::max(run.worstMs, ms);
    ++run.frames;
}

// The test data set as the asset update's copy in the writable folder dir, the save opened, and
// a player (made once per folder).
inline void setUpBenchPlayer(const std::string& dir) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<unsigned char> bytes = files->getDataFromFile(std::string(VELMI_FIXTURE_ASSETS) + "/data.db");
    files->createDirectory(dir + "assets");
    files->writeDataToFile(bytes, dir + "assets/data.db");
    Util::init_db();
    if (Util::getUserNo() == 0) Util::initUserStatus(7, "bench", "bench");
}
