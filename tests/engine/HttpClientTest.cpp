#include <chrono>
#include <memory>
#include <thread>

#include "EngineTest.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "harness/HttpTestServer.h"
#include "harness/ReplyGate.h"

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {
struct Result {
    bool done = false;
    bool succeeded = false;
    long status = 0;
    std::string body;
    std::string error;
    std::string tag;
    bool onEngineThread = false;
};

// Waits in real time, without stepping, until the condition holds (bounded).
bool waitFor(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

class HttpClientTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.start());
        mainThread = std::this_thread::get_id();
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        Director::getInstance()->step(0);  // releases what the client still held
        server.stop();
        EngineTest::TearDown();
    }
    // Sends a request (the sender's own reference is released at once, as the game does).
    std::shared_ptr<Result> send(const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET,
                                 const std::string& body = "", const std::string& tag = "t") {
        auto r = std::make_shared<Result>();
        auto* req = new HttpRequest();
        req->setUrl(url);
        req->setRequestType(type);
        if (type == HttpRequest::Type::POST) req->setRequestData(body.data(), body.size());
        req->setTag(tag);
        auto main = mainThread;
        req->setResponseCallback([r, main](HttpClient*, HttpResponse* resp) {
            r->done = true;
            r->succeeded = resp->isSucceed();
            r->status = resp->getResponseCode();
            r->body.assign(resp->getResponseData()->begin(), resp->getResponseData()->end());
            r->error = resp->getErrorBuffer();
            r->tag = resp->getHttpRequest()->getTag();
            r->onEngineThread = std::this_thread::get_id() == main && Director::getInstance()->isInStep();
        });
        HttpClient::getInstance()->send(req);
        req->release();
        return r;
    }
    // The bound is real time for the network thread; a large reply on a loaded machine gets more.
    std::shared_ptr<Result> sendAndWait(const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET,
                                        const std::string& body = "", double realSeconds = 5.0) {
        auto r = send(url, type, body);
        EXPECT_TRUE(pumpUntil([&] { return r->done; }, realSeconds)) << url;
        return r;
    }

    int countLog(const std::string& part) {
        int n = 0;
        for (const auto& l : logs()) n += l.find(part) != std::string::npos;
        return n;
    }

    HttpTestServer server;
    std::thread::id mainThread;
};

TEST_F(HttpClientTest, GetAndPostCarryBytesExactly) {
    std::string binary;
    for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
    binary += "uuid=a b&name=\xE3\x81\x82%;'\"";
    server.route("", "/echo", [](const HttpTestServer::Request& q) { return HttpTestServer::text(q.method + ":" + q.body); });
    HttpTestServer::Reply bin = HttpTestServer::text(binary);
    bin.contentType = "application/octet-stream";
    server.get("/bin", bin);

    long live = engine::Ref::liveCount();
    auto post = send(server.url("/echo"), HttpRequest::Type::POST, binary, "send id");
    auto empty = send(server.url("/echo"), HttpRequest::Type::POST, "");
    auto get = send(server.url("/bin?x=1&y=%41"));
    // The client holds the requests although the sender released them.
    EXPECT_EQ(engine::Ref::liveCount(), live + 3);
    ASSERT_TRUE(pumpUntil([&] { return post->done && empty->done && get->done; }));

    EXPECT_TRUE(post->succeeded);
    EXPECT_EQ(post->status, 200);
    EXPECT_EQ(post->body, "POST:" + binary);
    EXPECT_EQ(post->tag, "send id");
    EXPECT_TRUE(post->onEngineThread);
    EXPECT_EQ(empty->body, "POST:");
    EXPECT_EQ(get->body, binary);
    EXPECT_EQ(server.requestsTo("/bin").at(0).method, "GET");
    EXPECT_EQ(server.requestsTo("/bin").at(0).query, "x=1&y=%41");
    EXPECT_EQ(engine::Ref::liveCount(), live);  // released once the callbacks have run
}

TEST_F(HttpClientTest, FailuresAreNotSucceeded) {
    server.get("/500", HttpTestServer::text("oops", 500));
    HttpTestServer closed;
    ASSERT_TRUE(closed.start());
    std::string refusedUrl = closed.url("/x");
    closed.stop();

    const struct { std::string url; long status; const char* body; } cases[] = {
        {server.url("/500"), 500, "oops"},
        {server.url("/missing"), 404, "not found"},
        {refusedUrl, 0, ""},
        {"http://127.0.0.1:1/bad url with blanks", 0, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto r = sendAndWait(c.url);
        EXPECT_TRUE(r->done);
        EXPECT_FALSE(r->succeeded);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->body, c.body);
        EXPECT_FALSE(r->error.empty());
    }
}

TEST_F(HttpClientTest, CookiesPersistAcrossRequestsAndRestarts) {
    HttpTestServer::Reply setter = HttpTestServer::text("ok");
    setter.headers = {{"Set-Cookie", "sid=abc123; Path=/"}};
    server.post("/login", setter);
    server.post("/check", HttpTestServer::text("ok"));

    // Before cookies are enabled nothing is stored.
    sendAndWait(server.url("/login"), HttpRequest::Type::POST);
    sendAndWait(server.url("/check"), HttpRequest::Type::POST);
    EXPECT_FALSE(server.requestsTo("/check").back().hasCookie("sid"));

    HttpClient::getInstance()->enableCookies(nullptr);
    EXPECT_EQ(HttpClient::getInstance()->getCookieFilename(), writablePath() + "cookieFile.txt");
    sendAndWait(server.url("/login"), HttpRequest::Type::POST);
    sendAndWait(server.url("/check"), HttpRequest::Type::POST);
    EXPECT_EQ(server.requestsTo("/check").back().cookie("sid"), "abc123");

    // A new client (the app restarted) reads the cookie file again.
    HttpClient::destroyInstance();
    HttpClient::getInstance()->enableCookies("");
    sendAndWait(server.url("/check"), HttpRequest::Type::POST);
    EXPECT_EQ(server.requestsTo("/check").back().cookie("sid"), "abc123");

    // Another cookie file is another store: nothing leaks from the first.
    HttpClient::getInstance()->enableCookies("other.txt");
    sendAndWait(server.url("/check"), HttpRequest::Type::POST);
    EXPECT_FALSE(server.requestsTo("/check").back().hasCookie("sid"));

    // A client that never enables cookies sends none.
    HttpClient::destroyInstance();
    sendAndWait(server.url("/check"), HttpRequest::Type::POST);
    EXPECT_FALSE(server.requestsTo("/check").back().hasCookie("sid"));
}

// A request may overrule the client's cookie setting either way; one that carries none leaves the
// store and its file as they were.
TEST_F(HttpClientTest, ARequestCarriesCookiesOnlyWhenItsOwnSettingAllows) {
    HttpTestServer::Reply setter = HttpTestServer::text("ok");
    setter.headers = {{"Set-Cookie", "sid=abc123; Path=/"}};
    server.post("/login", setter);
    server.post("/check", HttpTestServer::text("ok"));
    HttpTestServer::Reply other = HttpTestServer::text("ok");
    other.headers = {{"Set-Cookie", "sid=stranger; Path=/"}};
    server.post("/other", other);
    auto sendWith = [this](const std::string& path, HttpRequest::Cookies cookies) {
        auto done = std::make_shared<bool>(false);
        auto* req = new HttpRequest();
        req->setUrl(server.url(path));
        req->setRequestType(HttpRequest::Type::POST);
        req->setCookies(cookies);
        req->setResponseCallback([done](HttpClient*, HttpResponse*) { *done = true; });
        HttpClient::getInstance()->send(req);
        req->release();
        EXPECT_TRUE(pumpUntil([&] { return *done; })) << path;
        return server.requestsTo(path).back();
    };

    // "On" turns the default cookie file on by itself.
    sendWith("/login", HttpRequest::Cookies::On);
    EXPECT_EQ(HttpClient::getInstance()->getCookieFilename(), writablePath() + "cookieFile.txt");
    EXPECT_EQ(sendWith("/check", HttpRequest::Cookies::ClientSetting).cookie("sid"), "abc123");
    EXPECT_FALSE(sendWith("/check", HttpRequest::Cookies::Off).hasCookie("sid"));
    // A cookie set in reply to a request without cookies is not kept.
    sendWith("/other", HttpRequest::Cookies::Off);
    EXPECT_EQ(sendWith("/check", HttpRequest::Cookies::On).cookie("sid"), "abc123");

    HttpClient::destroyInstance();
    EXPECT_EQ(sendWith("/check", HttpRequest::Cookies::On).cookie("sid"), "abc123");
}

// Garbage lines are logged and skipped; a good cookie among them is still sent, and the file the
// client writes back holds only cookies.
TEST_F(HttpClientTest, GarbageCookieFileIsHarmless) {
    writeRaw(writablePath() + "cookieFile.txt",
             "# Netscape HTTP Cookie File\n\x01\xff garbage\n\t\t\t\n#HttpOnly_\n127.0.0.1\tX\n"
             "127.0.0.1\tFALSE\t/\tFALSE\t4102444800\tkeep\tme\n" + std::string("\0\0\x7f", 3));
    HttpTestServer::Reply setter = HttpTestServer::text("ok");
    setter.headers = {{"Set-Cookie", "sid=fresh"}};
    server.get("/login", setter);
    server.get("/check", HttpTestServer::text("ok"));
    HttpClient::getInstance()->enableCookies(nullptr);
    HttpClient::getInstance()->enableCookies(nullptr);  // looked over once per client
    EXPECT_EQ(countLog("unreadable lines in the cookie file, skipped => 4 " + writablePath() + "cookieFile.txt"), 1);
    EXPECT_TRUE(sendAndWait(server.url("/login"))->succeeded);
    EXPECT_EQ(server.requestsTo("/login").back().cookie("keep"), "me");
    EXPECT_TRUE(sendAndWait(server.url("/check"))->succeeded);
    EXPECT_EQ(server.requestsTo("/check").back().cookie("sid"), "fresh");
    EXPECT_EQ(server.requestsTo("/check").back().cookie("keep"), "me");

    clearLogs();
    HttpClient::destroyInstance();
    HttpClient::getInstance()->enableCookies(nullptr);
    EXPECT_FALSE(hasLogContaining("unreadable lines"));
    sendAndWait(server.url("/check"));
    EXPECT_EQ(server.requestsTo("/check").back().cookie("sid"), "fresh");
    EXPECT_EQ(server.requestsTo("/check").back().cookie("keep"), "me");
}

// While the server holds its reply the engine steps on and the closure waits; it runs in the
// first step after the reply came.
TEST_F(HttpClientTest, SlowReplyDoesNotBlockTheEngine) {
    ReplyGate gate;
    server.route("GET", "/slow", gate.reply("late"));
    auto r = send(server.url("/slow"));
    ASSERT_TRUE(server.waitForRequests(1));
    for (int i = 0; i < 20; ++i) Director::getInstance()->step(1.0f / 60);
    EXPECT_FALSE(r->done);
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 1);
    gate.open();
    ASSERT_TRUE(waitFor([] { return Director::getInstance()->pendingRunLater() > 0; }));
    EXPECT_FALSE(r->done);
    Director::getInstance()->step(1.0f / 60);
    EXPECT_TRUE(r->done);
    EXPECT_EQ(r->body, "late");
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0);
}

// A screen that has left the stage before its reply: the client still holds the request, and with
// it what the closure keeps of the screen, so the closure finds the screen intact and not running
// (the one test a screen's closure makes); once it has run, the client lets go of both.
TEST_F(HttpClientTest, ClosureOfAGoneScreenFindsItIntactAndThenLetsItGo) {
    ReplyGate gate;
    server.route("GET", "/x", gate.reply("ok"));
    Director* d = Director::getInstance();
    engine::Scene* stage = engine::Scene::create();
    d->runWithScene(stage);
    d->step(0);
    const long before = engine::Ref::liveCount();
    engine::Node* screen = engine::Node::create();
    stage->addChild(screen);
    ASSERT_TRUE(screen->isRunning());

    int ran = 0;
    bool sawRunning = true;
    auto* req = new HttpRequest();
    req->setUrl(server.url("/x"));
    engine::RefPtr<engine::Node> kept(screen);
    req->setResponseCallback([kept, &ran, &sawRunning](HttpClient*, HttpResponse*) {
        ++ran;
        sawRunning = kept->isRunning();
    });
    kept.reset();
    HttpClient::getInstance()->send(req);
    req->release();
    ASSERT_TRUE(server.waitForRequests(1));
    screen->removeFromParent();  // the screen goes; only the request's closure keeps it
    d->step(0);
    EXPECT_GT(engine::Ref::liveCount(), before);

    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return ran > 0; }));
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(sawRunning);
    d->step(0);
    EXPECT_EQ(engine::Ref::liveCount(), before);  // request, response and screen released
}

TEST_F(HttpClientTest, RepliesOfAnySize) {
    std::string big(8 << 20, 'x');
    for (size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>(i);
    server.get("/big", HttpTestServer::text(big));
    server.get("/empty", HttpTestServer::text(""));
    auto r = sendAndWait(server.url("/big"), HttpRequest::Type::GET, "", 60.0);
    EXPECT_TRUE(r->succeeded);
    EXPECT_TRUE(r->body == big);
    auto e = sendAndWait(server.url("/empty"));
    EXPECT_TRUE(e->succeeded);
    EXPECT_TRUE(e->body.empty());

    // Past the client's limit the reply ends as a failure, not a crash.
    HttpClient::getInstance()->setMaxResponseSize(1 << 20);
    auto over = sendAndWait(server.url("/big"), HttpRequest::Type::GET, "", 60.0);
    EXPECT_FALSE(over->succeeded);
    EXPECT_TRUE(over->body.empty());
    EXPECT_NE(over->error.find("larger than"), std::string::npos);
}

// One reply still on the server, one already handed to the engine thread but not delivered:
// destroying the client drops both, and releases every request.
TEST_F(HttpClientTest, DestroyingTheClientDropsPendingReplies) {
    ReplyGate gate;
    server.route("GET", "/slow", gate.reply("late"));
    server.get("/fast", HttpTestServer::text("fast"));
    long live = engine::Ref::liveCount();
    auto a = send(server.url("/slow"));
    auto b = send(server.url("/fast"));
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(waitFor([] { return Director::getInstance()->pendingRunLater() > 0; }));  // /fast is queued
    std::thread opener([&gate] { gate.open(); });  // the server ends /slow while the client goes
    HttpClient::destroyInstance();
    opener.join();
    for (int i = 0; i < 3; ++i) Director::getInstance()->step(0);
    EXPECT_FALSE(a->done);
    EXPECT_FALSE(b->done);
    EXPECT_EQ(engine::Ref::liveCount(), live);
}
