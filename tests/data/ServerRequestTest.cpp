// The one request form: addresses, methods, exact body bytes of every request of the game, form
// encoding read back by a decoding server, cookies, settings, masking.
#include <httplib.h>

#include <stdexcept>

#include "ServerTest.h"
#include "data/ServerRequest.h"

namespace {

using Service = ServerRequest::Service;

// One row of the request table: send starts a single exchange, and the other members say what the
// loopback server must have recorded. body is compared byte for byte, so field order and escaping
// count; decoded is compared as sorted pairs, so it shows that the escaped values read back as the
// originals.
struct BodyCase {
    const char* name;
    std::function<void()> send;
    std::string method;
    std::string path;
    std::string body;
    // Field values as a decoding server reads them (empty for bodies without fields).
    std::vector<std::pair<std::string, std::string>> decoded;
    bool cookies = false;      // the client's cookie store is on for it
    const char* tag = nullptr; // the tag its handler logs (senders of this program only)
};

// The values that need encoding: a nickname and an identifier with form separators and blanks.
const std::string kName = "太郎 & co=1+%";
// Sent raw, the "&" would end the field and the rest would arrive as a second field "c". Escaped
// it stays one value: "&" gives %26, "=" gives %3D and the blank gives "+".
const std::string kId = "ab&c=d e";
// Each of the two Japanese characters is three UTF-8 bytes, hence six escapes before the first
// "+". A blank becomes "+", so the literal plus in "1+%" has to go out as %2B, and the percent
// sign itself as %25.
const std::string kNameEncoded = "%E5%A4%AA%E9%83%8E+%26+co%3D1%2B%25";
const std::string kIdEncoded = "ab%26c%3Dd+e";

}  // namespace

TEST_F(ServerTest, EveryRequestGoesOutWithItsAddressMethodAndExactBody) {
    // This is the value the pre-registration row expects back as uid, so that row covers escaping
    // in a body which Util builds itself.
    settings()->setStringForKey("isYoyakuUID", kId);
    // The day before the fixture's clock, which stands at 10 March 2026. The messenger ad row
    // expects a request, so the stored check day must not be today.
    settings()->setIntegerForKey("last_lime_ad_check_day", 20260309);
    // Rows that call Util test the game's own senders and rely on the fixture's player number 7
    // and access key. The others spell out the request with the builder, which pins the encoding
    // and field order but not the code that calls it.
    std::vector<BodyCase> cases = {
        {"time", [] { Util::checkServerTime(); }, "GET", "/api/gettime.php", "", {}, false},
        {"registration",
         [] {
             ServerRequest::post(Service::Game, "/api/create_user.php")
                 .field("uuid", kId).field("name", kName).field("o", "1")
                 .tag("send id").cookies().send();
         },
         "POST", "/api/create_user.php", "uuid=" + kIdEncoded + "&name=" + kNameEncoded + "&o=1",
         {{"uuid", kId}, {"name", kName}, {"o", "1"}}, true},
        {"apology check",
         [] { ServerRequest::post(Service::Game, "/api/getowabi.php").field("uno", 7).tag("check time").send(); },
         "POST", "/api/getowabi.php", "uno=7", {{"uno", "7"}}},
        {"apology return",
         [] {
             ServerRequest::post(Service::Game, "/api/retowabi.php")
                 .field("uno", 7).field("ono", 12).tag("ret owabi").send();
         },
         "POST", "/api/retowabi.php", "uno=7&ono=12", {{"uno", "7"}, {"ono", "12"}}},
        {"history upload",
         [] {
             // The values include a negative number, whose "-" stays as it is, and a sid with "+",
             // "/" and "=". An unescaped "+" there would be decoded as a blank and change the
             // identifier.
             ServerRequest::post(Service::Game, "/api/history_upload.php")
                 .field("uno", 7).field("m", 30000).field("l", 3).field("h", -1).field("s", 100000)
                 .field("cl", 0).field("g", 5).field("ih", 2).field("sid", "a+b/c=")
                 .tag("send score").cookies().send();
         },
         "POST", "/api/history_upload.php", "uno=7&m=30000&l=3&h=-1&s=100000&cl=0&g=5&ih=2&sid=a%2Bb%2Fc%3D",
         {{"uno", "7"}, {"m", "30000"}, {"l", "3"}, {"h", "-1"}, {"s", "100000"}, {"cl", "0"},
          {"g", "5"}, {"ih", "2"}, {"sid", "a+b/c="}}, true},
        {"club no1", [] { Util::getKyabaYesterdayNo1FromServer(); }, "POST",
         "/api/kyaba_getYesterdayNo1.php", "", {}, true, "get yesterday no1"},
        {"club presents", [] { Util::getKyabaYesterdayMitsugiInfoFromSerer(); }, "POST",
         "/api/kyaba_getYesterdayInfo.php", "uno=7", {{"uno", "7"}}, true, "get yesterday no1"},
        {"messenger ad", [] { Util::getLimeAdFromServer(); }, "POST", "/api/getLimeAd.php", "t=2",
         {{"t", "2"}}, true, "get lime ad"},
        {"name change",
         [] {
             ServerRequest::post(Service::Game, "/api/change_user.php")
                 .field("uu", kId).field("name", kName).tag("send id").cookies().send();
         },
         "POST", "/api/change_user.php", "uu=" + kIdEncoded + "&name=" + kNameEncoded,
         {{"uu", kId}, {"name", kName}}, true},
        {"club score",
         [] {
             ServerRequest::post(Service::Game, "/api/kyaba_money_upload.php")
                 .field("uno", 7).field("level", 2).field("gno", 4).field("score", 1500)
                 .field("sid", "x&y").tag("send score").cookies().send();
         },
         "POST", "/api/kyaba_money_upload.php", "uno=7&level=2&gno=4&score=1500&sid=x%26y",
         {{"uno", "7"}, {"level", "2"}, {"gno", "4"}, {"score", "1500"}, {"sid", "x&y"}}, true},
        {"club ranking",
         [] {
             ServerRequest::post(Service::Game, "/api/kyaba_getRanking.php")
                 .field("uno", 7).field("level", 2).field("gno", 4).field("type", 2)
                 .tag("send score").cookies().send();
         },
         "POST", "/api/kyaba_getRanking.php", "uno=7&level=2&gno=4&type=2",
         {{"uno", "7"}, {"level", "2"}, {"gno", "4"}, {"type", "2"}}, true},
        {"app list", [] { Util::checkInstalledApp(); }, "POST", "/getlist.php",
         std::string("&k=") + kKey, {{"k", kKey}}, false, "getlist"},
        {"pre-registration", [] { Util::checkYoyakuInfo(); }, "POST", "/yoyakuinfo.php",
         std::string("&k=") + kKey + "&aid=34&uid=" + kIdEncoded + "&os=2",
         {{"k", kKey}, {"aid", "34"}, {"uid", kId}, {"os", "2"}}, false, "yoyakuinfo"},
        {"ad order", [] { Util::getAdPriorityInfo(); }, "POST", "/getadpriority.php",
         std::string("&k=") + kKey + "&id=34", {{"k", kKey}, {"id", "34"}}, false, "getadpriority"},
    };
    // The rows share one server, log and client, so all three are reset before each send;
    // otherwise the request count, the tag check and the cookie check would see leftovers of the
    // row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.clearRequests();
        clearLogs();
        // Asking for cookies switches the store on for the whole client, not just for one request.
        // Without a new client, the apology check, which expects it off, would fail after the
        // registration row.
        engine::HttpClient::destroyInstance();  // a client whose cookie store is still off
        c.send();
        // The request is only answered while the engine is stepped. Giving up here keeps the
        // checks below from reading a half-finished exchange.
        ASSERT_TRUE(pumpIdle());
        // A non-empty cookie file name is how the client shows that its store is on.
        EXPECT_EQ(!engine::HttpClient::getInstance()->getCookieFilename().empty(), c.cookies);
        if (c.tag) {
            EXPECT_TRUE(logged(std::string("tag     :") + c.tag));
        }
        auto got = server_.requests();
        // Must stop the test on a mismatch, because got[0] is read next. It also catches a sender
        // that issues its request twice.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].method, c.method);
        EXPECT_EQ(got[0].path, c.path);
        EXPECT_EQ(got[0].body, c.body);
        if (c.method == "POST") {
            EXPECT_EQ(got[0].header("Content-Type"), "application/x-www-form-urlencoded");
            httplib::Params params;
            // Decoding with the HTTP library instead of our own code gives an independent check of
            // formEncode. Params is a multimap ordered by key, so the order of the body is lost
            // here and both lists are sorted before they are compared.
            httplib::detail::parse_query_text(got[0].body, params);
            std::vector<std::pair<std::string, std::string>> decoded;
            for (const auto& p : params) {
                // The bodies for the app network start with "&", as in "&k=...&id=34". The empty
                // piece before it can be read as a field without a name, which the expected lists
                // do not contain.
                if (!p.first.empty()) decoded.push_back(p);
            }
            auto expected = c.decoded;
            std::sort(expected.begin(), expected.end());
            std::sort(decoded.begin(), decoded.end());
            EXPECT_EQ(decoded, expected);
        }
    }
}

// The rule is that of HTML forms, not of general URL escaping: "*" stays and "~" becomes %7E,
// where URL escaping treats "~" as unreserved. Blanks become "+", and hex digits are upper case.
TEST_F(ServerTest, FormEncodingKeepsOnlyTheUnreservedBytes) {
    EXPECT_EQ(ServerRequest::formEncode("AZaz09*-._"), "AZaz09*-._");
    EXPECT_EQ(ServerRequest::formEncode("a b&c=d+e%f/g?h~"), "a+b%26c%3Dd%2Be%25f%2Fg%3Fh%7E");
    // The explicit length 3 is needed because a plain C string would end at the leading zero byte.
    // The 0xff byte shows that bytes are taken as unsigned: a sign-extended value would not print
    // as two digits.
    EXPECT_EQ(ServerRequest::formEncode(std::string("\0\n\xff", 3)), "%00%0A%FF");
    EXPECT_EQ(ServerRequest::formEncode(""), "");
}

// Follows one session cookie through three requests: one before the store is on, one whose reply
// sets the cookie, and one that must return it. Then the client is replaced and the cookie has to
// come back again.
TEST_F(ServerTest, CookiesOfTheServerComeBackOnLaterRequestsAndAfterARestart) {
    server_.post("/api/kyaba_getYesterdayNo1.php",
                 {200, "-1", "text/plain", {{"Set-Cookie", "sess=abc123; Path=/"}}});
    // A fresh client sends no cookies from a request that does not ask for them.
    Util::checkServerTime();
    // Each exchange is finished before the next starts. This fixes the order in got, and the
    // cookie must have arrived before the third request is built.
    ASSERT_TRUE(pumpIdle());
    Util::getKyabaYesterdayNo1FromServer();
    ASSERT_TRUE(pumpIdle());
    settings()->setIntegerForKey("last_lime_ad_check_day", 20260309);
    Util::getLimeAdFromServer();
    ASSERT_TRUE(pumpIdle());

    auto got = server_.requests();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(got[0].hasCookie("sess"));
    // This request switched the store on, but the cookie only came with its reply, so there was
    // nothing to send yet.
    EXPECT_FALSE(got[1].hasCookie("sess"));
    EXPECT_EQ(got[2].cookie("sess"), "abc123");
    EXPECT_TRUE(files()->isFileExist(dir_ + "cookieFile.txt"));

    // A new process: the cookie file keeps the session.
    engine::HttpClient::destroyInstance();
    // Drops the three earlier requests, so that got[0] below is the first one made by the new
    // client.
    server_.clearRequests();
    Util::getKyabaYesterdayMitsugiInfoFromSerer();
    ASSERT_TRUE(pumpIdle());
    got = server_.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cookie("sess"), "abc123");
}

// With the store already on and holding a cookie for this host, requests that did not ask for
// cookies must still go out without it. The senders run together and are matched by path, so the
// order of arrival does not matter.
TEST_F(ServerTest, OnlyTheSessionExchangesCarryCookiesOnceTheyAreOn) {
    server_.post("/api/kyaba_getYesterdayNo1.php",
                 {200, "-1", "text/plain", {{"Set-Cookie", "sess=abc123; Path=/"}}});
    // The ad's picture address points back at the loopback server, so the follow-up download is
    // recorded too. It is a seventh request on top of the six started below.
    server_.post("/api/getLimeAd.php",
                 HttpTestServer::text("{\"no\":\"5\",\"date\":\"d\",\"title\":\"t\",\"message\":\"m\","
                                      "\"image_file\":\"" + server_.url("/img/ad.png") + "\"}"));
    server_.get("/img/ad.png", HttpTestServer::text("png"));
    Util::getKyabaYesterdayNo1FromServer();
    ASSERT_TRUE(pumpIdle());
    // Removes the request that fetched the cookie; its path is not in the expected set and would
    // make the final comparison fail.
    server_.clearRequests();

    settings()->setStringForKey("isYoyakuUID", "code");
    settings()->setIntegerForKey("last_lime_ad_check_day", 20260309);
    Util::checkServerTime();
    Util::checkInstalledApp();
    Util::checkYoyakuInfo();
    Util::getAdPriorityInfo();
    Util::getKyabaYesterdayMitsugiInfoFromSerer();
    Util::getLimeAdFromServer();  // and its picture
    ASSERT_TRUE(pumpIdle());

    const std::set<std::string> withCookies = {"/api/kyaba_getYesterdayInfo.php", "/api/getLimeAd.php"};
    std::set<std::string> seen;
    for (const auto& request : server_.requests()) {
        SCOPED_TRACE(request.path);
        seen.insert(request.path);
        // Checks both directions: the two listed paths must carry the cookie, and every other
        // recorded path must not.
        EXPECT_EQ(request.hasCookie("sess"), withCookies.count(request.path) > 0);
    }
    // The loop only judges requests that arrived. Comparing the full set makes a sender that
    // stayed silent fail the test instead of passing unnoticed.
    EXPECT_EQ(seen, (std::set<std::string>{"/api/gettime.php", "/getlist.php", "/yoyakuinfo.php",
                                           "/getadpriority.php", "/api/kyaba_getYesterdayInfo.php",
                                           "/api/getLimeAd.php", "/img/ad.png"}));
}

// Runs the same handler contract through a success, a handler that throws, an HTTP error and a
// refused connection, in this order, because the server is stopped for the last one.
TEST_F(ServerTest, AHandlerRunsOnceOnTheEngineThreadWhateverHappened) {
    server_.get("/ok", HttpTestServer::text("fine"));
    server_.get("/err", HttpTestServer::text("oops", 500));
    struct Seen {
        int calls = 0;
        ServerReply reply;
    };
    // Sends one request and returns what its handler saw. The handler holds its own shared pointer
    // to the record, so a late call would still write to live memory after this lambda has
    // returned.
    auto run = [&](const std::string& url) {
        auto seen = std::make_shared<Seen>();
        ServerRequest::getAddress(url).tag("t").send([seen](const ServerReply& r) {
            ++seen->calls;
            seen->reply = r;
        });
        EXPECT_EQ(seen->calls, 0);  // never before a step
        EXPECT_TRUE(pumpIdle());
        return seen;
    };
    auto ok = run(server_.url("/ok"));
    EXPECT_EQ(ok->calls, 1);
    EXPECT_FALSE(ok->reply.failed());
    EXPECT_EQ(ok->reply.text, "fine");
    EXPECT_EQ(ok->reply.tag, "t");
    EXPECT_EQ(ok->reply.url, server_.url("/ok"));

    // A handler that throws ends in a log line and is counted; the step, and the next reply, go on.
    const int droppedBefore = ServerRequest::droppedReplies();
    ServerRequest::getAddress(server_.url("/ok")).tag("thrower").send([](const ServerReply&) {
        throw std::runtime_error("bad reply");
    });
    EXPECT_TRUE(pumpIdle());
    EXPECT_TRUE(logged("reply dropped => thrower: bad reply"));
    // Compared with the count taken beforehand, since the counter is static and may already
    // include drops from elsewhere in the process.
    EXPECT_EQ(ServerRequest::droppedReplies(), droppedBefore + 1);

    // Also shows that replies are still delivered after the handler above threw.
    auto err = run(server_.url("/err"));
    EXPECT_EQ(err->calls, 1);
    // A status of 500 counts as failed although a complete reply arrived; the status stays
    // readable, so a handler can tell the cases apart.
    EXPECT_TRUE(err->reply.failed());
    EXPECT_EQ(err->reply.status, 500);

    // Replaces the client as well, so no kept-alive connection can answer. The handler must still
    // run once, with a failed reply, when nothing listens on the port.
    stopServer();
    auto none = run(server_.url("/ok"));
    EXPECT_EQ(none->calls, 1);
    EXPECT_TRUE(none->reply.failed());
}

TEST_F(ServerTest, NumbersOfRepliesAreReadAsTheServerMeantThem) {
    // decimal is the lenient reader: it takes the leading digits, gives 0 when there are none, and
    // holds a value that is too large at INT_MAX, so 99999999999 becomes 2147483647.
    EXPECT_EQ(ServerJson::decimal("42"), 42);
    EXPECT_EQ(ServerJson::decimal("42abc"), 42);
    EXPECT_EQ(ServerJson::decimal(""), 0);
    EXPECT_EQ(ServerJson::decimal("abc"), 0);
    EXPECT_EQ(ServerJson::decimal("99999999999"), INT_MAX);

    // readCount is the strict counterpart: the whole text must be a number that fits an int, and a
    // minus sign is accepted only when allowNegative is set. Thus "12abc" is refused here, while
    // decimal would read 12.
    struct CountCase {
        const char* text;
        bool allowNegative;
        bool ok;
        int value;
    };
    for (const auto& c : std::vector<CountCase>{{"0", false, true, 0},
                                                {"2147483647", false, true, 2147483647},
                                                {"2147483648", false, false, 0},
                                                {"99999999999", false, false, 0},
                                                {"-1", false, false, 0},
                                                {"-2", true, true, -2},
                                                {"12abc", false, false, 0},
                                                {"", false, false, 0},
                                                {" 5", false, false, 0},
                                                {"-", true, false, 0}}) {
        SCOPED_TRACE(c.text);
        // No row has -99 as its value, so finding it afterwards proves that a refused text leaves
        // the caller's variable untouched.
        int out = -99;
        EXPECT_EQ(ServerJson::readCount(c.text, "n", out, c.allowNegative), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : -99);
    }
    // The log line carries the field name handed to readCount and the raw text between the
    // markers.
    EXPECT_TRUE(logged("bad number => n: >>12abc<<"));
}

TEST_F(ServerTest, NoLogLineShowsTheAccessKeyOrThePreRegistrationCode) {
    settings()->setStringForKey("isYoyakuUID", "SECRETCODE99");
    server_.post("/getlist.php", HttpTestServer::text("[]"));
    server_.post("/yoyakuinfo.php", HttpTestServer::text("[{\"res\":\"3\"}]"));
    server_.post("/getadpriority.php", HttpTestServer::text("[]"));
    Util::checkInstalledApp();
    Util::checkYoyakuInfo();
    Util::getAdPriorityInfo();
    ASSERT_TRUE(pumpIdle());
    // Without this count the loop below would also pass if nothing had been sent, and so nothing
    // logged.
    EXPECT_EQ(server_.requestCount(), 3u);
    for (const auto& line : logs()) {
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        EXPECT_EQ(line.find("SECRETCODE99"), std::string::npos) << line;
    }
}

TEST_F(ServerTest, SettingsComeFromTheSettingsFileAndTestsOverrideThem) {
    // Read before the file can be found: empty, and found once it can be.
    AppSettings::reset();
    // Set before any settings file exists, to show later that loading the file does not replace a
    // value set in code.
    AppSettings::set(AppSettings::kAppNetworkKey, "99999999zzz");
    // A failed lookup must not be remembered as the final answer, or the file written next would
    // never be read.
    EXPECT_EQ(AppSettings::gameServerUrl(), "");
    putFile("app_settings.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>game_server_url</key><string>https://game.example.invalid/</string>"
            "<key>app_network_url</key><string>https://apps.example.invalid</string>"
            "<key>app_network_key</key><string>00000000abc</string>"
            "<key>texture_key</key><string>0123456789abcdef00000001FFFFFFFF</string>"
            "</dict></plist>");
    // Request paths begin with "/", so the trailing slash of the base address has to go when it is
    // read.
    EXPECT_EQ(AppSettings::gameServerUrl(), "https://game.example.invalid");  // no doubled "/"
    EXPECT_EQ(AppSettings::appNetworkUrl(), "https://apps.example.invalid");
    EXPECT_EQ(AppSettings::appNetworkKey(), "99999999zzz");  // the override wins
    EXPECT_EQ(AppSettings::uploadSalt(), "");
    // The 32 hex digits are cut into four words of eight, the first digit being the highest; both
    // letter cases are accepted. "01234567" therefore gives 0x01234567 whatever the machine's byte
    // order.
    auto key = AppSettings::textureKey();
    EXPECT_EQ(key[0], 0x01234567u);
    EXPECT_EQ(key[1], 0x89abcdefu);
    EXPECT_EQ(key[2], 0x00000001u);
    EXPECT_EQ(key[3], 0xffffffffu);
    AppSettings::set(AppSettings::kGameServerUrl, server_.baseUrl());
    EXPECT_EQ(ServerRequest::get(Service::Game, "/api/gettime.php").url(),
              server_.baseUrl() + "/api/gettime.php");

    AppSettings::set(AppSettings::kTextureKey, "xyz");
    EXPECT_EQ(AppSettings::textureKey()[0], 0u);

    // Drops the overrides but not the file's values for good: the next read finds the packaged
    // file again and returns its own key.
    AppSettings::reset();
    EXPECT_EQ(AppSettings::appNetworkKey(), "00000000abc");
    // Only the read made before the file was written may log this; the later reads and the reload
    // add nothing.
    EXPECT_EQ(loggedCount("settings file missing => app_settings.plist"), 1);
}

TEST_F(ServerTest, TheCommittedSettingsFilesHoldPlaceholdersOnly) {
    for (const char* folder : {"/tests/fixtures/", "/host/content/"}) {
        SCOPED_TRACE(folder);
        // Clears the fixture's loopback addresses and the values of the previous folder. An
        // override wins over the file, so without this the address checks could pass whatever the
        // file holds.
        AppSettings::reset();
        ASSERT_TRUE(AppSettings::load(std::string(VELMI_SOURCE_DIR) + folder + AppSettings::kFileName));
        for (const char* url : {AppSettings::kGameServerUrl, AppSettings::kAppNetworkUrl, AppSettings::kWebUrl}) {
            std::string value = AppSettings::get(url);
            // Accepts the loopback address or a name under .invalid, a top-level domain reserved
            // so that it never resolves. A real host in either file fails the test.
            EXPECT_TRUE(value.find("127.0.0.1") != std::string::npos ||
                        value.find(".invalid") != std::string::npos) << value;
        }
        EXPECT_EQ(AppSettings::appNetworkKey().size(), 11u);
        EXPECT_EQ(AppSettings::textureKey(), (std::array<uint32_t, 4>{0, 0, 0, 0}));
    }
}

TEST(ServerReplyTest, DeeplyNestedReplyIsAParseErrorNotACrash) {
    ServerReply reply;
    // A parser that recurses once per bracket would exhaust the stack at a million levels. The
    // text is also never closed, so false is the right answer; what counts is that parse returns
    // at all.
    reply.text = std::string(1000000, '[');
    rapidjson::Document doc;
    EXPECT_FALSE(reply.parse(doc));
    // The counterpart: a thousand properly closed levels must still parse, so a depth limit may
    // not be set below that.
    reply.text = std::string(1000, '[') + std::string(1000, ']');
    EXPECT_TRUE(reply.parse(doc));
}
