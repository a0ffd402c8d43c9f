// The native callbacks, called by Java code on Java threads of its own: the work waits for the
// next engine step and reaches whatever delegate the slot holds then; points, the pre-registration
// code, the reward file, the end of the game and the ad order.
#ifdef VELMI_JNI_SUITE
#include "JvmFixture.h"
#include "data/AdMovieDelegate.h"
#include "data/ShareDelegate.h"
#include "work/InappPurchaseDelegate.h"

namespace {

// Records each call and the thread it came on.
struct Recorder : ShareDelegate, AdMovieDelegate, InappPurchaseDelegate {
    void shareOK() override { note("shareOK"); }
    void shareCancel() override { note("shareCancel"); }
    void completeAdMovie() override { note("completeAdMovie"); }
    void cancelAdMovie() override { note("cancelAdMovie"); }
    void onSuccess(const char* productId) override { note(std::string("onSuccess ") + productId); }
    void onCancel() override { note("onCancel"); }
    void onPurchaseComplete() override { note("onPurchaseComplete"); }
    void note(const std::string& what) {
        calls.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
};

void fill(Recorder* d) {
    AppPlatform::setPurchaseDelegate(d);
    AppPlatform::setAdMovieDelegate(d);
    AppPlatform::snsPost(d, 1, "t", "u", "none.png");
}

}  // namespace

TEST_F(JvmTest, CallbacksRunAtTheNextStepOnTheEngineThread) {
    const struct {
        const char* callback;
        std::vector<std::string> args;
        const char* delegateCall;
    } cases[] = {
        {"completeAdMovie", {}, "completeAdMovie"},
        {"cancelAdMovie", {}, "cancelAdMovie"},
        {"onSuccess", {"zolvat3.wing10sp"}, "onSuccess zolvat3.wing10sp"},
        {"onCancel", {}, "onCancel"},
        {"shareOK", {}, "shareOK"},
        {"shareCancel", {}, "shareCancel"},
    };
    for (const auto& c : cases) {
        Recorder d;
        fill(&d);
        takeCalls();
        fire(c.callback, c.args);
        EXPECT_TRUE(d.calls.empty()) << c.callback;
        EXPECT_EQ(pending(), 1u) << c.callback;  // one task per callback
        step();
        EXPECT_EQ(d.calls, std::vector<std::string>{c.delegateCall});
        ASSERT_EQ(d.threads.size(), 1u);
        EXPECT_EQ(d.threads[0], engineThread_) << c.callback;
        step();
        EXPECT_EQ(d.calls.size(), 1u) << c.callback;
    }
    EXPECT_TRUE(logged("call delegate onSuccess [zolv...(16)]"));
}

TEST_F(JvmTest, TheSlotIsReadWhenTheTaskRuns) {
    Recorder gone, now;
    fill(&gone);
    fire("shareOK");
    fire("onSuccess", {"zolvat3.wing1"});
    fire("completeAdMovie");
    // Between the callback and the step the screen ended and another took the slots.
    fill(&now);
    step();
    EXPECT_TRUE(gone.calls.empty());
    EXPECT_EQ(now.calls, (std::vector<std::string>{"shareOK", "onSuccess zolvat3.wing1", "completeAdMovie"}));

    // Emptied slots drop the answers.
    AppPlatform::releaseShareDelegate(&now);
    AppPlatform::setPurchaseDelegate(nullptr);
    AppPlatform::setAdMovieDelegate(nullptr);
    fire("shareCancel");
    fire("onCancel");
    fire("cancelAdMovie");
    step();
    EXPECT_EQ(now.calls.size(), 3u);
    EXPECT_EQ(pending(), 0u);
}

TEST_F(JvmTest, CallbacksWithoutWorkChangeNothing) {
    Recorder d;
    fill(&d);
    fire("dissmissInterstitial");
    fire("addCoin");
    EXPECT_EQ(pending(), 0u);
    step();
    EXPECT_TRUE(d.calls.empty());
}

TEST_F(JvmTest, SetPointAddsMoneyOrGoldWings) {
    const struct {
        const char* kind;
        const char* value;
        int money;  // before and after
        int moneyAfter;
        int wings;
        int wingsAfter;
    } cases[] = {
        {"m", "500", 1000, 1500, 5, 5},
        {"m", "500", 1999999800, 1999999800, 5, 5},  // past the money limit: kept
        {"m", "-200", 1000, 800, 5, 5},
        {"m", "-2000", 1000, 1000, 5, 5},            // below 0: kept
        {"m", "4294968296", 1000, 1000, 5, 5},       // would wrap to +1000 in 32 bits: refused
        {"g", "3", 1000, 1000, 5, 8},
        {"g", "abc", 1000, 1000, 5, 5},              // no digits: adds 0
        {"g", "12abc", 1000, 1000, 5, 17},           // the leading digits
        {"g", "-2", 1000, 1000, 5, 3},
        {"g", "1", 1000, 1000, 2147483647, 2147483647},  // the sum would overflow: refused
        {"g", "99999999999999999999", 1000, 1000, 5, 5},
        {"x", "500", 1000, 1000, 5, 5},              // unknown kind
    };
    for (const auto& c : cases) {
        Util::setMoney(c.money);
        Util::setGoldWing(c.wings);
        fire("setPoint", {c.kind, c.value});
        EXPECT_EQ(Util::getMoney(), c.money) << "before the step: " << c.kind << " " << c.value;
        EXPECT_EQ(Util::getGoldWing(), c.wings);
        step();
        EXPECT_EQ(Util::getMoney(), c.moneyAfter) << c.kind << " " << c.value;
        EXPECT_EQ(Util::getGoldWing(), c.wingsAfter) << c.kind << " " << c.value;
    }
    EXPECT_TRUE(logged("call setPoint"));
    EXPECT_TRUE(logged("gold_wing overflow!! 2147483647 + 1 refused"));
    EXPECT_TRUE(logged("setPoint: g point 9999999999999 refused, out of range"));
    EXPECT_TRUE(logged("setPoint: m point 4294968296 refused, out of range"));
}

TEST_F(JvmTest, SetUniqueIdStoresTheCodeAndLogsItMasked) {
    const std::string code = "YOYAKU-7F3A9C21";
    fire("setUniqueID", {code});
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("isYoyakuUID"), "");
    step();
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("isYoyakuUID"), code);
    // Flushed: a fresh store reads it from the file.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("isYoyakuUID"), code);
    EXPECT_TRUE(logged("set isYoyakuUID=YOYA...(15)"));
    for (const auto& line : logs()) EXPECT_EQ(line.find(code), std::string::npos) << line;
}

TEST_F(JvmTest, RewardFileHoldsTheLastCallbacksStrings) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = dir_ + "rewardInfo.svd";
    fire("makeRewardInfoFile", {"app-0001", "first", "3", "2026-12-27 10:00:00"});
    EXPECT_FALSE(files->isFileExist(path));
    step();
    fire("makeRewardInfoFile", {"app-0002", "\xE9\x87\x91\xE3\x81\xAE\xE7\xBE\xBD", "5", "2026-12-28 23:59:59"});
    step();
    engine::ValueMap info = files->getValueMapFromFile(path);
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(info["appId"].asString(), "app-0002");
    EXPECT_EQ(info["reward"].asString(), "\xE9\x87\x91\xE3\x81\xAE\xE7\xBE\xBD");
    EXPECT_EQ(info["value"].asString(), "5");
    EXPECT_EQ(info["limit"].asString(), "2026-12-28 23:59:59");
    EXPECT_EQ(info["value"].getType(), engine::Value::Type::STRING);
    EXPECT_TRUE(logged("call makeRewardInfoFile"));
    EXPECT_TRUE(logged("appId=app-...(8) reward=first value=3 limit=2026-12-27 10:00:00"));
    for (const auto& line : logs()) EXPECT_EQ(line.find("app-0001"), std::string::npos) << line;
}

TEST_F(JvmTest, ExitAppEndsTheEngineAtTheNextStep) {
    fire("exitApp");
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    step();
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(JvmTest, AdOrderIsAnsweredOnTheCallersThread) {
    EXPECT_EQ(callString("askOrder", "()Ljava/lang/String;"), "");  // no rows: an empty array
    Util::setAdPriority(3, 30, 1, 2);
    Util::setAdPriority(1, 10, 1, 2);
    Util::setAdPriority(2, 99, 2, 2);  // another ad type
    Util::setAdPriority(2, 20, 1, 2);
    Util::setAdPriority(0, 98, 1, 1);  // another platform
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(callString("askOrder", "()Ljava/lang/String;"), "10,20,30");  // no step needed
    EXPECT_EQ(pending(), 0u);
}

TEST_F(JvmTest, AdOrderWhileTheEngineThreadRewritesTheTable) {
    Util::setAdPriority(1, 11, 1, 2);
    Util::setAdPriority(2, 12, 1, 2);
    Util::setAdPriority(3, 13, 1, 2);
    jclass activity = env_->FindClass(jvm::kActivity);
    jmethodID start = env_->GetStaticMethodID(activity, "startOrderReader", "(I)V");
    jmethodID running = env_->GetStaticMethodID(activity, "orderReaderRunning", "()Z");
    env_->CallStaticVoidMethod(activity, start, 200);
    ASSERT_FALSE(env_->ExceptionCheck());
    auto readerRunning = [&] {
        bool r = env_->CallStaticBooleanMethod(activity, running);
        return !env_->ExceptionCheck() && r;
    };
    // The engine thread rewrites the table as the ad-order reply does, while the reader asks.
    int rewrites = 0;
    while (readerRunning() && rewrites < 2000) {
        Util::clearAdPriority();
        Util::setAdPriority(1, 11, 1, 2);
        Util::setAdPriority(2, 12, 1, 2);
        Util::setAdPriority(3, 13, 1, 2);
        ++rewrites;
    }
    std::vector<std::string> orders = callStringArray("joinOrderReader");
    env_->DeleteLocalRef(activity);
    ASSERT_EQ(orders.size(), 200u);
    // Each answer lists adnos of the table in priority order, as far as the rewrite had got: never
    // garbage, never null, never a row twice (a write that meets the reader waits for it).
    for (const auto& o : orders) {
        ASSERT_NE(o, "null");
        std::vector<int> adnos;
        for (const auto& part : Util::split(o, ',')) adnos.push_back(std::atoi(part.c_str()));
        EXPECT_TRUE(std::is_sorted(adnos.begin(), adnos.end())) << o;
        EXPECT_EQ(std::adjacent_find(adnos.begin(), adnos.end()), adnos.end()) << o;
        for (int adno : adnos) EXPECT_TRUE(adno == 11 || adno == 12 || adno == 13) << o;
    }
    // Quiet again, no rewrite lost or doubled a row.
    EXPECT_EQ(callString("askOrder", "()Ljava/lang/String;"), "11,12,13");
}

#endif  // VELMI_JNI_SUITE
