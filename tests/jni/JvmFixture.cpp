/*
 * Starts one JVM per test process and wraps each test in a fresh engine, save database and
 * Java-side script. The VM is created on first use and kept, while its printed output gathers in
 * one string that several threads may append to. SetUp notes how long that string is, and TearDown
 * fails the test if anything was added since. In between, the helpers reach the test activity's
 * static fields and methods through the test thread's environment, so they work only after SetUp
 * has filled env_ and dir_.
 */
#ifdef VELMI_JNI_SUITE
#include "JvmFixture.h"

#include <cstdarg>
#include <cstdio>

// The test binary is its own native library: the activity's static initialiser loads
// "velmijnitest", which the JVM finds built into the program through this entry, and then
// resolves every native method by its exported JNI name, as the device does in the app's library.
extern "C" JNIEXPORT jint JNI_OnLoad_velmijnitest(JavaVM*, void*) { return JNI_VERSION_1_8; }

#if defined(__SANITIZE_ADDRESS__)
// The JVM keeps memory of its own until the process ends (code blobs, symbol tables, thread
// records) and never frees it; LeakSanitizer would report it at exit. Only allocations made by
// the JVM's own allocator and its native libraries are excused: ours are still checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:os::malloc\n"
           "leak:os::realloc\n"
           "leak:os::strdup\n"
           "leak:libjava.so\n"
           "leak:libjimage.so\n"
           "leak:libzip.so\n"
           "leak:libnio.so\n"
           "leak:libnet.so\n";
}
#endif

namespace jvm {

namespace {

// Guards gOutput, since the JVM can print from its own threads while the test thread reads.
std::mutex gOutputMutex;
// Only grows; a test tells its own part by the length it noted at the start.
std::string gOutput;

// The FILE argument is ignored, so text meant for stdout and stderr lands in the same string in
// order of arrival. A message longer than 4095 bytes is stored cut, though the full length is
// returned.
jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
    char buf[4096];
    int n = vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard<std::mutex> lock(gOutputMutex);
    gOutput += buf;
    return n;
}

// Either vm is set and error is empty, or vm is null and error says why.
struct Vm {
    JavaVM* vm = nullptr;
    std::string error;
};

Vm create() {
    Vm out;
    // Must stay alive until JNI_CreateJavaVM returns, because the option holds only a pointer into
    // it.
    std::string classPath = std::string("-Djava.class.path=") + VELMI_JNI_CLASSES;
    JavaVMOption options[6];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[2].optionString = const_cast<char*>("-Xrs");  // leaves SIGQUIT and friends to the process
    options[3].optionString = const_cast<char*>("vfprintf");
    options[3].extraInfo = reinterpret_cast<void*>(&captureOutput);
    // Small and single-threaded collection: many suites run in parallel, one VM per test.
    options[4].optionString = const_cast<char*>("-XX:+UseSerialGC");
    options[5].optionString = const_cast<char*>("-Xmx128m");
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 6;
    args.options = options;
    // An option the VM does not know makes the start fail instead of being dropped silently, so no
    // test runs without the JNI checks.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    jint rc = JNI_CreateJavaVM(&out.vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK) {
        out.vm = nullptr;
        out.error = "JNI_CreateJavaVM => " + std::to_string(rc) + "\n" + output();
    }
    // Never destroyed: the VM lives as long as the process.
    return out;
}

}  // namespace

// The static local runs create() once even if threads race here. A failed start is remembered too:
// later calls return the same null and the same reason without trying again.
JavaVM* vm(std::string* whyNot) {
    static Vm shared = create();
    if (whyNot) *whyNot = shared.error;
    return shared.vm;
}

// Does not attach anything: on a thread the VM does not know, GetEnv fails and the result is null.
JNIEnv* env() {
    JavaVM* v = vm();
    if (!v) return nullptr;
    JNIEnv* e = nullptr;
    if (v->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) != JNI_OK) return nullptr;
    return e;
}

std::string output() {
    std::lock_guard<std::mutex> lock(gOutputMutex);
    return gOutput;
}

}  // namespace jvm

void JvmTest::SetUp() {
    EngineTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // looked up here.
    if (HasFatalFailure()) return;
    std::string why;
    ASSERT_NE(jvm::vm(&why), nullptr) << why;
    env_ = jvm::env();
    ASSERT_NE(env_, nullptr);
    engineThread_ = std::this_thread::get_id();
    // Keeps start-up messages and the output of earlier tests from being blamed on this one.
    outputMark_ = jvm::output().size();
    engine::JniHelper::setJavaVM(jvm::vm());
    engine::setMessageBoxJavaClass(AppPlatform::kActivityClass);

    dir_ = writablePath();
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({dir_ + "pkg/"});
    files->purgeCachedEntries();
    engine::UserDefault::destroyInstance();

    engine::Director::resetForTests();
    auto* view = engine::GLView::create("jni");
    view->setDesignResolutionSize(320, 568, engine::ResolutionPolicy::EXACT_FIT);
    engine::Director::getInstance()->setOpenGLView(view);

    // The slots are static and tests may fill them with a Recorder on their own stack, so a
    // pointer left by an earlier test must not survive into this one.
    AppPlatform::setPurchaseDelegate(nullptr);
    AppPlatform::setAdMovieDelegate(nullptr);
    AppPlatform::releaseShareDelegate(AppPlatform::getShareDelegate());

    // Has to precede sql(): sqlite3_open would otherwise create an empty app.db, and the insert
    // would find no user_status table.
    Util::init_db();
    sql("INSERT INTO user_status (uno,uuid,name) VALUES(1,'uuid-1','taro')");
    // The shared VM keeps the activity's static state from test to test, so it is reset before the
    // test scripts anything.
    callString("reset", "()V");
}

void JvmTest::TearDown() {
    // TearDown also runs when SetUp stopped early, and env_ is then still null.
    if (env_) {
        EXPECT_FALSE(env_->ExceptionCheck()) << "a Java exception was left pending";
        env_->ExceptionClear();
        // -Xcheck:jni reports misuse (a call with an exception pending, local references past
        // the frame's capacity, wrong types) on the JVM's output.
        EXPECT_EQ(jvm::output().substr(outputMark_), "");
    }
    engine::setMessageBoxJavaClass("");
    engine::JniHelper::setJavaVM(nullptr);
    EngineTest::TearDown();
}

namespace {

// A local reference to the activity class, found from the test thread.
jclass activity(JNIEnv* env) {
    // The caller must delete this reference. The test thread never returns to Java, so no frame is
    // popped to free it.
    jclass c = env->FindClass(jvm::kActivity);
    EXPECT_NE(c, nullptr);
    return c;
}

}  // namespace

// A misspelt field fails here and also leaves NoSuchFieldError pending, which TearDown reports as
// well.
void JvmTest::setBool(const char* field, bool value) {
    jclass c = activity(env_);
    jfieldID f = env_->GetStaticFieldID(c, field, "Z");
    ASSERT_NE(f, nullptr) << field;
    env_->SetStaticBooleanField(c, f, value ? JNI_TRUE : JNI_FALSE);
    env_->DeleteLocalRef(c);
}

void JvmTest::setString(const char* field, const std::string& value) {
    jclass c = activity(env_);
    jfieldID f = env_->GetStaticFieldID(c, field, "Ljava/lang/String;");
    ASSERT_NE(f, nullptr) << field;
    jstring s = engine::JniHelper::newJavaString(env_, value);
    env_->SetStaticObjectField(c, f, s);
    env_->DeleteLocalRef(s);
    env_->DeleteLocalRef(c);
}

// The last character of the signature picks the call: "()V" makes a void call and gives "", while
// "()Ljava/lang/String;" ends in a semicolon and makes an object call. The method must take no
// arguments.
std::string JvmTest::callString(const char* method, const char* signature) {
    jclass c = activity(env_);
    jmethodID m = env_->GetStaticMethodID(c, method, signature);
    EXPECT_NE(m, nullptr) << method;
    std::string out;
    if (m) {
        std::string sig(signature);
        if (sig.back() == 'V') {
            env_->CallStaticVoidMethod(c, m);
        } else {
            auto s = static_cast<jstring>(env_->CallStaticObjectMethod(c, m));
            // With an exception pending, further JNI calls would be misuse, so the string is read
            // only after a clean return.
            if (!env_->ExceptionCheck()) out = engine::JniHelper::toUtf8(env_, s);
            env_->DeleteLocalRef(s);
        }
    }
    // A missing method arrives here too, since GetStaticMethodID leaves NoSuchMethodError pending.
    // ExceptionDescribe clears the exception, so TearDown does not report it again.
    if (env_->ExceptionCheck()) {
        env_->ExceptionDescribe();
        ADD_FAILURE() << method << " threw";
    }
    env_->DeleteLocalRef(c);
    return out;
}

// A null array and an empty one both give an empty vector.
std::vector<std::string> JvmTest::callStringArray(const char* method) {
    std::vector<std::string> out;
    jclass c = activity(env_);
    jmethodID m = env_->GetStaticMethodID(c, method, "()[Ljava/lang/String;");
    EXPECT_NE(m, nullptr) << method;
    auto array = m ? static_cast<jobjectArray>(env_->CallStaticObjectMethod(c, m)) : nullptr;
    if (env_->ExceptionCheck()) {
        env_->ExceptionDescribe();
        ADD_FAILURE() << method << " threw";
    } else if (array) {
        for (jsize i = 0; i < env_->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env_->GetObjectArrayElement(array, i));
            out.push_back(engine::JniHelper::toUtf8(env_, s));
            // Freed in each round: the 200 answers of joinOrderReader would otherwise pile up as
            // local references.
            env_->DeleteLocalRef(s);
        }
    }
    env_->DeleteLocalRef(array);
    env_->DeleteLocalRef(c);
    return out;
}

std::vector<std::string> JvmTest::takeCalls() { return callStringArray("takeCalls"); }

bool JvmTest::crossedStringsCollected() {
    jclass c = activity(env_);
    jmethodID m = env_->GetStaticMethodID(c, "crossedStringsCollected", "()Z");
    // A missing method reads as false, with its NoSuchMethodError left for TearDown to report.
    bool all = m && env_->CallStaticBooleanMethod(c, m);
    env_->DeleteLocalRef(c);
    return all;
}

// Queued engine work has not run when this returns: after fire("onCancel") one task is pending
// until step().
void JvmTest::fire(const std::string& callback, const std::vector<std::string>& args) {
    jclass c = activity(env_);
    jmethodID m = env_->GetStaticMethodID(c, "fire", "(Ljava/lang/String;[Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_NE(m, nullptr);
    jclass stringClass = env_->FindClass("java/lang/String");
    // Without arguments Java gets an array of length 0, not null.
    jobjectArray array = env_->NewObjectArray(static_cast<jsize>(args.size()), stringClass, nullptr);
    for (size_t i = 0; i < args.size(); ++i) {
        jstring s = engine::JniHelper::newJavaString(env_, args[i]);
        env_->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        env_->DeleteLocalRef(s);
    }
    jstring name = engine::JniHelper::newJavaString(env_, callback);
    auto failure = static_cast<jstring>(env_->CallStaticObjectMethod(c, m, name, array));
    ASSERT_FALSE(env_->ExceptionCheck());
    // The Java helper returns its failure as text, and anything but an empty string fails the
    // test.
    EXPECT_EQ(engine::JniHelper::toUtf8(env_, failure), "") << callback;
    env_->DeleteLocalRef(failure);
    env_->DeleteLocalRef(name);
    env_->DeleteLocalRef(array);
    env_->DeleteLocalRef(stringClass);
    env_->DeleteLocalRef(c);
}

// Replaces the pkg/ search path chosen by SetUp, so call it afterwards. The last entry of the
// order is the folder copyFixtureDataDb writes to.
void JvmTest::useFixtureAssets() {
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({VELMI_FIXTURE_ASSETS});
    files->setSearchResolutionsOrder({"HD", "moc", "sound/bgm", "sound/se", "particle", dir_ + "assets"});
    files->purgeCachedEntries();
    engine::Director::getInstance()->setContentScaleFactor(2);
}

void JvmTest::copyFixtureDataDb() {
    auto* files = engine::FileUtils::getInstance();
    std::vector<unsigned char> bytes = files->getDataFromFile(std::string(VELMI_FIXTURE_ASSETS) + "/data.db");
    // Stops here when the fixture is missing, so no empty data.db is written.
    ASSERT_FALSE(bytes.empty());
    files->createDirectory(dir_ + "assets");
    ASSERT_TRUE(files->writeDataToFile(bytes, dir_ + "assets/data.db"));
}

// Opens and closes a connection of its own on each call. A failing statement is reported without
// leaving the function, so the error text is still freed and the connection closed.
void JvmTest::sql(const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ + "app.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

#endif  // VELMI_JNI_SUITE
