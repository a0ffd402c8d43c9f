#pragma once
#ifdef VELMI_JNI_SUITE
// A real JVM for the whole test binary (started once through the invocation API, with the test
// activity on its class path and -Xcheck:jni, its output captured), and a fixture on the shared
// harness with a save database and a Java-side script per test.
#include <gtest/gtest.h>
#include <jni.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/GLView.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"

namespace jvm {

constexpr const char* kActivity = "com/ulvenq/app/pelmorin5/zolvat3/TolvaneActivity";

// The process's JVM, created at the first call; null (with the reason) when it cannot start.
JavaVM* vm(std::string* whyNot = nullptr);
// The calling thread's environment (the test thread created the VM, so it is attached).
JNIEnv* env();
// Everything the JVM printed so far (warnings of -Xcheck:jni included).
std::string output();

}  // namespace jvm

class JvmTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // the Java side's script and records
    void setBool(const char* field, bool value);
    void setString(const char* field, const std::string& value);
    // The static calls the Java side received since the last take, as "method(arg|arg)".
    std::vector<std::string> takeCalls();
    bool crossedStringsCollected();
    // Fires one native callback on a new Java thread and waits for that thread.
    void fire(const std::string& callback, const std::vector<std::string>& args = {});
    // Calls a static test helper of the activity returning void or String.
    std::string callString(const char* method, const char* signature);
    std::vector<std::string> callStringArray(const char* method);

    // the engine
    void step() { engine::Director::getInstance()->step(1.0f / 64); }
    size_t pending() const { return engine::Director::getInstance()->pendingRunLater(); }
    bool logged(const std::string& part) const { return hasLogContaining(part); }
    // Runs SQL on app.db outside Util.
    void sql(const std::string& text);
    // The fixture assets on the search paths with the game's search order at content scale 2,
    // for a test that opens a real screen.
    void useFixtureAssets();
    // The test data set as the asset update's copy in the writable folder.
    void copyFixtureDataDb();

    JNIEnv* env_ = nullptr;
    std::string dir_;  // the harness's writable folder
    std::thread::id engineThread_;

private:
    size_t outputMark_ = 0;
};

#endif  // VELMI_JNI_SUITE
