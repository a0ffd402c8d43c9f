// Yesterday's club results: when they are refreshed, and what each reply stores.
#include "ServerTest.h"

// Drives the refresh of yesterday's club results against a local test server and reads the outcome
// from the two tables that hold them, the ranking and the presents. A test queues a canned reply,
// calls Util, lets pumpIdle finish the requests and then compares table rows as text. The clock is
// fixed, so "yesterday" is 20260309 throughout, and the stored dates decide whether checkKyabaData
// asks the server at all.
class KyabaTest : public ServerTest {
protected:
    static constexpr const char* kNo1 = "/api/kyaba_getYesterdayNo1.php";
    static constexpr const char* kInfo = "/api/kyaba_getYesterdayInfo.php";

    std::vector<std::string> ranking() {
        // Each row becomes one text with "|" between the columns, such as "4|1|12000|20260309|1".
        // The query has no ORDER BY, so the comparisons expect the rows in the order they were
        // stored.
        return rows("SELECT kyaba_no,level,money,date,ranking FROM yesterday_kyaba_ranking");
    }
    std::vector<std::string> presents() { return rows("SELECT kyaba_no,level,date FROM yesterday_kyaba"); }
};

TEST_F(KyabaTest, ResultsOfYesterdayAreKeptAndOlderOnesRefreshed) {
    // now_ is 2026-03-10: yesterday is 20260309.
    Util::setKyabaYesterdayNo1(1, 3, 500, 20260309, 1);
    // Both tables get a row dated yesterday, which is the state in which checkKyabaData must send
    // nothing.
    Util::setKyabaYesterdayMitsugiInfo(20260309, 1, 3);
    Util::checkKyabaData();
    EXPECT_FALSE(requestPending());
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_EQ(ranking().size(), 1u);

    // Only the ranking is made a day too old. The presents still carry yesterday's date, yet both
    // tables are emptied and both requests go out below.
    sql("UPDATE yesterday_kyaba_ranking SET date=20260308");
    server_.post(kNo1, HttpTestServer::text(
                           "{\"date\":\"20260309\",\"no1_data\":[{\"level\":\"1\",\"girl_no\":\"4\","
                           "\"money\":\"12000\"},{\"level\":\"2\",\"girl_no\":\"11\",\"money\":\"0\"}]}"));
    server_.post(kInfo, HttpTestServer::text(
                            "{\"date\":\"20260309\",\"yesterday_info\":[{\"level\":\"1\",\"girl_no\":\"4\"},"
                            "{\"level\":\"3\",\"girl_no\":\"21\"}]}"));
    Util::checkKyabaData();
    // Emptied before the replies come.
    EXPECT_TRUE(ranking().empty());
    EXPECT_TRUE(presents().empty());
    ASSERT_TRUE(pumpIdle());
    ASSERT_EQ(server_.requestsTo(kNo1).size(), 1u);
    ASSERT_EQ(server_.requestsTo(kInfo).size(), 1u);
    // Sent in this order (they may arrive in either).
    auto lines = logs();
    // Both searches run in the same log list, so comparing the iterators compares positions. A
    // missing first line would give end(), which is not less than anything in the list, and the
    // check on the second line covers the other case.
    auto first = std::find(lines.begin(), lines.end(), "check kyagaNo1 Data from server");
    auto second = std::find(lines.begin(), lines.end(), "check kyaga Mitsugi Data from server");
    EXPECT_LT(first, second);
    EXPECT_NE(second, lines.end());
    EXPECT_EQ(ranking(), (std::vector<std::string>{"4|1|12000|20260309|1", "11|2|0|20260309|1"}));
    EXPECT_EQ(presents(), (std::vector<std::string>{"4|1|20260309", "21|3|20260309"}));
    // The level 2 entry came with money 0 and still counts as that level's number one.
    EXPECT_EQ(Util::getKyabaYesterdayNo1(2), 11);
    EXPECT_TRUE(logged("tag     :get yesterday no1"));

    // Stored for yesterday now: no further request today.
    server_.clearRequests();
    // The rows just stored carry yesterday's date, so the check is back in the state of the test's
    // first part.
    Util::checkKyabaData();
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(KyabaTest, RepliesThatCarryNoUsableResultsStoreNothing) {
    const std::string good =
        "{\"date\":\"20260309\",\"no1_data\":[{\"level\":\"1\",\"girl_no\":\"4\",\"money\":\"12000\"}]}";
    // Each row but the last spoils the good reply in one way: a bare code, broken JSON, a wrong
    // container, an absent member, a wrong type, a number too big for an int, or an error status.
    // The last row is the good reply sent 300 ms late, which shows that slowness alone loses
    // nothing.
    std::vector<Canned> cases = {
        {"maintenance", 200, "-999"},
        {"no data", 200, "-1"},
        {"does not parse", 200, "{\"date\":"},
        {"array for object", 200, "[" + good + "]"},
        {"no array", 200, "{\"date\":\"20260309\"}"},
        {"object for array", 200, "{\"date\":\"20260309\",\"no1_data\":{\"level\":\"1\"}}"},
        {"missing date", 200, "{\"no1_data\":[{\"level\":\"1\",\"girl_no\":\"4\",\"money\":\"1\"}]}"},
        {"missing money", 200, "{\"date\":\"20260309\",\"no1_data\":[{\"level\":\"1\",\"girl_no\":\"4\"}]}"},
        {"number for string", 200,
         "{\"date\":\"20260309\",\"no1_data\":[{\"level\":\"1\",\"girl_no\":4,\"money\":\"1\"}]}"},
        {"overflowing money", 200,
         "{\"date\":\"20260309\",\"no1_data\":[{\"level\":\"1\",\"girl_no\":\"4\",\"money\":\"99999999999\"}]}"},
        {"HTTP 500", 500, good},
        {"late and good", 200, good, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLogs();
        HttpTestServer::Reply reply = HttpTestServer::text(c.body, c.status);
        reply.delayMs = c.delayMs;
        server_.post(kNo1, reply);
        // Taken right before the call, so a difference afterwards can only come from handling this
        // reply.
        std::string before = snapshot();
        Util::getKyabaYesterdayNo1FromServer();
        ASSERT_TRUE(pumpIdle());
        // The delay also marks the one case that is expected to store a row. The row is removed
        // again so that the part after the loop starts without it.
        if (c.delayMs) {
            EXPECT_EQ(ranking(), std::vector<std::string>{"4|1|12000|20260309|1"});
            Util::removeKyabaYesterdayNo1();
        } else {
            EXPECT_EQ(snapshot(), before);
        }
        // This line is logged for refused replies and the HTTP 500 too, so it reports the end of a
        // request and not its success.
        EXPECT_TRUE(logged("http request completed"));
    }
    // The log is cleared at the start of each round, so this looks at the last case alone.
    EXPECT_TRUE(logged("tag     :get yesterday no1"));

    clearLogs();
    noListener();
    std::string before = snapshot();
    Util::getKyabaYesterdayNo1FromServer();
    Util::getKyabaYesterdayMitsugiInfoFromSerer();
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(snapshot(), before);
    // One line for each of the two calls: a request that finds no listener still has to end.
    EXPECT_EQ(loggedCount("http request completed"), 2);
}

TEST_F(KyabaTest, AWrongElementStopsTheReplyThere) {
    const std::string body =
        "{\"date\":\"20260309\",\"yesterday_info\":[{\"level\":\"1\",\"girl_no\":\"4\"},"
        "{\"level\":2,\"girl_no\":\"5\"},{\"level\":\"3\",\"girl_no\":\"6\"}]}";
    server_.post(kInfo, HttpTestServer::text(body));
    Util::getKyabaYesterdayMitsugiInfoFromSerer();
    ASSERT_TRUE(pumpIdle());
    // The second element has a bare number as its level. The first element is already stored and
    // stays, while the third is not read although it is well formed.
    EXPECT_EQ(presents(), std::vector<std::string>{"4|1|20260309"});
    EXPECT_TRUE(logged("ret message => >>" + body + "<<"));
}

TEST_F(KyabaTest, MoneyIsReadByItsLeadingDigitsAndOnlyAnUnstorableTotalLosesItsRow) {
    struct Case {
        const char* money;
        const char* stored;  // the row's money, or nullptr when the row is refused
    };
    // An int ends at 2147483647, which is stored as it is, and one more is refused. Text without
    // leading digits counts as 0, and "12abc" gives 12.
    const std::vector<Case> cases = {{"", "0"},          {"lots", "0"},
                                     {"12abc", "12"},    {"-5", "-5"},
                                     {"2147483647", "2147483647"}, {"2147483648", nullptr},
                                     {"-99999999999", nullptr}};
    std::string body = "{\"date\":\"20260309\",\"no1_data\":[";
    std::vector<std::string> expected;
    int girl = 1;
    for (const auto& c : cases) {
        // The running hostess number tells the rows apart. The third case yields
        // "3|1|12|20260309|1", and numbers 6 and 7 must be absent because their money does not
        // fit.
        body += std::string(girl > 1 ? "," : "") + "{\"level\":\"1\",\"girl_no\":\"" +
                std::to_string(girl) + "\",\"money\":\"" + c.money + "\"}";
        if (c.stored) expected.push_back(std::to_string(girl) + "|1|" + c.stored + "|20260309|1");
        ++girl;
    }
    body += "]}";
    server_.post(kNo1, HttpTestServer::text(body));
    Util::getKyabaYesterdayNo1FromServer();
    ASSERT_TRUE(pumpIdle());
    EXPECT_EQ(ranking(), expected);
    EXPECT_TRUE(logged("bad number => kyaba money: >>2147483648<<"));
    // A number out of range is reported as a bad number and must not be taken for a reply of the
    // wrong shape.
    EXPECT_FALSE(logged("reply shape error!! => get yesterday no1"));
}
