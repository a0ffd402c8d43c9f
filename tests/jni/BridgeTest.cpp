// AppPlatform's calls into a real JVM: static methods with their arguments and answers, the
// defaults when a method is missing or throws, the message-box commands and the share post.
#ifdef VELMI_JNI_SUITE
#include <sys/stat.h>

#include <functional>

#include "JvmFixture.h"
#include "data/AdMovieDelegate.h"
#include "data/ShareDelegate.h"
#include "engine/node/Scene.h"

namespace {

// NewStringUTF takes modified UTF-8, which has no four-byte form, so this character shows whether
// the bridge converts to UTF-16 itself. The recorder writes it as two units: 0x1F389 - 0x10000 =
// 0xF389, its high bits 0x3C give D83C and its low ten bits 0x389 give DF89.
const std::string kEmoji = "\xF0\x9F\x8E\x89";  // U+1F389, four bytes in UTF-8
const std::string kEmojiEscaped = "\\uD83C\\uDF89";

// Counts the answers it hears, so that a test with two delegates can tell which of them was
// called.
struct CountingShare : ShareDelegate {
    void shareOK() override { ++ok; }
    void shareCancel() override { ++cancel; }
    int ok = 0;
    int cancel = 0;
};

// Native test code run from a class whose loader sees only the bare activity.
std::function<void(JNIEnv*)> gBareBody;
// JNI binds a plain function, which cannot hold captures, so the test's lambda is reached through
// gBareBody. An empty body is skipped, because calling an empty std::function throws.
void JNICALL runBare(JNIEnv* env, jclass) {
    if (gBareBody) gBareBody(env);
}

}  // namespace

TEST_F(JvmTest, StaticCallsArriveWithTheirArgumentsAndAnswer) {
    // These values are what the Java side will answer. movieReward is left out, and
    // isAdMovieReward is expected to be false below.
    setBool("installed", true);
    setBool("videoLoaded", true);
    setBool("movieEnd", true);
    setString("sha256", "9f86d081884c7d65");
    setString("uuid", "5e0c1d2a-uuid");
    setString("appVer", "1.2 " + kEmoji);  // a 4-byte character on the way back

    EXPECT_TRUE(AppPlatform::isInstalledApp("com.example.sibling"));
    // The fourth argument stays on the native side: the recorded call holds three, the Japanese
    // subject and the emoji escaped unit by unit.
    AppPlatform::openMail("support@example.test", "\xE3\x81\x8A\xE5\x95\x8F\xE3\x81\x84", "body " + kEmoji, "unused");
    EXPECT_EQ(AppPlatform::createSha256("uno=1&money=30000"), "9f86d081884c7d65");
    EXPECT_EQ(AppPlatform::getUUID(), "5e0c1d2a-uuid");
    EXPECT_EQ(AppPlatform::getAppVer(), "1.2 " + kEmoji);
    AppPlatform::buyItem("zolvat3.wing5", "not passed");
    EXPECT_TRUE(AppPlatform::isAdMovie());
    EXPECT_TRUE(AppPlatform::isAdMovieEnd());
    EXPECT_FALSE(AppPlatform::isAdMovieReward());

    // The record lists the calls in the order they were made, so a call too many, too few or out
    // of turn fails here. Taking it also empties it, which the later tests rely on between their
    // steps.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "checkIntalledApp_Java(com.example.sibling)",
                               "sendMail_Java(support@example.test|\\u304A\\u554F\\u3044|body " + kEmojiEscaped + ")",
                               "createSha256(uno=1&money=30000)",
                               "getUUID()",
                               "getAppVer()",
                               "requestPurchasing_Java(zolvat3.wing5)",
                               "isLoadVideo_Java()",
                               "isAdMovieEnd_Java()",
                               "isAdMovieReward_Java()",
                           }));
    EXPECT_TRUE(logged("app ver 1.2 " + kEmoji));
    // Every argument string and every answer the bridge made or received has been let go.
    EXPECT_TRUE(crossedStringsCollected());
    // A pending exception would make most of the JNI calls that follow illegal, so a finished
    // bridge call must leave none.
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(JvmTest, ManyCallsLeaveNoLocalReferenceBehind) {
    setString("sha256", "digest");
    // This thread does not return to Java between the calls, so the JVM would not free their local
    // references by itself. One reference kept per call would add up to 2000 here.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(AppPlatform::createSha256("text"), "digest");
    takeCalls();
    EXPECT_TRUE(crossedStringsCollected());
}

TEST_F(JvmTest, AThreadOfOurOwnIsAttachedForTheCallAndDetachedAtItsEnd) {
    setString("uuid", "u-1");
    const std::string before = callString("liveThreads", "()Ljava/lang/String;");
    std::string got, during;
    // The worker only stores its answers; they are compared after the join, when both strings can
    // be read without a race.
    std::thread worker([&] {
        got = AppPlatform::getUUID();
        // Asked from the worker itself, so the count includes it: one more than before. After the
        // join the count must be back at its old value, or the thread was left attached.
        during = engine::JniHelper::callStaticStringMethod(jvm::kActivity, "liveThreads", "()Ljava/lang/String;");
    });
    worker.join();
    EXPECT_EQ(got, "u-1");
    EXPECT_EQ(std::stoi(during), std::stoi(before) + 1);
    EXPECT_EQ(callString("liveThreads", "()Ljava/lang/String;"), before);
    // The liveThreads queries are not recorded, so the worker's one bridge call stands alone.
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"getUUID()"});
}

TEST_F(JvmTest, MissingMethodsAnswerTheDefaultAndLeaveNoException) {
    jclass stringClass = env_->FindClass("java/lang/String");
    jclass activity = env_->FindClass(jvm::kActivity);
    jmethodID bareRunner = env_->GetStaticMethodID(activity, "bareRunner", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring dir = env_->NewStringUTF(VELMI_JNI_BARE_CLASSES);
    // The class comes from a loader over the bare directory. FindClass in native code uses the
    // loader of the Java method that called it, so the bridge must be entered from this class to
    // meet the bare activity.
    auto runner = static_cast<jclass>(env_->CallStaticObjectMethod(activity, bareRunner, dir));
    ASSERT_FALSE(env_->ExceptionCheck());
    ASSERT_NE(runner, nullptr);
    // Binds runNative, which takes nothing and returns nothing, to runBare by address, so no
    // exported symbol with a JNI name is needed. The casts are there because the struct's fields
    // are not const.
    JNINativeMethod native{const_cast<char*>("runNative"), const_cast<char*>("()V"),
                           reinterpret_cast<void*>(&runBare)};
    ASSERT_EQ(env_->RegisterNatives(runner, &native, 1), JNI_OK);

    // Each field starts at the opposite of the expected default, so an answer that was not written
    // fails the checks just as a wrong one does.
    struct Answers {
        bool installed = true, adMovie = true, adMovieEnd = true, adMovieReward = true, started = true;
        std::string sha = "x", uuid = "x", ver = "x";
        int pendingExceptions = 0;
    } got;
    CountingShare share;
    gBareBody = [&](JNIEnv* env) {
        // Run after each call through the comma operator, which finishes the left side first. It
        // adds up pending exceptions, and the sum is compared with 0 once control is back in the
        // test.
        auto check = [&] { got.pendingExceptions += env->ExceptionCheck() ? 1 : 0; };
        got.installed = AppPlatform::isInstalledApp("com.example.sibling"), check();
        AppPlatform::openMail("a", "b", "c", ""), check();
        got.sha = AppPlatform::createSha256("text"), check();
        got.uuid = AppPlatform::getUUID(), check();  // present, but with another signature
        got.ver = AppPlatform::getAppVer(), check();
        AppPlatform::buyItem("zolvat3.wing1", ""), check();
        got.adMovie = AppPlatform::isAdMovie(), check();
        got.adMovieEnd = AppPlatform::isAdMovieEnd(), check();
        got.adMovieReward = AppPlatform::isAdMovieReward(), check();
        got.started = AppPlatform::startAdMovie(), check();
        AppPlatform::snsPost(&share, 1, "text", "url", "missing.png"), check();
    };
    jmethodID run = env_->GetStaticMethodID(runner, "run", "()V");
    env_->CallStaticVoidMethod(runner, run);
    // The body captures this test's locals by reference. It is dropped before the next ASSERT,
    // which could leave the test early and let the references dangle.
    gBareBody = nullptr;
    ASSERT_FALSE(env_->ExceptionCheck());

    EXPECT_FALSE(got.installed);
    EXPECT_EQ(got.sha, "");
    EXPECT_EQ(got.uuid, "");
    EXPECT_EQ(got.ver, "");
    EXPECT_FALSE(got.adMovie);
    EXPECT_FALSE(got.adMovieEnd);
    EXPECT_FALSE(got.adMovieReward);
    EXPECT_FALSE(got.started);
    EXPECT_EQ(got.pendingExceptions, 0);
    EXPECT_TRUE(logged("app ver "));
    // The log names the class, the method and the full signature, which tells a missing method
    // from one present with other types, as getUUID is here.
    EXPECT_TRUE(logged("JniHelper: failed to call static method com/ulvenq/app/pelmorin5/zolvat3/TolvaneActivity."
                       "createSha256(Ljava/lang/String;)Ljava/lang/String;"));
    // The share post still copies the picture and fills the slot; only the post itself is lost.
    EXPECT_EQ(AppPlatform::getShareDelegate(), &share);
    // missing.png cannot be read, yet the copy exists: an unreadable picture gives an empty file.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(dir_ + "screenshot.png"));
    // Nothing reached the full activity; its recorder is empty.
    EXPECT_TRUE(takeCalls().empty());

    // The test's thread stays attached, so these references would otherwise live on after the
    // test.
    env_->DeleteLocalRef(runner);
    env_->DeleteLocalRef(dir);
    env_->DeleteLocalRef(activity);
    env_->DeleteLocalRef(stringClass);
}

TEST_F(JvmTest, AJavaMethodThatThrowsAnswersTheDefault) {
    setString("sha256", "digest");
    setString("throwIn", "createSha256");
    EXPECT_EQ(AppPlatform::createSha256("text"), "");
    // The bridge has to clear the Java exception itself, or the next call below would start with
    // it pending.
    EXPECT_FALSE(env_->ExceptionCheck());
    EXPECT_TRUE(logged("JniHelper: com/ulvenq/app/pelmorin5/zolvat3/TolvaneActivity.createSha256 threw an exception"));
    setString("throwIn", "");
    // The same method answers again once throwIn no longer names it, so one failure does not spoil
    // later calls.
    EXPECT_EQ(AppPlatform::createSha256("text"), "digest");
}

TEST_F(JvmTest, MessageBoxCommandsReachTheJavaSide) {
    struct Case {
        const char* what;
        std::function<void()> run;
        // The exact calls expected, in order; an empty list means that Java must not be reached at
        // all.
        std::vector<std::string> javaCalls;
    };
    const Case cases[] = {
        {"site", [] { AppPlatform::openURL("https://example.test/store.php?a=1"); },
         {"showDialog(show_site|https://example.test/store.php?a=1)"}},
        {"review", [] { AppPlatform::requestReview(); }, {"showDialog(request_review|)"}},
        {"load interstitial", [] { AppPlatform::initInterstitialAd(); }, {"showDialog(load_interstitial|)"}},
        {"hide banner", [] { AppPlatform::hideBannerAd(); }, {"showDialog(hide_adview|)"}},
        {"message popup", [] { AppPlatform::showMessagePopup(); }, {"showDialog(show_message_popup|)"}},
        {"tracking", [] { AppPlatform::sendTrackingEvent("tracking_event_id_fever_movie"); },
         {"showDialog(send_tracking_id|71690)"}},
        {"unknown tracking", [] { AppPlatform::sendTrackingEvent("tracking_event_id_unknown"); }, {}},
        {"tall banner", [] { AppPlatform::showBannerAd(); }, {"showDialog(show_adview|)"}},
        {"short banner",
         [] {
             // The banner command depends on the screen's shape: at 320 by 480 the request to show
             // it sends hide_adview instead. The new size stays for the cases after this one, so
             // the tall case has to come before it.
             engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
                 320, 480, engine::ResolutionPolicy::EXACT_FIT);
             AppPlatform::showBannerAd();
         },
         {"showDialog(hide_adview|)"}},
        {"no video loaded", [] { EXPECT_FALSE(AppPlatform::startAdMovie()); }, {"isLoadVideo_Java()"}},
    };
    for (const Case& c : cases) {
        // The record is taken after each case, so a stray call is reported under the name of the
        // case that made it.
        c.run();
        EXPECT_EQ(takeCalls(), c.javaCalls) << c.what;
    }
    EXPECT_FALSE(logged("tracking_event_id_unknown"));

    setBool("videoLoaded", true);
    // The video is started after Java says that one is loaded. In the table's last case the answer
    // was no, and the query was the only call.
    EXPECT_TRUE(AppPlatform::startAdMovie());
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"isLoadVideo_Java()", "showDialog(show_ad_movie|)"}));
}

TEST_F(JvmTest, TrackingEventsSendTheirIds) {
    // A null id marks a name that must send nothing. The last two differ from a known name by a
    // trailing space and by case, so the match has to be exact.
    const std::pair<const char*, const char*> table[] = {
        {"tracking_event_id_fever_movie", "71690"},   {"tracking_event_id_zolvat_movie", "71691"},
        {"tracking_event_id_tsubara_win", "71692"},   {"tracking_event_id_kiriwada_win", "71693"},
        {"tracking_event_id_dornel_win", "71694"},    {"tracking_event_id_doubleup_movie", "71695"},
        {"tracking_event_id_fever_movie ", nullptr},  {"TRACKING_EVENT_ID_FEVER_MOVIE", nullptr},
    };
    for (const auto& [name, id] : table) {
        AppPlatform::sendTrackingEvent(name);
        std::vector<std::string> expected;
        if (id) expected.push_back(std::string("showDialog(send_tracking_id|") + id + ")");
        EXPECT_EQ(takeCalls(), expected) << name;
        if (id) {
            EXPECT_TRUE(logged(std::string("send tracking event ") + id)) << name;
        }
    }
}

TEST_F(JvmTest, InterstitialOnlyWhileTheWeekHasActionsLeft) {
    // The seventh action is the limit: at 6 the ad is shown, at 7 the request is refused before
    // Java is called.
    Util::setActionCount(6);
    EXPECT_TRUE(AppPlatform::showInterstitialAd());
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"showDialog(show_interstitial|)"});
    Util::setActionCount(7);
    EXPECT_FALSE(AppPlatform::showInterstitialAd());
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(JvmTest, RewardVideoIsPolledEveryHalfSecondUntilItEnds) {
    engine::Scene* screen = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(screen);
    // One step lets the scene become the running one before anything is scheduled on it.
    step();
    std::vector<bool> ends;
    auto onEnd = [&](bool rewarded) { ends.push_back(rewarded); };

    EXPECT_FALSE(AppPlatform::playAdMovie(screen, onEnd));  // no video loaded
    EXPECT_FALSE(screen->isScheduled(AppPlatform::kAdMovieCheckKey));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"isLoadVideo_Java()"});

    // Fills the delegate slot beforehand, so that the null found after the video shows it was
    // cleared and not merely empty from the start.
    struct : AdMovieDelegate {} unused;
    AppPlatform::setAdMovieDelegate(&unused);
    setBool("videoLoaded", true);
    ASSERT_TRUE(AppPlatform::playAdMovie(screen, onEnd));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"isLoadVideo_Java()", "showDialog(show_ad_movie|)"}));
    // An interval takes 32 steps here: 31 bring no check and the next one brings the first.
    for (int i = 0; i < 31; ++i) step();
    EXPECT_TRUE(takeCalls().empty());  // the first check comes 0.5 s after the start
    step();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"isAdMovieEnd_Java()"});
    // The video is still running, so the second check asks about the end alone, and the callback
    // is not called.
    for (int i = 0; i < 32; ++i) step();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"isAdMovieEnd_Java()"});
    EXPECT_TRUE(ends.empty());

    // Both flags are set, and the third check reads them in order: first the end, then the reward,
    // whose value goes to the callback.
    setBool("movieEnd", true);
    setBool("movieReward", true);
    for (int i = 0; i < 32; ++i) step();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"isAdMovieEnd_Java()", "isAdMovieReward_Java()"}));
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(AppPlatform::getAdMovieDelegate(), nullptr);
    // Two more intervals; a check left scheduled would show up as two further calls.
    for (int i = 0; i < 64; ++i) step();
    EXPECT_TRUE(takeCalls().empty());  // the check has stopped

    // Closed early: the cancelled step.
    setBool("movieReward", false);
    // movieEnd is still true from before, so the first check, 32 steps on, already ends this
    // video. Without a reward the callback gets false, added after the earlier true.
    ASSERT_TRUE(AppPlatform::playAdMovie(screen, onEnd));
    for (int i = 0; i < 32; ++i) step();
    EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

TEST_F(JvmTest, ShareCopiesThePictureAndHandsThePostOver) {
    auto* files = engine::FileUtils::getInstance();
    // Eight bytes with a zero among them: a copy made through a C string would stop after four.
    const std::vector<unsigned char> capture = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    ASSERT_TRUE(files->writeDataToFile(capture, dir_ + "capture.png"));
    const std::vector<unsigned char> packaged = {0x89, 'P', 'N', 'G', 9, 9};
    files->createDirectory(dir_ + "pkg");
    ASSERT_TRUE(files->writeDataToFile(packaged, dir_ + "pkg/sns_share.png"));
    // Drops cached lookups, so that the later search for the bare name goes by the files just
    // written.
    files->purgeCachedEntries();
    const std::string shot = dir_ + "screenshot.png";
    const std::string text = "\xE5\x8B\x9D\xE3\x81\xA3\xE3\x81\x9F" + kEmoji;

    // A full path is used as it is.
    CountingShare first;
    // Java is handed the path of the copy in the writable directory, not that of the source
    // picture.
    AppPlatform::snsPost(&first, 1, text, "https://example.test/store.php", dir_ + "capture.png");
    EXPECT_EQ(files->getDataFromFile(shot), capture);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"shareSNS_Java(1|\\u52DD\\u3063\\u305F" + kEmojiEscaped +
                                                    "|https://example.test/store.php|" + shot + ")"});
    EXPECT_TRUE(logged("writable path " + dir_));
    EXPECT_TRUE(logged("data size 8"));

    // A bare name is found through the search paths; the copy is replaced.
    CountingShare second;
    // Both posts use the same target file, so its content must change from the eight bytes of the
    // capture to these six.
    AppPlatform::snsPost(&second, 1, "t", "u", "sns_share.png");
    EXPECT_EQ(files->getDataFromFile(shot), packaged);
    EXPECT_EQ(AppPlatform::getShareDelegate(), &second);
    takeCalls();

    // Only the delegate of the last post hears the answer.
    fire("shareOK");
    step();
    EXPECT_EQ(first.ok, 0);
    EXPECT_EQ(second.ok, 1);

    // An unreadable picture leaves an empty copy; the post still goes out.
    AppPlatform::snsPost(&second, 1, "t", "u", "no_such_picture.png");
    // Size 0 also shows that the picture of the previous post is gone and cannot go out with this
    // text.
    EXPECT_EQ(files->getFileSize(shot), 0);
    EXPECT_EQ(takeCalls().size(), 1u);
}

TEST_F(JvmTest, ShareWhenTheCopyCannotBeCreated) {
    auto* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->writeDataToFile({1, 2, 3}, dir_ + "capture.png"));
    // A directory where the copy should go: it cannot be opened as a file.
    ASSERT_EQ(mkdir((dir_ + "screenshot.png").c_str(), 0700), 0);
    CountingShare share;
    // The source is readable, so the failure can come only from the target.
    AppPlatform::snsPost(&share, 1, "t", "u", dir_ + "capture.png");
    EXPECT_TRUE(logged("snsPost: cannot write " + dir_ + "screenshot.png"));
    EXPECT_TRUE(files->isDirectoryExist(dir_ + "screenshot.png"));
    // The failed write must not leave its temporary file behind, and the directory in its way is
    // left standing.
    EXPECT_FALSE(files->isFileExist(files->temporaryPathFor(dir_ + "screenshot.png")));
    EXPECT_EQ(AppPlatform::getShareDelegate(), &share);
    EXPECT_EQ(takeCalls().size(), 1u);
}

TEST_F(JvmTest, AFailedCopyRemovesTheLastPostsCopy) {
    auto* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->writeDataToFile({1, 2, 3}, dir_ + "capture.png"));
    CountingShare share;
    AppPlatform::snsPost(&share, 1, "t", "u", dir_ + "capture.png");
    const std::string shot = dir_ + "screenshot.png";
    // Makes sure that there is an old copy of three bytes to remove; without it the check for a
    // missing file would prove nothing.
    ASSERT_EQ(files->getFileSize(shot), 3);
    takeCalls();

    // The next copy breaks off half-written: the Java side must not share the old picture.
    engine::FileUtils::setWriteStepHook(
        [](engine::FileUtils::WriteStep s) { return s != engine::FileUtils::WriteStep::HalfWritten; });
    // The hook answers false at HalfWritten and true at the other steps, so the write starts and
    // is then broken off.
    AppPlatform::snsPost(&share, 1, "t", "u", dir_ + "capture.png");
    // The hook is static and would break later writes too, so it is removed before the checks.
    engine::FileUtils::setWriteStepHook(nullptr);
    EXPECT_TRUE(logged("snsPost: cannot write " + shot));
    // A failed write leaves no file, unlike an unreadable picture, which leaves an empty one.
    EXPECT_FALSE(files->isFileExist(shot));
    EXPECT_FALSE(files->isFileExist(files->temporaryPathFor(shot)));
    EXPECT_EQ(takeCalls().size(), 1u);  // the post still goes out
}

#endif  // VELMI_JNI_SUITE
