// The messenger ad: its day mark, its count limit day by day on a fixed clock, every kind of reply,
// and the picture download.
#include "ServerTest.h"
#include "data/LimeAdData.h"
#include "engine/node/Texture.h"

// Runs the daily ad download on a clock the tests move, and checks the four places it leaves
// traces: the day mark in the settings, the stored ad, the count per ad number and the picture
// file. fetch queues a reply, starts the download and waits for it to end. A download happens only
// if a day is already marked and it is not today, so most tests call nextDay first. The ad is
// stored under number 1 while its count is kept under the number the server sent, which is 5 in
// these replies.
class LimeAdTest : public ServerTest {
protected:
    static constexpr const char* kPath = "/api/getLimeAd.php";

    void SetUp() override {
        ServerTest::SetUp();
        // Served for the whole fixture. Tests that need a failing picture name a different one.
        server_.get("/img/ad.png", HttpTestServer::text(kPicture));
    }

    // Day n of the test month, at noon.
    void day(int n) { now_ = utc(2026, 3, n); }
    // Day n, the day after the last download.
    void nextDay(int n) {
        day(n);
        // Marks the day before, for example 20260310 for day 11. Day 1 gives 20260300, which is no
        // calendar date but still differs from today, and that is enough to open the day.
        settings()->setIntegerForKey("last_lime_ad_check_day", 20260300 + n - 1);
    }
    // Gives 0 as long as no day has been marked.
    int markedDay() { return settings()->getIntegerForKey("last_lime_ad_check_day", 0); }

    // Runs one day's download against a reply.
    void fetch(const HttpTestServer::Reply& reply) {
        server_.post(kPath, reply);
        Util::getLimeAdFromServer();
        ASSERT_TRUE(pumpIdle());
    }
    std::string ad(const std::string& members) {
        // Supplies no, date and title. The message is required too, so a usable ad needs it in
        // members, which is passed without a leading comma.
        return "{\"no\":\"5\",\"date\":\"20260311\",\"title\":\"t\"," + members + "}";
    }
    // The stored ad as "no|message|url|image_file|check_scheme", or "" when none.
    std::string storedAd() {
        // The record comes with a reference for the caller, so it is released once its fields are
        // copied into the text.
        LimeAdData* ad = Util::getLimeAd();
        if (!ad) return "";
        std::string out = std::to_string(ad->getNo()) + "|" + ad->getMessage() + "|" + ad->getUrl() +
                          "|" + ad->getImageFile() + "|" + ad->getCheckScheme();
        ad->release();
        return out;
    }
    std::string picture() { return files()->getStringFromFile(dir_ + "lime_ad_image_file.png"); }

    // Has the PNG signature but no image behind it, as the downloaded bytes are compared and not
    // decoded. It contains no zero byte, so it can be handled as a plain C string.
    static constexpr const char* kPicture = "\x89PNG\r\n\x1a\nnot-really";
};

TEST_F(LimeAdTest, AnAdWithCountTwoIsTakenOnThreeDaysAndRefusedOnTheFourth) {
    // Uses day and not nextDay, because the first call has to find no mark at all.
    day(10);
    // A fresh install only records the day.
    Util::getLimeAdFromServer();
    EXPECT_FALSE(requestPending());
    EXPECT_EQ(markedDay(), 20260310);
    Util::getLimeAdFromServer();
    EXPECT_TRUE(logged("no check lime ad"));
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(server_.requestCount(), 0u);

    const std::string image = server_.url("/img/ad.png");
    const std::string body = ad("\"message\":\"hello\",\"url\":\"https://example.invalid/app\","
                                "\"image_file\":\"" + image + "\",\"count\":\"2\"");
    // The limit is 2 and an ad is refused once its count is above the limit. Day 11 finds 0, day
    // 12 finds 1 and day 13 finds 2, all taken and raised by one. Day 14 finds 3 and is refused,
    // and the count stays at 3.
    for (int d = 11; d <= 14; ++d) {
        SCOPED_TRACE(d);
        day(d);
        clearLogs();
        // Removes yesterday's picture so that a file found after the fetch must have been
        // downloaded on this day.
        files()->removeFile(dir_ + "lime_ad_image_file.png");
        server_.clearRequests();
        fetch(HttpTestServer::text(body));
        EXPECT_EQ(markedDay(), 20260300 + d);
        bool taken = d <= 13;
        EXPECT_EQ(Util::getLimeAdCount(5), std::min(d - 10, 3));
        // On day 14 the text is empty: a refused ad also takes the one stored the day before with
        // it.
        EXPECT_EQ(storedAd(), taken ? "1|hello|https://example.invalid/app|" + image + "|" : "");
        EXPECT_EQ(picture(), taken ? kPicture : "");
        EXPECT_TRUE(logged("check lime ad adno:5 limit => 2  current => " + std::to_string(std::min(d - 11, 3))));
        EXPECT_TRUE(logged(taken ? "check lime ad under limit" : "check lime ad over limit"));
        EXPECT_EQ(server_.requestCount(), taken ? 2u : 1u);  // the picture only with a taken ad
        // A second resume the same day asks nothing.
        Util::getLimeAdFromServer();
        EXPECT_FALSE(requestPending());
    }
    // An ad number that was never counted reads as 0.
    EXPECT_EQ(Util::getLimeAdCount(99), 0);
}

TEST_F(LimeAdTest, EachReplyMarksTheDayAndStoresOnlyAUsableAd) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string stored;  // the ad stored afterwards
        int count;           // lime_ad_count of ad 5 afterwards
        bool marked;         // the day is marked
        std::string line;    // a log line that must be there
    };
    const std::string noMessage = "\"url\":\"u\"";
    // Yesterday's ad, which only an understood reply replaces or removes.
    const std::string kept = "1|yesterday|||";
    // Three outcomes occur. A reply that can't be understood keeps yesterday's ad, an understood
    // one that offers nothing to show removes it, and a usable one replaces it and raises the
    // count to 1. Null and absent differ for the url: null makes the ad unusable, while an absent
    // url is stored as an empty text.
    std::vector<Case> cases = {
        {"plain", 200, ad("\"message\":\"m\",\"url\":\"u\",\"check_scheme\":\"other.app\""),
         "1|m|u||other.app", 1, true, "check lime ad under limit"},
        {"maintenance", 200, "-999", kept, 0, true, ""},
        {"no ad today", 200, "-1", "", 0, true, "ret message => >>-1<<"},
        {"does not parse", 200, "{\"no\":", kept, 0, true, "parse error!!"},
        {"not an object", 200, "[1]", kept, 0, true, "document error!!"},
        {"no no", 200, "{\"date\":\"d\",\"title\":\"t\",\"message\":\"m\"}", kept, 0, true, "parse error!! no no"},
        {"no date", 200, "{\"no\":\"5\",\"title\":\"t\",\"message\":\"m\"}", kept, 0, true, "parse error!! no date"},
        {"no title", 200, "{\"no\":\"5\",\"date\":\"d\",\"message\":\"m\"}", kept, 0, true, "parse error!! no title"},
        {"no message", 200, ad(noMessage), kept, 0, true, "parse error!! no message"},
        {"null url", 200, ad("\"message\":\"m\",\"url\":null"), "", 0, true, "lime ad without url"},
        {"null message", 200, ad("\"message\":null,\"url\":\"u\""), "1||u||", 1, true, ""},
        {"absent url and picture", 200, ad("\"message\":\"m\""), "1|m|||", 1, true, ""},
        {"null scheme", 200, ad("\"message\":\"m\",\"check_scheme\":null"), "1|m|||", 1, true, ""},
        {"installed app", 200, ad("\"message\":\"m\",\"check_scheme\":\"has.app\""), "", 0, true, ""},
        {"number for no", 200, "{\"no\":5,\"date\":\"d\",\"title\":\"t\",\"message\":\"m\"}", kept, 0, true, ""},
        {"number for message", 200, ad("\"message\":3"), kept, 0, true, ""},
        // Counts are read by their leading digits.
        {"count with a blank", 200, ad("\"message\":\"m\",\"count\":\"2 \""), "1|m|||", 1, true,
         "check lime ad adno:5 limit => 2  current => 0"},
        {"negative count", 200, ad("\"message\":\"m\",\"count\":\"-3\""), "", 0, true,
         "check lime ad over limit"},
        {"count not a number", 200, ad("\"message\":\"m\",\"count\":\"many\""), "1|m|||", 1, true,
         "check lime ad adno:5 limit => 0  current => 0"},
        {"count past the int range", 200, ad("\"message\":\"m\",\"count\":\"99999999999\""), kept, 0,
         true, "bad number => lime ad count: >>99999999999<<"},
        {"number for count", 200, ad("\"message\":\"m\",\"count\":2"), kept, 0, true, ""},
        {"HTTP 500", 500, ad("\"message\":\"m\""), kept, 0, false, "lime ad request failed => 500"},
    };
    // Makes the "installed app" case match its check_scheme, so that ad is dropped. The scheme in
    // the "plain" case is not in the list, so that ad is stored.
    apps_->installed = {"has.app"};
    int d = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // d is raised after use, so the day under test is d - 1 from here on. The 22 cases run on
        // days 1 to 22 and stay inside the month.
        nextDay(d++);
        // Without this the counts of earlier cases would add up, and the "current => 0" lines
        // would fail. The ad is put back for the same reason, as a case may have replaced or
        // removed it.
        sql("DELETE FROM lime_ad_count");
        sql("DELETE FROM lime_ad");
        sql("INSERT INTO lime_ad (no,message) VALUES(1,'yesterday')");
        clearLogs();
        fetch(HttpTestServer::text(c.body, c.status));
        EXPECT_EQ(storedAd(), c.stored);
        EXPECT_EQ(Util::getLimeAdCount(5), c.count);
        // In the first case d is now 2, so a marked day reads 20260301 and an unmarked one
        // 20260300, the value nextDay left there.
        EXPECT_EQ(markedDay(), c.marked ? 20260300 + d - 1 : 20260300 + d - 2);
        // An empty text means the case asks for no particular line.
        if (!c.line.empty()) {
            EXPECT_TRUE(logged(c.line));
        }
        EXPECT_TRUE(logged("tag     :get lime ad"));
    }
}

TEST_F(LimeAdTest, AMissingCountAllowsOneDayAndANullCountFour) {
    struct Case {
        std::string count;
        int days;
    };
    // A missing count behaves like "0", which allows the one day on which the count is still 0.
    // Null allows four days, as a limit of 3 would: the counts 0, 1, 2 and 3 pass, and 4 is
    // refused.
    for (const auto& c : std::vector<Case>{{"", 1}, {",\"count\":null", 4}, {",\"count\":\"0\"", 1}}) {
        SCOPED_TRACE(c.count);
        sql("DELETE FROM lime_ad_count");
        int taken = 0;
        for (int d = 1; d <= 6; ++d) {
            nextDay(d);
            fetch(HttpTestServer::text(ad("\"message\":\"m\"" + c.count)));
            // This works as a day counter because a refused ad is removed. If it stayed stored,
            // the days after the limit would be counted too.
            if (!storedAd().empty()) ++taken;
        }
        EXPECT_EQ(taken, c.days);
    }
}

TEST_F(LimeAdTest, WithoutAnAnswerTheDayStaysOpenForTheNextResume) {
    nextDay(11);
    sql("INSERT INTO lime_ad (no,message) VALUES(1,'yesterday')");
    noListener();
    Util::getLimeAdFromServer();
    ASSERT_TRUE(pumpIdle());
    // Still the mark that nextDay(11) set, so the next call on the same day asks again.
    EXPECT_EQ(markedDay(), 20260310);
    EXPECT_EQ(storedAd(), "1|yesterday|||");  // kept: no reply said what replaces it
    EXPECT_TRUE(logged("http request completed"));

    // Points the app back to the test server after noListener.
    AppSettings::set(AppSettings::kGameServerUrl, server_.baseUrl());
    HttpTestServer::Reply late = HttpTestServer::text(ad("\"message\":\"m\""));
    late.delayMs = 300;
    fetch(late);
    // The clock has not moved since the failed attempt, so this success is the second try of the
    // same day.
    EXPECT_EQ(markedDay(), 20260311);
    EXPECT_EQ(storedAd(), "1|m|||");
}

TEST_F(LimeAdTest, APictureThatCannotBeFetchedTakesItsAdAlong) {
    struct Case {
        const char* name;
        std::string image;
    };
    // The three pictures fail in different places: the server has no such path, nobody answers, or
    // the address is not one to be fetched over the web.
    std::vector<Case> cases = {
        {"missing picture", server_.url("/img/none.png")},
        {"no listener", "http://127.0.0.1:1/ad.png"},
        {"not a web address", "file:///etc/passwd"},
    };
    int d = 11;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nextDay(d++);
        // Each case starts from 0, so a count of 1 at the end comes from its own ad.
        sql("DELETE FROM lime_ad_count");
        fetch(HttpTestServer::text(ad("\"message\":\"m\",\"image_file\":\"" + c.image + "\"")));
        EXPECT_EQ(storedAd(), "");
        EXPECT_EQ(Util::getLimeAdCount(5), 1);  // raised when the ad was taken
        EXPECT_FALSE(files()->isFileExist(dir_ + "lime_ad_image_file.png"));
    }
}

TEST_F(LimeAdTest, ANewPictureReplacesTheOldFileAndItsCachedTexture) {
    const std::string path = dir_ + "lime_ad_image_file.png";
    // The length is given because the text contains zero bytes, where a plain C string would end.
    // The 24 bytes are the 8 of the signature, 4 for the chunk length of 13, 4 for the chunk name,
    // and 4 each for width 2 and height 3.
    ASSERT_TRUE(files()->writeStringToFile(
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x03", 24), path));
    auto* cache = engine::Director::getInstance()->getTextureCache();
    ASSERT_NE(cache->addImage(path), nullptr);
    // Sets the expected number of live objects to one less than now, so a texture that survives
    // the download shows up as a leak.
    markIdle(engine::Ref::liveCount() - 1);  // the cached texture must go
    nextDay(11);
    const std::string image = server_.url("/img/ad.png");
    fetch(HttpTestServer::text(ad("\"message\":\"m\",\"image_file\":\"" + image + "\"")));
    EXPECT_EQ(picture(), kPicture);
    // The new picture is stored under the same path, which is also the cache key. An entry left
    // here would stand for the old picture.
    EXPECT_EQ(cache->getTextureForKey(path), nullptr);
    EXPECT_EQ(storedAd(), "1|m||" + image + "|");
    auto sent = server_.requestsTo("/img/ad.png");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
}

TEST_F(LimeAdTest, StoreAccessors) {
    EXPECT_EQ(Util::getLimeAd(), nullptr);
    Util::setLimeAdCount(3, 1);
    Util::setLimeAdCount(3, 2);
    // The second call replaces the first value, as there is one row for ad 3 and not two.
    EXPECT_EQ(rows("SELECT adno,count FROM lime_ad_count"), std::vector<std::string>{"3|2"});
    EXPECT_EQ(Util::getLimeAdCount(3), 2);
    sql("INSERT INTO lime_ad (no,message,url,image_file,check_scheme) VALUES(1,'a','','',''),(2,'b','u','i','s')");
    EXPECT_EQ(storedAd(), "2|b|u|i|s");  // the last row read
    // Must clear both rows inserted above, since the next read has to find none.
    Util::delLimeAd();
    EXPECT_EQ(Util::getLimeAd(), nullptr);
    EXPECT_EQ(engine::Ref::liveCount(), idleMark());
}

TEST_F(LimeAdTest, AFailedWriteOfTheNewAdKeepsTheStoredAdAndItsCount) {
    nextDay(11);
    sql("INSERT INTO lime_ad (no,message) VALUES(1,'yesterday')");
    sql("INSERT INTO lime_ad_count (adno,count) VALUES(5,1)");
    // The trigger makes inserts into lime_ad fail and leaves other statements working. Deleting
    // the old ad or raising the count is not blocked by it, so the checks below show that neither
    // of them stands when the insert fails.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON lime_ad BEGIN SELECT RAISE(ABORT, 'full'); END");
    // With a limit of 3 and a stored count of 1 the ad passes the limit check and gets as far as
    // the write.
    fetch(HttpTestServer::text(ad("\"message\":\"m\",\"count\":\"3\"")));
    EXPECT_TRUE(logged("check lime ad under limit"));
    EXPECT_EQ(storedAd(), "1|yesterday|||");
    // A count raised before the failed write would read 2 and cost the ad one of its days.
    EXPECT_EQ(Util::getLimeAdCount(5), 1);
}
