// The club ranking: the hand-over, both pages and their titles, the request, every reply branch,
// the own row, the name sizes, and replies that come late.
#include "KyabaMenuTest.h"
#include "data/HandOver.h"
#include "harness/ReplyGate.h"

using namespace engine;

// Drives the ranking screen as a player would: it is pushed over the club menu with a shop and a
// type handed over, a hostess is tapped, and the server's prepared reply is drawn or refused. The
// reply has to be set before the tap, because the tap sends the request. Back leads from a
// hostess's ranking to the list of hostesses, and from there out to the club. The late-reply test
// uses gates to hold replies at the server while the player moves on.
class KyabaRankingSceneTest : public KyabaMenuTest {
protected:
    // The ranking of shop 1 pushed over a club menu, as the list's button does.
    KyabaRankingScene* openRanking(int shop = 1, int type = 2) {
        openClub();
        HandOver::setKyabaRanking(shop, type);
        push(KyabaRankingScene::createScene());
        settle();
        return ranking();
    }
    // Gives null once the screen has gone, and child() and path() pass a null on, so the lookups
    // below can be used at any moment.
    Node* rboard() const { return ranking() ? ranking()->board() : nullptr; }
    Node* hostessButton(int no) const { return path(rboard(), {KyabaRankingScene::kTagGirlsMenu, no}); }
    Node* backButton() const {
        return path(rboard(), {KyabaRankingScene::kTagBackMenu, KyabaRankingScene::kTagBackButton});
    }
    std::string title() const { return labelText(rboard(), KyabaRankingScene::kTagTitle); }
    // Three tags to a row: part 0 is the rank, 1 the name and 2 the amount, so the name in row 1
    // is kTagRow + 4. Null means the row was not built, or that there is no page.
    Label* rowLabel(int row, int part) const {
        return dynamic_cast<Label*>(child(rboard(), KyabaRankingScene::kTagRow + 3 * row + part));
    }
    // The reply to the next request, and a tap on a hostess answered by it.
    void answer(const std::string& body) { server.post(KyabaRankingScene::kPath, HttpTestServer::text(body)); }
    // After the tap it waits until no request is pending, then runs one more step before the
    // caller looks at the page. It cannot be used while a gate holds a reply, since the pending
    // count would not reach 0.
    void askFor(int no) {
        tap(hostessButton(no));
        advance(0.5);
        ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
        step();
    }
    // All four values are written as JSON strings, numbers included; the screen refuses a reply
    // that has bare numbers in their place.
    static std::string row(const std::string& uno, const std::string& name, const std::string& rank,
                           const std::string& money) {
        return "{\"uno\":\"" + uno + "\",\"name\":\"" + name + "\",\"rank\":\"" + rank + "\",\"money\":\"" + money +
               "\"}";
    }
    // Without rows the "ranking_data" key is left out altogether, not sent as an empty array. The
    // default user number is that of the fixture's player.
    static std::string reply(const std::string& rank, const std::string& rows, const std::string& uno = "42") {
        return "{\"uno\":\"" + uno + "\",\"rank\":\"" + rank + "\",\"money\":\"12000\"" +
               (rows.empty() ? "" : ",\"ranking_data\":[" + rows + "]") + "}";
    }
    // The heading stands for a drawn ranking: the title and the back button are there even when
    // the reply was refused.
    bool drawn() const { return child(rboard(), KyabaRankingScene::kTagHeading) != nullptr; }
};

TEST_F(KyabaRankingSceneTest, SetUpTakesTheHandOverAndListsTheShopsHostesses) {
    openRanking(2);
    ASSERT_NE(ranking(), nullptr);
    EXPECT_EQ(ranking()->shopNo(), 2);
    EXPECT_EQ(ranking()->rankingType(), 2);
    // The default of -1 tells a stored 0 from a missing key: setting up the screen writes both
    // keys back to 0.
    EXPECT_EQ(intKey("kyaba_ranking_shop_no", -1), 0);
    EXPECT_EQ(intKey("kyaba_ranking_type", -1), 0);
    // Shop 2 has the hostesses for whom (n + 2) / 3 is 2, which are 4, 5 and 6.
    for (int no : {4, 5, 6}) EXPECT_NE(hostessButton(no), nullptr) << no;
    EXPECT_EQ(hostessButton(1), nullptr);
    EXPECT_NE(findLabel("あやめ", hostessButton(4)), nullptr);
    EXPECT_NE(backButton(), nullptr);
}

TEST_F(KyabaRankingSceneTest, AbsentTypeMeansYesterday) {
    openClub();
    // The keys are written by hand because setKyabaRanking() would store a type as well.
    keys()->deleteValueForKey("kyaba_ranking_type");
    keys()->setIntegerForKey("kyaba_ranking_shop_no", 1);
    push(KyabaRankingScene::createScene());
    settle();
    ASSERT_NE(ranking(), nullptr);
    EXPECT_EQ(ranking()->rankingType(), 2);
}

TEST_F(KyabaRankingSceneTest, BothTitlesWriteYesterdayBeforeTextOne) {
    struct Case {
        int64_t now;
        const char* day;
    };
    // The two times fall on the first of March and the first of January, so yesterday crosses the
    // end of a month and of a year. Month and day are written without leading zeros.
    for (const Case& c : {Case{1772366400, "2026/2/28"}, Case{1767268800, "2025/12/31"}}) {
        SCOPED_TRACE(c.day);
        setNow(c.now);
        openRanking();
        const std::string expected = std::string(c.day) + clubText(1);
        EXPECT_EQ(title(), expected);
        askFor(1);
        // The title must be the same on the ranking page as on the list of hostesses before it.
        EXPECT_EQ(title(), expected);
        Director::getInstance()->popScene();
        settle();
    }
    // Type 1 is titled by text 2, any other type not at all.
    openRanking(1, 1);
    EXPECT_EQ(title(), clubText(2));
    Director::getInstance()->popScene();
    settle();
    openRanking(1, 5);
    EXPECT_EQ(title(), "");
}

TEST_F(KyabaRankingSceneTest, TheRequestAsksWithTheUserNumberAndZeroWithoutOne) {
    openRanking(1);
    askFor(2);
    std::vector<HttpTestServer::Request> sent = server.requestsTo(KyabaRankingScene::kPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // "level" carries the number of the shop that was opened, 1, and not the player's life level,
    // which is 3 in this fixture.
    EXPECT_EQ(sent[0].body, "uno=42&level=1&gno=2&type=2");
    EXPECT_TRUE(hasLog("tag     :send score"));

    execOn(writablePath() + "app.db", "DELETE FROM user_status;");
    // Forgets the first request, so the count of 1 below belongs to the second alone.
    server.clearRequests();
    tap(backButton());
    step();
    askFor(3);
    sent = server.requestsTo(KyabaRankingScene::kPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, "uno=0&level=1&gno=3&type=2");
}

TEST_F(KyabaRankingSceneTest, OnlyAReplyInTheRankingsShapeIsDrawn) {
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool drawn;
        const char* log;
    };
    // One wrong value is enough to refuse the whole reply, such as the bare 1 as the rank of a
    // single row. Missing rows are allowed, but "ranking_data" has to be an array when it is
    // there.
    const std::vector<Case> cases = {
        {"good", reply("3", row("7", "あ", "1", "500")), 200, true, "ret message => >>"},
        {"maintenance", "-999", 200, false, "send kyaba score ret=> server maintenance"},
        {"refused", "oops", 500, false, "send kyaba score ret=> server error"},
        {"unparsable", "{\"uno\":", 200, false, "parse error!!"},
        {"number for a string", "{\"uno\":42,\"rank\":\"1\",\"money\":\"1\"}", 200, false,
         "kyaba ranking => not in the ranking's shape"},
        {"row of another shape", reply("1", "{\"uno\":\"1\",\"name\":\"x\",\"rank\":1,\"money\":\"1\"}"), 200, false,
         "kyaba ranking => not in the ranking's shape"},
        {"rows not an array", "{\"uno\":\"1\",\"rank\":\"1\",\"money\":\"1\",\"ranking_data\":{}}", 200, false,
         "kyaba ranking => not in the ranking's shape"},
        {"an array", "[]", 200, false, "kyaba ranking => not in the ranking's shape"},
        {"no rows", reply("2", ""), 200, true, "ret message => >>"},
    };
    openRanking();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A line logged by an earlier case must not satisfy this one; three of the cases expect
        // the same text.
        clearLogs();
        server.post(KyabaRankingScene::kPath, HttpTestServer::text(c.body, c.status));
        askFor(1);
        EXPECT_EQ(drawn(), c.drawn);
        EXPECT_TRUE(hasLogContaining(c.log));
        // The page keeps its title and back button whatever came.
        EXPECT_NE(backButton(), nullptr);
        EXPECT_FALSE(title().empty());
        // Back to the list, so that the next case finds the hostess's button and starts with no
        // ranking drawn.
        tap(backButton());
        step();
    }
}

TEST_F(KyabaRankingSceneTest, OwnLineShowsRankAndAmountOrTextFourWithoutRank) {
    openRanking();
    answer(reply("3", ""));
    askFor(1);
    // The log holds the pattern before the values go in, while the label shows it filled with rank
    // 3 and the amount 12000 grouped as "12,000".
    EXPECT_TRUE(hasLog("str=" + clubText(5) + "  " + clubText(6)));
    EXPECT_EQ(labelText(rboard(), KyabaRankingScene::kTagOwnLine),
              Util::formatText(clubText(5) + "  " + clubText(6), {3, "12,000"}));
    EXPECT_EQ(labelText(rboard(), KyabaRankingScene::kTagHeading), clubText(3));
    EXPECT_EQ(rowLabel(0, 0), nullptr);  // no rows in the reply

    // "00" and an empty rank count as no rank just like "0", so the check cannot be a plain
    // comparison with the text "0".
    for (const char* none : {"0", "00", ""}) {
        SCOPED_TRACE(none);
        tap(backButton());
        step();
        answer(reply(none, row("1", "x", "1", "1")));
        askFor(1);
        EXPECT_EQ(labelText(rboard(), KyabaRankingScene::kTagOwnLine), clubText(4));
        EXPECT_NE(rowLabel(0, 0), nullptr);  // the rows still come
    }
}

TEST_F(KyabaRankingSceneTest, TheOwnRowIsTheOneTheReplyNamesNotTheLocalNumber) {
    openRanking();
    // The stored player is 42, but the reply says 7, so row 1 is the own one. Its "07" still
    // matches "7", which means the numbers are compared and not their texts.
    answer(reply("2", row("42", "local", "1", "9000") + "," + row("07", "mine", "2", "1234567"), "7"));
    askFor(1);
    ASSERT_NE(rowLabel(1, 1), nullptr);
    for (int part = 0; part < 3; ++part) {
        EXPECT_EQ(rowLabel(0, part)->getTextColor(), Color4B::WHITE) << part;
        EXPECT_EQ(rowLabel(1, part)->getTextColor(), Color4B(255, 0, 0, 255)) << part;
    }
    EXPECT_EQ(rowLabel(1, 0)->getString(), Util::formatText(clubText(5), {2}));
    EXPECT_EQ(rowLabel(1, 2)->getString(), Util::formatText(clubText(6), {"1,234,567"}));
    EXPECT_LT(rowLabel(1, 0)->getPositionY(), rowLabel(0, 0)->getPositionY());
}

TEST_F(KyabaRankingSceneTest, NamesShrinkByTheirCharacterCount) {
    struct Case {
        const char* name;
        float size;
    };
    // Up to five characters give size 20, six and eight give 16, nine give 14. Characters are
    // counted, not bytes: five kana take 15 bytes in UTF-8 and still get 20.
    const Case cases[] = {{"あいうえお", 20}, {"あいうえおか", 16}, {"あいうえおかきく", 16}, {"あいうえおかきくけ", 14},
                          {"abcde", 20}, {"abcdefghi", 14}};
    std::string rows;
    for (const Case& c : cases) rows += std::string(rows.empty() ? "" : ",") + row("1", c.name, "1", "1");
    openRanking();
    answer(reply("1", rows));
    askFor(1);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        ASSERT_NE(rowLabel(i, 1), nullptr) << cases[i].name;
        EXPECT_EQ(rowLabel(i, 1)->getString(), cases[i].name);
        EXPECT_EQ(rowLabel(i, 1)->getTTFConfig().fontSize, cases[i].size) << cases[i].name;
    }
}

TEST_F(KyabaRankingSceneTest, RowsBelowTheScreenAreNotBuilt) {
    std::string rows;
    for (int i = 0; i < 500; ++i) rows += std::string(rows.empty() ? "" : ",") + row(std::to_string(i), "n", "1", "1");
    openRanking();
    answer(reply("1", rows));
    askFor(1);
    // Counts rows from the top until the first one without a label; this works because the rows
    // are built without gaps.
    int built = 0;
    while (rowLabel(built, 0)) ++built;
    EXPECT_GT(built, 5);
    EXPECT_LT(built, 500);
    // Every row built shows at least partly on the screen; the next one would not.
    Label* last = rowLabel(built - 1, 0);
    // The row's position plus half its height is taken as its upper edge, so a row cut by the
    // bottom of the screen still counts as visible.
    const Vec2 bottom = last->getParent()->convertToWorldSpace(last->getPosition());
    EXPECT_GE(bottom.y + last->getContentSize().height / 2, Director::getInstance()->getVisibleOrigin().y);
    // Built and skipped rows add up to all 500: with 12 built, the log would name 488.
    EXPECT_TRUE(hasLog("kyaba ranking => " + std::to_string(500 - built) + " rows below the screen"));
}

TEST_F(KyabaRankingSceneTest, LateRepliesAreDroppedAfterBackAnotherHostessOrThePop) {
    openRanking();
    // After back: the hostess page stays as it is.
    ReplyGate first;
    // The gate keeps the reply back until open(), so the player can leave the page while the
    // request is under way.
    server.route("POST", KyabaRankingScene::kPath, first.reply(reply("1", row("1", "a", "1", "1"))));
    tap(hostessButton(1));
    advance(0.5);
    ASSERT_TRUE(server.waitForRequests(1));
    tap(backButton());
    step();
    first.open();
    ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    step();
    EXPECT_FALSE(drawn());
    EXPECT_NE(hostessButton(1), nullptr);
    EXPECT_TRUE(hasLog("kyaba ranking => reply for an earlier page dropped"));

    // After another hostess: only her reply is drawn.
    ReplyGate late;
    server.route("POST", KyabaRankingScene::kPath, late.reply(reply("1", row("1", "late", "1", "1"))));
    tap(hostessButton(1));
    advance(0.5);
    // Requests are not cleared in this test, so the count runs on: 2 here, the answered one for
    // hostess 2 is the third, and the last wait asks for 4.
    ASSERT_TRUE(server.waitForRequests(2));
    tap(backButton());
    step();
    // This route replaces the gated one for new requests and answers by the hostess number in the
    // body, so the text on the page tells whose reply was drawn.
    server.route("POST", KyabaRankingScene::kPath, [](const HttpTestServer::Request& r) {
        return HttpTestServer::text(r.body.find("gno=2") != std::string::npos
                                        ? reply("1", row("1", "second", "1", "1"))
                                        : reply("1", row("1", "late", "1", "1")));
    });
    // The earlier request is still held at the server while hers is answered.
    tap(hostessButton(2));
    advance(0.5);
    // Waits for the label and not for the pending count, which cannot reach 0 while the earlier
    // request is held.
    EXPECT_TRUE(pumpUntil([this] { return findLabel("second", rboard()) != nullptr; }));
    late.open();
    ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    step();
    EXPECT_EQ(findLabel("late", rboard()), nullptr);

    // After the pop: nothing reaches the screen that went.
    tap(backButton());
    step();
    ReplyGate popped;
    server.route("POST", KyabaRankingScene::kPath, popped.reply(reply("1", row("1", "gone", "1", "1"))));
    tap(hostessButton(3));
    advance(0.5);
    ASSERT_TRUE(server.waitForRequests(4));
    Director::getInstance()->popScene();
    settle();
    ASSERT_NE(club(), nullptr);
    // Cleared before the gate opens, so the log line found below comes from the reply that arrived
    // after the pop.
    clearLogs();
    popped.open();
    ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    step();
    EXPECT_TRUE(hasLogContaining("ret message => >>"));
    EXPECT_EQ(findLabel("gone"), nullptr);
}

TEST_F(KyabaRankingSceneTest, HostessPageBackPopsOnceOnly) {
    openRanking();
    // No hostess has been asked for, so this back button leaves the screen instead of returning to
    // the list.
    tap(backButton());
    tap(backButton());
    settle();
    // The club menu is still there below: the second tap did not pop it too.
    ASSERT_NE(club(), nullptr);
    EXPECT_EQ(ranking(), nullptr);
}
