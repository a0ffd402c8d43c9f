// The report of every present and the level-up info popup.
#include "KyabaFloorTest.h"
#include "harness/ReplyGate.h"

using namespace engine;

namespace {

// Checks what the floor sends for a present and what it does with the reply, by calling
// sendMitsuguScore() and reading the test server's requests, the recorded Java calls and the log.
// Uploads run in the background, so awaitUploads() has to come before a check of the request or
// its reply. The last test leaves the network aside and looks at the info popup, its coloured
// letters and its share button.
std::vector<std::string> signedTexts() {
    std::vector<std::string> out;
    for (const auto& c : JniHelper::recorder().callsOf("createSha256"))
        out.push_back(c.args.empty() ? "" : c.args[0].text);
    return out;
}

}  // namespace

TEST_F(KyabaFloorTest, ReportBodyAndSignatureWithoutSeparators) {
    struct Case {
        int uno;
        std::string digest;
        std::string body;
    };
    const std::vector<Case> cases = {
        {12, "c0ffee1234", "uno=12&level=2&gno=5&score=3000&sid=c0ffee1234"},
        {0, "c0ffee1234", "uno=0&level=2&gno=5&score=3000&sid=c0ffee1234"},
        {12, "", "uno=12&level=2&gno=5&score=3000&sid="},  // no Java method: an empty sid
    };
    Floor* screen = open(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        execOn(writablePath() + "app.db", "UPDATE user_status SET uno=" + std::to_string(c.uno));
        JniHelper::recorder().setAnswer(AppPlatform::kActivityClass, "createSha256", JavaValue::ofString(c.digest));
        // Calls, requests and logs are emptied for every case; the checks below expect exactly one
        // signature and one upload.
        JniHelper::recorder().clearCalls();
        server.clearRequests();
        clearLogs();
        screen->sendMitsuguScore(2, 5, 3000);
        awaitUploads();
        ASSERT_EQ(uploads().size(), 1u);
        EXPECT_EQ(uploads()[0].method, "POST");
        EXPECT_EQ(uploads()[0].body, c.body);
        // The signed text is the salt, then user number, level, hostess and score joined directly:
        // for user 12 that is 12, 2, 5 and 3000, or "12253000" after the salt.
        EXPECT_EQ(signedTexts(), (std::vector<std::string>{std::string(kSalt) + std::to_string(c.uno) + "253000"}));
        // The sid never goes into the log in the clear.
        const std::string shown = "post uno=" + std::to_string(c.uno) + "&level=2&gno=5&score=3000&sid=" +
                                  AppPlatform::maskForLog(c.digest);
        EXPECT_TRUE(hasLog(shown)) << shown;
        // An empty digest is part of every string, so the search for it would always find a line.
        if (!c.digest.empty()) {
            EXPECT_FALSE(hasLogContaining(c.digest));
        }
        EXPECT_TRUE(hasLog("tag     :send score"));
    }
}

TEST_F(KyabaFloorTest, RepliesOnlyLog) {
    struct Case {
        HttpTestServer::Reply reply;
        std::string line;
    };
    // The text "-999" arrives with a normal status and still counts as maintenance, whereas the
    // 500 is an error whatever its text.
    const std::vector<Case> cases = {
        {HttpTestServer::text("ok"), "ret message => >>ok<<"},
        {HttpTestServer::text("-999"), "send kyaba score ret=> server maintenance"},
        {HttpTestServer::text("refused", 500), "send kyaba score ret=> server error"},
    };
    Floor* screen = open(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        server.post("/api/kyaba_money_upload.php", c.reply);
        clearLogs();
        // Taken before the call to show that no reply, good or bad, changes the money.
        const int money = Util::getMoney();
        screen->sendMitsuguScore(1, 1, 1000);
        awaitUploads();
        EXPECT_TRUE(hasLog("http request completed"));
        EXPECT_TRUE(hasLog(c.line));
        EXPECT_EQ(Util::getMoney(), money);
    }
}

TEST_F(KyabaFloorTest, AReplyAfterTheFloorHasClosedOnlyLogs) {
    ReplyGate gate;
    server.route("POST", "/api/kyaba_money_upload.php", gate.reply("late"));
    Floor* screen = open(1);
    screen->sendMitsuguScore(1, 1, 1000);
    // The request must have reached the server before the floor is replaced; the gate then holds
    // its reply until the screen has gone.
    ASSERT_TRUE(server.waitForRequests(1));
    runPlainScreen();
    step();
    EXPECT_EQ(floorScreen(), nullptr);
    gate.open();
    awaitUploads();
    EXPECT_TRUE(hasLog("ret message => >>late<<"));
}

TEST_F(KyabaFloorTest, InfoPopupColoursTheLastBracketsAndSharesTheLatestCapture) {
    Floor* screen = open(1);
    advance(3.1);
    SharePost::captureScreen(screen);
    screen->showInfoPopup("A [x] then [Ring]!");
    advance(0.6);
    auto* popup = dynamic_cast<Popup*>(onFloor(Floor::kTagPopup));
    ASSERT_NE(popup, nullptr);
    Label* message = findLabel("A [x] then [Ring]!", popup);
    ASSERT_NE(message, nullptr);
    for (int i = 0; i < 18; ++i) {
        // Counting from 0, the last "[" is at 11 and the last "]" at 16, so only the letters of
        // "Ring", 12 to 15, are red. The brackets themselves and the earlier "x" at 3 keep their
        // colour.
        const bool red = i >= 12 && i <= 15;
        Sprite* letter = message->getLetter(i);
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->getColor() == Color3B(255, 0, 0), red) << i;
    }
    Node* share = nullptr;
    // The share button's depth in the popup is left open: the walk takes the first menu item with
    // the tag, wherever it hangs.
    visit(popup, [&](Node* n) {
        if (!share && n->getTag() == Floor::kTagShareButton && dynamic_cast<MenuItem*>(n)) share = n;
    });
    ASSERT_NE(share, nullptr);
    tap(share);
    advance(0.6);
    tap(share);
    advance(0.6);
    const auto posts = JniHelper::recorder().callsOf("shareSNS_Java");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].args[1].text, "Shared from Velmisquor");
    EXPECT_EQ(posts[0].args[2].text, SharePost::storeLink());
    EXPECT_EQ(onFloor(Floor::kTagPopup), popup);  // it stays open

    // Both brackets missing, or the "]" first: all black.
    for (const std::string& text : {std::string("No brackets"), std::string("a ] b [ c")}) {
        // The former popup is removed first, so that the lookup by tag below finds the new one.
        onFloor(Floor::kTagPopup)->removeFromParent();
        screen->showInfoPopup(text);
        Label* plain = findLabel(text, onFloor(Floor::kTagPopup));
        ASSERT_NE(plain, nullptr);
        for (int i = 0; i < static_cast<int>(text.size()); ++i) {
            if (Sprite* letter = plain->getLetter(i)) {
                EXPECT_NE(letter->getColor(), Color3B(255, 0, 0)) << text;
            }
        }
    }
}
