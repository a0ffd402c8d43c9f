/*
 * Points the process-wide singletons at a directory of the test's own and undoes that in TearDown.
 * Derived fixtures must call SetUp first, as dir_ is empty until then, and TearDown last. Log
 * lines are added and read under one mutex, so they may come from other threads.
 */
#pragma once
// Small fixture for the service tests: a fresh temporary writable directory, captured log lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

class SvcTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/svc_test_XXXXXX";
        char* dir = ::mkdtemp(tmpl);
        ASSERT_NE(dir, nullptr);
        dir_ = std::string(dir) + "/";
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        // Drops an instance left by an earlier test, so that the next use loads from the new
        // directory.
        engine::UserDefault::destroyInstance();
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this, so it must be detached before the fixture is destroyed.
        engine::setLogSink(nullptr);
        engine::FileUtils::setWriteStepHook(nullptr);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->removeDirectory(dir_);
        engine::FileUtils::destroyInstance();
    }
    bool logged(const std::string& part) {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const auto& l : logs_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return logs_;
    }
    // Writes with plain stdio, so the write step hook does not see it.
    void writeRaw(const std::string& path, const std::string& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    std::string dir_;
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};
