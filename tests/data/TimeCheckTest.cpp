// The server-time check: the clocks 10:59 and 11:00 apart both ways, every kind of failed reply,
// a late reply, and clocks that agree across a daylight-saving change.
#include "ServerTest.h"
#include "data/ServerRequest.h"

namespace {

std::string timeText(int64_t seconds) {
    time_t t = static_cast<time_t>(seconds);
    std::tm f{};
    gmtime_r(&t, &f);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1,
                  f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

}  // namespace

class TimeCheckTest : public ServerTest {
protected:
    // Runs one check against a reply and gives the flag afterwards.
    bool check(const HttpTestServer::Reply& reply, bool before) {
        server_.get("/api/gettime.php", reply);
        Util::setTimeError(before);
        Util::checkServerTime();
        EXPECT_TRUE(pumpIdle());
        return Util::isTimeError();
    }
};

TEST_F(TimeCheckTest, ClocksUpToTenWholeMinutesApartPassAndElevenFail) {
    struct Case {
        int deviceAhead;  // seconds the device clock is ahead of the server's
        bool error;
    };
    for (const auto& c : std::vector<Case>{{0, false},
                                           {10 * 60 + 59, false},
                                           {-(10 * 60 + 59), false},
                                           {11 * 60, true},
                                           {-11 * 60, true},
                                           {24 * 3600, true}}) {
        SCOPED_TRACE(c.deviceAhead);
        for (bool before : {false, true}) {
            clearLogs();
            EXPECT_EQ(check(HttpTestServer::text(timeText(now_ - c.deviceAhead)), before), c.error);
            EXPECT_TRUE(logged("server gmttime=>" + timeText(now_ - c.deviceAhead)));
            EXPECT_TRUE(logged("device gmttime=>" + timeText(now_)));
            EXPECT_EQ(logged("Time ERROR!! past min 11"), c.error && c.deviceAhead != 24 * 3600);
        }
    }
    // Persisted for the next start.
    engine::UserDefault::destroyInstance();
    EXPECT_TRUE(Util::isTimeError());
}

TEST_F(TimeCheckTest, AFailedCheckSetsTheFlagAndNoDataLeavesIt) {
    struct Case {
        const char* name;
        HttpTestServer::Reply reply;
        bool fromFalse;  // the flag after a check that started with false
        bool fromTrue;
    };
    std::vector<Case> cases = {
        {"no data", HttpTestServer::text("-1"), false, true},
        {"maintenance", HttpTestServer::text("-999"), true, true},
        {"not a time", HttpTestServer::text("{\"time\":\"now\"}"), true, true},
        {"empty", HttpTestServer::text(""), true, true},
        {"out of range", HttpTestServer::text("2026-13-40 25:61:00"), true, true},
        {"HTTP 500", HttpTestServer::text(timeText(now_), 500), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.reply, false), c.fromFalse);
        EXPECT_EQ(check(c.reply, true), c.fromTrue);
    }
    clearLogs();
    stopServer();
    Util::setTimeError(false);
    Util::checkServerTime();
    ASSERT_TRUE(pumpIdle());
    EXPECT_TRUE(Util::isTimeError());
    EXPECT_TRUE(logged("time check error : connection failed"));

    // The next check with agreeing clocks clears it.
    ASSERT_TRUE(server_.start());
    AppSettings::set(AppSettings::kGameServerUrl, server_.baseUrl());
    EXPECT_FALSE(check(HttpTestServer::text(timeText(now_)), true));
}

TEST_F(TimeCheckTest, ALateReplyIsAppliedWhenItArrivesAndTheFrameLoopGoesOn) {
    HttpTestServer::Reply late = HttpTestServer::text(timeText(now_));
    late.delayMs = 300;
    server_.get("/api/gettime.php", late);
    Util::setTimeError(true);
    Util::checkServerTime();
    ASSERT_TRUE(server_.waitForRequests(1));
    for (int i = 0; i < 10; ++i) engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_TRUE(Util::isTimeError());
    EXPECT_TRUE(requestPending());
    ASSERT_TRUE(pumpIdle());
    EXPECT_FALSE(Util::isTimeError());
}

TEST_F(TimeCheckTest, ClocksThatAgreeStayAgreedAcrossADaylightSavingChange) {
    // In a zone with daylight saving, the UTC fields of both clocks can fall on local times that
    // a local conversion would move by an hour (the repeated autumn hour, the skipped spring hour).
    setenv("TZ", "America/New_York", 1);
    tzset();
    struct Case {
        int64_t server, device;
    };
    for (const auto& c : std::vector<Case>{{utc(2026, 11, 1, 1, 59, 0), utc(2026, 11, 1, 2, 0, 30)},
                                           {utc(2026, 3, 8, 2, 59, 0), utc(2026, 3, 8, 3, 1, 0)},
                                           {utc(2026, 3, 8, 1, 58, 0), utc(2026, 3, 8, 2, 30, 0)}}) {
        SCOPED_TRACE(timeText(c.server));
        now_ = c.device;
        int apart = static_cast<int>((c.device - c.server) / 60);
        EXPECT_EQ(check(HttpTestServer::text(timeText(c.server)), true), apart > 10);
    }
}

TEST_F(TimeCheckTest, OnlyAnExactlyWrittenRealCalendarTimeIsATime) {
    struct Case {
        const char* text;
        bool time;
    };
    const std::vector<Case> cases = {
        {"2026-02-30 00:00:00", false},  // rolled over to 2 March once
        {"2026-04-31 12:00:00", false},
        {"2027-02-29 12:00:00", false},
        {"2028-02-29 12:00:00", true},
        {"2100-02-29 12:00:00", false},
        {"2000-02-29 12:00:00", true},
        {"2026-12-31 23:59:59", true},
        {"2027-01-01 00:00:00", true},
        {"2026-03-10 24:00:00", false},
        {"2026-03-10 12:60:00", false},
        {"2026-03-10 12:00:60", false},
        {"2026-00-10 12:00:00", false},
        {"2026-03-00 12:00:00", false},
        {"2026-03-10 12:00:00\n", true},
        {"2026-03-10 12:00:00\r\n", true},
        {"2026-03-10 12:00:00 trailing garbage", false},
        {"2026-03-10 12:00:00\n\n", false},
        {"2026-3-10 12:0:0", false},
        {" 2026-03-10 12:00:00", false},
        {"2026-03-10T12:00:00", false},
        {"+026-03-10 12:00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::tm out{};
        out.tm_year = -1;
        EXPECT_EQ(ServerClock::readTime(c.text, out), c.time);
        if (!c.time) {
            EXPECT_EQ(out.tm_year, -1);
        }
    }

    // Through the real reply: an impossible date fails the check; a good one across the year end,
    // with the device a few minutes into the new year, passes.
    now_ = utc(2027, 1, 1, 0, 3, 0);
    EXPECT_FALSE(check(HttpTestServer::text("2026-12-31 23:58:30"), true));
    EXPECT_TRUE(check(HttpTestServer::text("2026-02-30 00:00:00"), false));
    EXPECT_TRUE(logged("time check error : bad reply"));
    EXPECT_TRUE(check(HttpTestServer::text("2026-12-31 23:58:30 trailing garbage"), false));
}
