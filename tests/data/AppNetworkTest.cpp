// The app-network client: promoted apps and "applist.svd" with the install reward, the
// pre-registration check, the ad order and its table, and the time difference.
#include "ServerTest.h"

// Runs the client's calls in Util against a local test server and checks what they leave in the
// settings, the save files, the ad table and the log. A test sets the server's reply first, starts
// the call, then pumps until the network is idle, because replies are handled asynchronously.
// Replies that must be refused are tested by comparing a snapshot of the stored state from before
// the call with one from after it. The fake in apps_ decides which packages count as installed and
// records which were asked about, while now_ is the base for limits and time differences.
class AppNetworkTest : public ServerTest {
protected:
    // Writes the pending reward: the app that earns it and the time until which it may be earned.
    // The limit is plain text, a local time as localText() makes it, or empty.
    void writeRewardFile(const std::string& appId, const std::string& limit) {
        engine::ValueMap reward;
        reward["appId"] = engine::Value(appId);
        reward["limit"] = engine::Value(limit);
        ASSERT_TRUE(files()->writeValueMapToFile(reward, dir_ + "rewardInfo.svd"));
    }
    // Writes the list in the shape appList() reads back, a map holding the package names under one
    // key, so a test can begin with packages already recorded.
    void writeAppList(const std::vector<std::string>& packages) {
        engine::ValueVector list;
        for (const auto& p : packages) list.push_back(engine::Value(p));
        engine::ValueMap map;
        map["listArray"] = engine::Value(list);
        ASSERT_TRUE(files()->writeValueMapToFile(map, dir_ + "applist.svd"));
    }
    std::vector<std::string> appList() {
        std::vector<std::string> out;
        engine::ValueMap map = files()->getValueMapFromFile(dir_ + "applist.svd");
        for (const auto& v : map["listArray"].asValueVector()) out.push_back(v.asString());
        return out;
    }
    // Builds one element of the service's array. The scheme is derived from the id, so app("101",
    // "jp.one") carries s101, the name the install log lines use.
    static std::string app(const std::string& appId, const std::string& package) {
        return "{\"appId\":\"" + appId + "\",\"urlscheme\":\"s" + appId + "\",\"packagename\":\"" +
               package + "\",\"storeId\":\"st\"}";
    }
    bool rewardDue() { return settings()->getBoolForKey("isReward", false); }
    // Pumps until the reply has been handled, so callers can check files, settings and logs
    // straight away.
    void checkList(const std::string& reply) {
        server_.post("/getlist.php", HttpTestServer::text(reply));
        Util::checkInstalledApp();
        ASSERT_TRUE(pumpIdle());
    }
    // A local time text, as the reward file holds its limit.
    static std::string localText(int64_t seconds) {
        time_t t = static_cast<time_t>(seconds);
        std::tm f{};
        localtime_r(&t, &f);
        char text[64];
        // tm counts years from 1900 and months from 0: for March 2026 it holds 126 and 2, which
        // print as 2026 and 03.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900,
                      f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
        return text;
    }
};

TEST_F(AppNetworkTest, ANewlyInstalledPromotedAppEarnsTheRewardOnceBeforeTheLimit) {
    // The limit is an hour ahead, so app 101 can still earn the reward.
    writeRewardFile("101", localText(now_ + 3600));
    apps_->installed = {"jp.one", "jp.two", "jp.noid"};
    // One element for each way through the check: the rewarded app, another installed app, one
    // without an id, one without a package, and one that is not installed.
    const std::string reply = "[" + app("101", "jp.one") + "," + app("102", "jp.two") + "," +
                              app("", "jp.noid") + "," + app("103", "") + "," +
                              app("104", "jp.absent") + "]";
    checkList(reply);
    EXPECT_TRUE(rewardDue());
    // Only 101 and 102 have an id, a package and an installation. jp.noid is installed but stays
    // off the list for want of an id.
    EXPECT_EQ(appList(), (std::vector<std::string>{"jp.one", "jp.two"}));
    EXPECT_TRUE(logged("applist.svd NG\n"));
    EXPECT_TRUE(logged("data array size => 5"));
    EXPECT_TRUE(logged("s101 is installed."));
    EXPECT_TRUE(logged("s104 is not installed."));
    EXPECT_TRUE(logged("rewardcheck on appId=101"));
    EXPECT_TRUE(logged("status  :200"));

    // Seen before: no second reward, and no second question to the Java side; the app without
    // an id is asked about again.
    settings()->setBoolForKey("isReward", false);
    apps_->asked.clear();
    clearLogs();
    checkList(reply);
    EXPECT_FALSE(rewardDue());
    EXPECT_EQ(appList(), (std::vector<std::string>{"jp.one", "jp.two"}));
    // The two recorded packages are not asked about again, and the entry with an empty package is
    // never asked about.
    EXPECT_EQ(apps_->asked, (std::vector<std::string>{"jp.noid", "jp.absent"}));
    EXPECT_TRUE(logged("applist.svd OK"));
    EXPECT_TRUE(logged("install list => jp.one"));

    // A package the service no longer names leaves the list.
    checkList("[" + app("102", "jp.two") + "]");
    // jp.one is still installed, so it was the reply that removed it.
    EXPECT_EQ(appList(), std::vector<std::string>{"jp.two"});
}

TEST_F(AppNetworkTest, APassedOrEmptyLimitGivesNoRewardButTheAppIsRecorded) {
    apps_->installed = {"jp.one"};
    for (const std::string& limit : {localText(now_ - 1), std::string("")}) {
        SCOPED_TRACE(limit);
        // Without this the second round would find jp.one already recorded, and the missing reward
        // would prove nothing about the empty limit.
        files()->removeFile(dir_ + "applist.svd");
        writeRewardFile("101", limit);
        checkList("[" + app("101", "jp.one") + "]");
        EXPECT_FALSE(rewardDue());
        EXPECT_EQ(appList(), std::vector<std::string>{"jp.one"});
    }
    // No reward file at all.
    files()->removeFile(dir_ + "rewardInfo.svd");
    files()->removeFile(dir_ + "applist.svd");
    checkList("[" + app("101", "jp.one") + "]");
    EXPECT_FALSE(rewardDue());
}

TEST_F(AppNetworkTest, AnAppListReplyThatCannotBeUsedChangesNothing) {
    writeRewardFile("101", localText(now_ + 3600));
    // jp.old is in none of the replies, so accepting one would drop it, record jp.one and grant
    // the reward. Any of these changes the snapshot.
    writeAppList({"jp.old"});
    apps_->installed = {"jp.one"};
    // The missing-member case begins with a good element, which shows that one bad element spoils
    // the whole reply.
    std::vector<Canned> cases = {
        {"no data", 200, "-1"},
        {"does not parse", 200, "[{"},
        {"object for array", 200, app("101", "jp.one")},
        {"missing member", 200, "[" + app("101", "jp.one") + ",{\"appId\":\"9\"}]"},
        {"number for string", 200, "[{\"appId\":101,\"urlscheme\":\"s\",\"packagename\":\"jp.one\",\"storeId\":\"x\"}]"},
        {"HTTP 500", 500, "[" + app("101", "jp.one") + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.post("/getlist.php", HttpTestServer::text(c.body, c.status));
        std::string before = snapshot();
        Util::checkInstalledApp();
        ASSERT_TRUE(pumpIdle());
        EXPECT_EQ(snapshot(), before);
    }
    // With nobody listening the request itself fails, which must change as little as a bad reply
    // does.
    noListener();
    std::string before = snapshot();
    Util::checkInstalledApp();
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AppNetworkTest, PreRegistrationAnswersAreStoredAndTheCodeCleared) {
    Util::checkYoyakuInfo();  // no code: nothing goes out
    EXPECT_FALSE(requestPending());

    // The reward starts at 0 in each round, so 0 with the code kept means the reply was ignored.
    struct Case {
        const char* name;
        int status;
        std::string body;
        int reward;  // isYoyakuReward afterwards
        bool cleared;
    };
    // Answers arrive as text, and refusals are stored as well as rewards: -2 and -1 are kept and
    // clear the code, while -7 is not a known answer. With several elements the last one wins, so
    // 3 followed by -1 leaves -1.
    std::vector<Case> cases = {
        {"gold wings", 200, "[{\"res\":\"5\"}]", 5, true},
        {"refused", 200, "[{\"res\":\"-2\"}]", -2, true},
        {"last answer stays", 200, "[{\"res\":\"3\"},{\"res\":\"-1\"}]", -1, true},
        {"no data", 200, "-1", 0, false},
        {"maintenance", 200, "-999", 0, false},
        {"does not parse", 200, "[", 0, false},
        {"object for array", 200, "{\"res\":\"5\"}", 0, false},
        {"number for string", 200, "[{\"res\":5}]", 0, false},
        {"missing member", 200, "[{}]", 0, false},
        {"unknown negative", 200, "[{\"res\":\"-7\"}]", 0, false},
        {"overflowing", 200, "[{\"res\":\"99999999999\"}]", 0, false},
        {"not a number", 200, "[{\"res\":\"five\"}]", 0, false},
        // The whole reply is read before anything is written.
        {"wrong second element", 200, "[{\"res\":\"5\"},{\"res\":5}]", 0, false},
        {"empty list", 200, "[]", 0, false},
        {"HTTP 500", 500, "[{\"res\":\"5\"}]", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, because an accepted answer clears the code and without a code
        // no request goes out.
        settings()->setStringForKey("isYoyakuUID", "CODE1234");
        settings()->setIntegerForKey("isYoyakuReward", 0);
        server_.post("/yoyakuinfo.php", HttpTestServer::text(c.body, c.status));
        Util::checkYoyakuInfo();
        ASSERT_TRUE(pumpIdle());
        EXPECT_EQ(settings()->getIntegerForKey("isYoyakuReward", 0), c.reward);
        EXPECT_EQ(settings()->getStringForKey("isYoyakuUID", ""), c.cleared ? "" : "CODE1234");
    }
    // A late answer is stored when it comes, and flushed: a new process sees it.
    settings()->setStringForKey("isYoyakuUID", "CODE1234");
    HttpTestServer::Reply late = HttpTestServer::text("[{\"res\":\"2\"}]");
    late.delayMs = 300;
    server_.post("/yoyakuinfo.php", late);
    Util::checkYoyakuInfo();
    ASSERT_TRUE(pumpIdle());
    // Drops the settings held in memory, so the next read comes from the file. A value that was
    // set but not flushed would be lost here.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(settings()->getIntegerForKey("isYoyakuReward", 0), 2);
    EXPECT_EQ(settings()->getStringForKey("isYoyakuUID", "x"), "");

    settings()->setStringForKey("isYoyakuUID", "CODE1234");
    noListener();
    std::string before = snapshot();
    Util::checkYoyakuInfo();
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AppNetworkTest, TheAdOrderReplacesTheTableOnlyWithANonEmptyList) {
    // The arguments are priority, ad number, type and system. This row is what a wrongly accepted
    // reply would wipe out.
    Util::setAdPriority(9, 90, 1, 2);
    // Gives pairs of priority and ad number for one type and system.
    auto order = [] { return Util::getAdPriorityArray(1, 2); };
    using Pairs = std::vector<std::vector<int>>;

    // An empty list is well formed but must not empty the table. The number 1e999 is valid JSON
    // syntax that overflows a double.
    std::vector<Canned> unchanged = {
        {"empty list", 200, "[]"},
        {"no data", 200, "-1"},
        {"does not parse", 200, "[{"},
        {"object for array", 200, "{\"priority\":\"1\"}"},
        {"number past a double", 200, "[{\"priority\":1e999,\"adno\":\"1\",\"typeno\":\"1\",\"os\":\"2\"}]"},
        {"HTTP 500", 500, "[{\"priority\":\"1\",\"adno\":\"10\",\"typeno\":\"1\",\"os\":\"2\"}]"},
    };
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.name);
        server_.post("/getadpriority.php", HttpTestServer::text(c.body, c.status));
        std::string before = snapshot();
        Util::getAdPriorityInfo();
        ASSERT_TRUE(pumpIdle());
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(order(), (Pairs{{9, 90}}));

    server_.post("/getadpriority.php",
                 HttpTestServer::text("[{\"priority\":\"3\",\"adno\":\"30\",\"typeno\":\"1\",\"os\":\"2\"},"
                                      "{\"priority\":\"1\",\"adno\":\"10\",\"typeno\":\"1\",\"os\":\"2\"},"
                                      "{\"priority\":\"2\",\"adno\":\"20\",\"typeno\":\"2\",\"os\":\"2\"},"
                                      "{\"priority\":\"0\",\"adno\":\"5\",\"typeno\":\"1\",\"os\":\"1\"}]"));
    Util::getAdPriorityInfo();
    ASSERT_TRUE(pumpIdle());
    // Sorted by priority, not by order of arrival: 3 came before 1 in the reply. The old pair 9
    // and 90 is gone, the type 2 row appears under its own type below, and the row for system 1 is
    // in neither result.
    EXPECT_EQ(order(), (Pairs{{1, 10}, {3, 30}}));
    EXPECT_EQ(Util::getAdPriorityArray(2, 2), (Pairs{{2, 20}}));
    EXPECT_TRUE(logged("mediation: getAdPriorityInfo data array size => 4"));
    EXPECT_TRUE(logged("mediation: getAdPriorityInfo 3,30,1,2"));
    EXPECT_TRUE(logged("mediation: setAdPriority 3-30-1-2"));
    EXPECT_TRUE(logged("mediation: getAdPriorityArray count=>2"));

    // A reply with an element of another shape anywhere leaves the stored order as it was.
    for (const std::string body :
         {"[{\"priority\":1,\"adno\":2,\"typeno\":1,\"os\":2}]",
          "[{\"priority\":\"4\",\"adno\":\"40\",\"typeno\":\"1\",\"os\":\"2\"},"
          "{\"priority\":5,\"adno\":\"50\",\"typeno\":\"1\",\"os\":\"2\"}]",
          "[{\"priority\":\"4\",\"adno\":\"40\",\"typeno\":\"1\",\"os\":\"2\"},7]"}) {
        // The three bodies hold numbers where text is due, one such number in a second element,
        // and a bare 7 after a good element.
        SCOPED_TRACE(body);
        // Log lines from earlier replies must not count for this one, least of all for the check
        // that nothing was cleared.
        clearLogs();
        server_.post("/getadpriority.php", HttpTestServer::text(body));
        Util::getAdPriorityInfo();
        ASSERT_TRUE(pumpIdle());
        EXPECT_EQ(order(), (Pairs{{1, 10}, {3, 30}}));
        EXPECT_EQ(Util::getAdPriorityArray(2, 2), (Pairs{{2, 20}}));
        // The shape is checked before the table is touched, so there is nothing to restore.
        EXPECT_FALSE(logged("mediation: clearAdPriority"));
        EXPECT_TRUE(logged("reply shape error!! => getadpriority"));
    }

    // A row the table refuses to take rolls the whole replacement back.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON adinfo WHEN NEW.adno = 40 BEGIN SELECT RAISE(ABORT, 'no'); END");
    server_.post("/getadpriority.php",
                 HttpTestServer::text("[{\"priority\":\"1\",\"adno\":\"50\",\"typeno\":\"1\",\"os\":\"2\"},"
                                      "{\"priority\":\"4\",\"adno\":\"40\",\"typeno\":\"1\",\"os\":\"2\"}]"));
    clearLogs();
    Util::getAdPriorityInfo();
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(order(), (Pairs{{1, 10}, {3, 30}}));
    // 19 is SQLite's code for a failed constraint, which RAISE(ABORT) reports.
    EXPECT_TRUE(logged("mediation: sql error => 19"));

    noListener();
    std::string before = snapshot();
    Util::getAdPriorityInfo();
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(AppNetworkTest, PastTimeCheckCountsFromALocalTime) {
    // tzset() makes the C library take up the new zone. Tokyo is nine hours ahead of UTC, so a
    // check that read the text as UTC would be off by 32400 seconds instead of giving 100.
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    EXPECT_EQ(Util::pastTimeCheck(""), 0);
    // Text that is not a time gives 0, the same as an empty one.
    EXPECT_EQ(Util::pastTimeCheck("tomorrow"), 0);
    EXPECT_EQ(Util::pastTimeCheck(localText(now_ - 100)), 100);
    // A time still to come gives a negative count.
    EXPECT_EQ(Util::pastTimeCheck(localText(now_ + 3600)), -3600);
}

TEST_F(AppNetworkTest, ResumeStartsTheFourChecksWhoseRepliesComeInAnyOrder) {
    // The day before the server's date, so the daily check is due.
    settings()->setIntegerForKey("last_lime_ad_check_day", 20260309);
    HttpTestServer::Reply time = HttpTestServer::text("2026-03-10 12:00:00");
    // Holds the time reply back so that the others can arrive first; none of them may depend on it
    // having come.
    time.delayMs = 300;
    server_.get("/api/gettime.php", time);
    server_.post("/api/kyaba_getYesterdayNo1.php",
                 HttpTestServer::text("{\"date\":\"20260309\",\"no1_data\":[{\"level\":\"1\",\"girl_no\":\"4\",\"money\":\"1\"}]}"));
    server_.post("/getadpriority.php",
                 HttpTestServer::text("[{\"priority\":\"1\",\"adno\":\"10\",\"typeno\":\"1\",\"os\":\"2\"}]"));
    server_.post("/api/getLimeAd.php", HttpTestServer::text("-1"));
    // Set beforehand, so that finding it false afterwards shows the time reply was handled.
    Util::setTimeError(true);
    Util::app_resume();
    ASSERT_TRUE(pumpIdle());
    auto sent = server_.requests();
    // Counts the whole resume, so a check added to or dropped from it shows up here.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_FALSE(Util::isTimeError());
    EXPECT_EQ(Util::getKyabaYesterdayNo1(1), 4);
    EXPECT_EQ(Util::getAdPriorityArray(1, 2), (std::vector<std::vector<int>>{{1, 10}}));
    // The day moves on although the reply was just -1, so an answer without an ad still counts as
    // that day's check.
    EXPECT_EQ(settings()->getIntegerForKey("last_lime_ad_check_day", 0), 20260310);
}
