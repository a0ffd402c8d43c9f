/*
 * Checks the SHA-256 code against known digests, then runs whole asset updates against a local
 * HTTP server. A test writes a local manifest into the bundle folder, registers the remote
 * manifest and files on the server, and calls start(), whose listener copies each event into seen.
 * waitEnd() pumps frames until an event that ends the update; the test then compares the events,
 * the requests the server got and the files in the storage folder. Replies have to be registered
 * before start(), and a test that starts again clears seen and resets ended together.
 */
#include <zlib.h>

#include <chrono>
#include <thread>

#include "EngineTest.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/assets/AssetsManager.h"
#include "engine/assets/Sha256.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "harness/HttpTestServer.h"

using engine::AssetsManager;
using engine::Director;
using engine::EventAssetsManager;
using engine::EventListenerAssetsManager;
using engine::FileUtils;
using engine::Sha256;
using Code = EventAssetsManager::EventCode;

TEST(Sha256Test, KnownDigests) {
    EXPECT_EQ(Sha256::hex("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The padding adds at least one byte and an 8-byte length: 56 + 1 + 8 = 65, one more than a
    // 64-byte block holds, so a second block is needed.
    std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";  // 56 bytes: padding spills
    EXPECT_EQ(Sha256::hex(two.data(), two.size()), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    std::string million(1000000, 'a');
    Sha256 chunked;
    // 777 is no multiple of the 64-byte block (12 * 64 + 9), so update() has to carry a partial
    // block from call to call. 1287 chunks make 999999 bytes, and the min cuts the last chunk to
    // the one byte left.
    for (size_t i = 0; i < million.size(); i += 777) chunked.update(million.data() + i, std::min<size_t>(777, million.size() - i));
    EXPECT_EQ(chunked.finishHex(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

namespace {
// A copy of what the tests need from an event, so that order and content can be checked after the
// update is over.
struct Seen {
    Code code;
    std::string asset;
    std::string message;
    float percent;
};

std::string sha(const std::string& s) { return Sha256::hex(s.data(), s.size()); }

// Packs in zlib format. compress() takes the buffer's size in n and puts the packed size back
// there, so the string is cut to n afterwards; leftover zero bytes would change the digest.
std::string zpack(const std::string& s) {
    uLongf n = compressBound(s.size());
    std::string out(n, '\0');
    compress(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(s.data()), s.size());
    out.resize(n);
    return out;
}

// The digest is that of the bytes as sent: a compressed entry carries the digest of its packed
// form, not of the unpacked file.
struct Entry {
    std::string id, path, sha;
    bool compressed = false;
};

// Nothing is escaped, so ids, paths and URLs must not contain quotes or backslashes.
std::string manifestJson(const std::string& version, const std::string& remote, const std::vector<Entry>& assets) {
    std::string j = "{\"version\":\"" + version + "\",\"remoteManifestUrl\":\"" + remote + "\",\"assets\":{";
    for (size_t i = 0; i < assets.size(); ++i) {
        const auto& a = assets[i];
        j += (i ? "," : "") + std::string("\"") + a.id + "\":{\"path\":\"" + a.path + "\",\"sha256\":\"" + a.sha +
             "\",\"compressed\":" + (a.compressed ? "true" : "false") + "}";
    }
    return j + "}}";
}
}  // namespace

class AssetsManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.start());
        bundle = writablePath() + "bundle/";
        // Only the path is set here; a test that puts files into storage beforehand creates the
        // folder itself.
        storage = writablePath() + "assets/";
        FileUtils::getInstance()->createDirectory(bundle);
        FileUtils::getInstance()->setSearchPaths({bundle});
        remoteUrl = server.url("/resource.manifest");
    }
    // The manager goes before the HTTP client, and the server stops only after both are gone. The
    // zero-length frame in between runs while the base fixture is still up.
    void TearDown() override {
        manager.reset();
        engine::HttpClient::destroyInstance();
        Director::getInstance()->step(0);
        server.stop();
        EngineTest::TearDown();
    }
    void writeLocal(const std::string& version, const std::vector<Entry>& assets = {}) {
        // The local manifest is what tells the manager where to ask for the remote one, so its URL
        // points at the test server.
        writeRaw(bundle + "resource.manifest", manifestJson(version, remoteUrl, assets));
    }
    // Serves a remote manifest and the files under /files/<path>.
    void serveRemote(const std::string& version, const std::vector<std::pair<Entry, std::string>>& files) {
        // Each body is served at "/" plus the entry's path and is sent as given, so a compressed
        // entry needs a body that is already packed.
        std::vector<Entry> entries;
        for (const auto& f : files) {
            entries.push_back(f.first);
            server.get("/" + f.first.path, HttpTestServer::text(f.second));
        }
        server.get("/resource.manifest", HttpTestServer::text(manifestJson(version, remoteUrl, entries)));
    }
    void start(const std::string& manifestPath) {
        manager = AssetsManager::create(manifestPath, storage);
        ASSERT_TRUE(manager);
        // The listener is in place before update(), so events sent from within that call are
        // recorded too.
        auto* l = EventListenerAssetsManager::create(manager.get(), [this](EventAssetsManager* e) {
            seen.push_back({e->getEventCode(), e->getAssetId(), e->getMessage(), e->getPercent()});
        });
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
        manager->update();
    }
    bool has(Code c) const {
        for (const auto& s : seen)
            if (s.code == c) return true;
        return false;
    }
    // Counts over everything in seen, so after a retry without a clear it includes the first run's
    // events.
    int count(Code c) const {
        int n = 0;
        for (const auto& s : seen) n += s.code == c;
        return n;
    }
    // Waits for the update to end (finished, failed, up to date, or a manifest error).
    bool waitEnd() {
        // Searching starts after the previous end event, so a retry does not stop at the first
        // run's UPDATE_FAILED. If that was event 8 (index 7), ended is 8 and the next wait looks
        // from index 8 on. With seen cleared but ended left at 8, the first eight new events would
        // be passed over.
        size_t from = ended;
        auto over = [&] {
            for (size_t i = from; i < seen.size(); ++i) {
                Code c = seen[i].code;
                // ERROR_UPDATING and ERROR_DECOMPRESS are left out because they concern a single
                // file; the update goes on after them and closes with UPDATE_FAILED.
                if (c == Code::UPDATE_FINISHED || c == Code::UPDATE_FAILED || c == Code::ALREADY_UP_TO_DATE ||
                    c == Code::ERROR_DOWNLOAD_MANIFEST || c == Code::ERROR_PARSE_MANIFEST ||
                    c == Code::ERROR_NO_LOCAL_MANIFEST) {
                    ended = i + 1;
                    return true;
                }
            }
            return false;
        };
        // False when no end event came within the limit.
        return pumpUntil(over, 10);
    }
    std::string local() { return bundle + "resource.manifest"; }

    HttpTestServer server;
    std::string bundle, storage, remoteUrl;
    engine::RefPtr<AssetsManager> manager;
    std::vector<Seen> seen;
    // Index in seen just past the end event that waitEnd() last stopped at.
    size_t ended = 0;
};

TEST_F(AssetsManagerTest, NoLocalManifest) {
    writeRaw(bundle + "garbage.manifest", "{\"version\": 3");
    // No path, no file and broken JSON all have to give the same single event.
    for (std::string path : {std::string(""), bundle + "missing.manifest", bundle + "garbage.manifest"}) {
        SCOPED_TRACE(path);
        seen.clear();
        ended = 0;
        start(path);
        ASSERT_TRUE(waitEnd());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].code, Code::ERROR_NO_LOCAL_MANIFEST);
    }
    // Without a readable local manifest there is no remote URL to ask.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(AssetsManagerTest, ManifestDownloadOrParseFailed) {
    writeLocal("1");
    // The 500 reply has a body that would parse, so the status must be judged before the content.
    // In the 200 replies the JSON is broken or has the wrong shape: a number as version, an array
    // as assets, a number as path, a digest that is too short, a 1 in place of a boolean.
    const struct { int status; std::string body; Code expect; } cases[] = {
        {404, "nope", Code::ERROR_DOWNLOAD_MANIFEST},
        {500, "{\"version\":\"2\"}", Code::ERROR_DOWNLOAD_MANIFEST},
        {200, "not json", Code::ERROR_PARSE_MANIFEST},
        {200, "[1,2]", Code::ERROR_PARSE_MANIFEST},
        {200, "{\"version\":2}", Code::ERROR_PARSE_MANIFEST},
        {200, "{\"version\":\"2\",\"assets\":[]}", Code::ERROR_PARSE_MANIFEST},
        {200, "{\"version\":\"2\",\"assets\":{\"a\":{\"path\":7,\"sha256\":\"" + sha("") + "\"}}}", Code::ERROR_PARSE_MANIFEST},
        {200, "{\"version\":\"2\",\"assets\":{\"a\":{\"sha256\":\"abc\"}}}", Code::ERROR_PARSE_MANIFEST},
        {200, "{\"version\":\"2\",\"assets\":{\"a\":{\"sha256\":\"" + sha("") + "\",\"compressed\":1}}}", Code::ERROR_PARSE_MANIFEST},
        {200, "{\"version\":\"2\",\"assets\":{\"a\":{\"sha256\":\"" + sha("").substr(0, 20), Code::ERROR_PARSE_MANIFEST},  // truncated
        {200, std::string(1000000, '['), Code::ERROR_PARSE_MANIFEST},  // nested past any stack
    };
    for (const auto& c : cases) {
        // Cut short so that the million brackets do not fill the failure output.
        SCOPED_TRACE(c.body.substr(0, 80));
        server.get("/resource.manifest", HttpTestServer::text(c.body, c.status));
        seen.clear();
        ended = 0;
        start(local());
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(seen.back().code, c.expect);
        EXPECT_FALSE(has(Code::NEW_VERSION_FOUND));
    }
    // Nothing was installed, not even a manifest.
    EXPECT_TRUE(FileUtils::getInstance()->listFiles(storage).empty());

    // Refused connection.
    server.stop();
    seen.clear();
    ended = 0;
    start(local());
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(seen.back().code, Code::ERROR_DOWNLOAD_MANIFEST);
}

// Equal versions end the update before any file is compared: data.db is in neither the bundle nor
// storage, and still it is not fetched.
TEST_F(AssetsManagerTest, UpToDateDownloadsNothing) {
    writeLocal("7", {{"data", "data.db", sha("x")}});
    serveRemote("7", {{{"data", "data.db", sha("x")}, "x"}});
    start(local());
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(seen.back().code, Code::ALREADY_UP_TO_DATE);
    EXPECT_EQ(server.requestCount(), 1u);  // the manifest only
    EXPECT_EQ(manager->getState(), AssetsManager::State::UP_TO_DATE);
}

TEST_F(AssetsManagerTest, NewVersionInstallsCheckedFilesAndWinsLookups) {
    // The explicit length keeps the zero byte and what follows: 15 + 1 + 6 = 22. Built from the
    // literal alone, the string would end after 15 characters and not test binary content.
    const std::string db = std::string("SQLite format 3\0binary", 22);
    const std::string text = "1,hello\n2,\xE3\x81\x82\n";
    const std::string packed = std::string(3000, 'p') + "end";
    writeLocal("1");
    writeRaw(bundle + "data.db", "old bundled copy");
    FileUtils::getInstance()->createDirectory(storage);
    writeRaw(storage + "same.txt", "same");  // already installed with the right digest: not fetched
    serveRemote("2", {
        {{"data", "data.db", sha(db)}, db},
        {{"text", "text/loadingtext.csv", sha(text)}, text},
        {{"packed", "particle/p.plist", sha(zpack(packed)), true}, zpack(packed)},
        {{"same", "same.txt", sha("same")}, "same"},
    });
    // This lookup has to come before the update: it puts the bundled path into the cache, so the
    // lookup at the end can show that the update dropped it.
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename("data.db"), bundle + "data.db");  // cached now
    start(local());
    ASSERT_TRUE(waitEnd());

    ASSERT_EQ(seen.back().code, Code::UPDATE_FINISHED);
    EXPECT_EQ(seen[0].code, Code::UPDATE_PROGRESSION);
    EXPECT_EQ(seen[0].asset, AssetsManager::MANIFEST_ID);
    EXPECT_EQ(seen[1].code, Code::NEW_VERSION_FOUND);
    // Four assets are listed, but same.txt is already in place and gives no event.
    EXPECT_EQ(count(Code::ASSET_UPDATED), 3);
    std::vector<float> percents;
    for (const auto& s : seen)
        if (s.code == Code::UPDATE_PROGRESSION && s.asset != AssetsManager::MANIFEST_ID) percents.push_back(s.percent);
    ASSERT_EQ(percents.size(), 3u);
    // The share is of the files to fetch, not of those listed: the first of three gives 33.3,
    // where a count over all four would give 25.
    EXPECT_FLOAT_EQ(percents[0], 100.0f / 3);
    EXPECT_FLOAT_EQ(percents[2], 100.0f);
    EXPECT_TRUE(server.requestsTo("/same.txt").empty());

    FileUtils* fu = FileUtils::getInstance();
    EXPECT_EQ(fu->getStringFromFile(storage + "data.db"), db);
    EXPECT_EQ(fu->getStringFromFile(storage + "text/loadingtext.csv"), text);
    EXPECT_EQ(fu->getStringFromFile(storage + "particle/p.plist"), packed);
    // The storage folder is first in the lookup, and the cached bundled path was dropped.
    EXPECT_EQ(fu->getSearchPaths().front(), storage);
    EXPECT_EQ(fu->fullPathForFilename("data.db"), storage + "data.db");
    for (const auto& f : fu->listFiles(storage)) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;

    // The remote manifest is stored; the next start finds it and is up to date.
    std::string stored = fu->fullPathForFilename("resource.manifest");
    EXPECT_EQ(stored, storage + "resource.manifest");
    // Both are reset, or the next wait would look past the new events.
    seen.clear();
    ended = 0;
    start(stored);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(seen.back().code, Code::ALREADY_UP_TO_DATE);
}

TEST_F(AssetsManagerTest, BadFilesFailAndRetryFetchesOnlyThem) {
    writeLocal("1");
    FileUtils::getInstance()->createDirectory(storage);
    writeRaw(storage + "data.db", "installed before");
    serveRemote("2", {
        {{"good", "good.txt", sha("good")}, "good"},
        {{"data", "data.db", sha("new db")}, "corrupted!"},  // digest mismatch
    });
    // "missing.png" is in the manifest but the server has no such file (404).
    std::vector<Entry> entries = {{"good", "good.txt", sha("good")}, {"data", "data.db", sha("new db")},
                                  {"missing", "missing.png", sha("png")}};
    // Replaces the manifest that serveRemote() registered; passing the third entry through
    // serveRemote() would have served its file as well.
    server.get("/resource.manifest", HttpTestServer::text(manifestJson("2", remoteUrl, entries)));
    start(local());
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(seen.back().code, Code::UPDATE_FAILED);
    // One for the digest mismatch and one for the 404; good.txt is installed in spite of them.
    EXPECT_EQ(count(Code::ERROR_UPDATING), 2);
    EXPECT_EQ(manager->getFailedAssets(), (std::vector<std::string>{"data", "missing"}));
    // A bad download never replaces the installed copy, and the manifest is not stored.
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(storage + "data.db"), "installed before");
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(storage + "resource.manifest"));

    // The server is fixed; the retry fetches the two failed files only.
    server.get("/data.db", HttpTestServer::text("new db"));
    server.get("/missing.png", HttpTestServer::text("png"));
    // From here the server's count covers the retry alone.
    server.clearRequests();
    manager->downloadFailedAssets();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(seen.back().code, Code::UPDATE_FINISHED);
    // The two files and no manifest: the retry works from the remote manifest it already has.
    EXPECT_EQ(server.requestCount(), 2u);
    EXPECT_TRUE(server.requestsTo("/good.txt").empty());
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(storage + "data.db"), "new db");
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(storage + "resource.manifest"));
}

TEST_F(AssetsManagerTest, UnsafePathsAreRefusedAndNothingLeavesStorage) {
    writeLocal("1");
    // The first three point outside storage, relative, absolute and by climbing out of a
    // subfolder. The last three name no file: ".." is the parent folder, "sub/.." is storage
    // itself, and "" is empty.
    const char* evil[] = {"../evil.txt", "/tmp/svc_evil_abs.txt", "a/../../evil2.txt", "..", "sub/..", ""};
    std::vector<Entry> entries;
    int i = 0;
    for (const char* p : evil) entries.push_back({"e" + std::to_string(i++), p, sha("evil")});
    entries.push_back({"ok", "ok/..x/fine..txt", sha("fine")});  // dots inside names are fine
    server.get("/resource.manifest", HttpTestServer::text(manifestJson("2", remoteUrl, entries)));
    server.route("GET", "/ok/..x/fine..txt", [](const HttpTestServer::Request&) { return HttpTestServer::text("fine"); });
    start(local());
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(seen.back().code, Code::UPDATE_FAILED);
    // One for each refused path; the entry with dots inside its names is still installed, though
    // the update as a whole fails.
    EXPECT_EQ(count(Code::ERROR_UPDATING), 6);
    EXPECT_EQ(count(Code::ASSET_UPDATED), 1);
    // A refused path is turned down before its download, so it never reaches the server.
    EXPECT_EQ(server.requestCount(), 2u);  // manifest and the one safe file
    // Where "../evil.txt" would land, since storage is the assets folder right below the writable
    // path.
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writablePath() + "evil.txt"));
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist("/tmp/svc_evil_abs.txt"));
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writablePath() + "evil2.txt"));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(storage + "ok/..x/fine..txt"), "fine");
}

TEST_F(AssetsManagerTest, DecompressionError) {
    writeLocal("1");
    // The digest fits the bytes as served, so the digest check passes and only the unpacking can
    // fail.
    serveRemote("2", {{{"p", "p.plist", sha("plainly not packed"), true}, "plainly not packed"}});
    start(local());
    ASSERT_TRUE(waitEnd());
    EXPECT_TRUE(has(Code::ERROR_DECOMPRESS));
    EXPECT_FALSE(has(Code::ERROR_UPDATING));
    EXPECT_EQ(seen.back().code, Code::UPDATE_FAILED);
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(storage + "p.plist"));
}

TEST_F(AssetsManagerTest, ManagerReleasedMidUpdateIsSafe) {
    writeLocal("1");
    HttpTestServer::Reply slow = HttpTestServer::text("late");
    // The delay leaves time to drop the manager after the request has arrived but before its reply
    // is sent.
    slow.delayMs = 300;
    server.get("/late.txt", slow);
    server.get("/resource.manifest",
               HttpTestServer::text(manifestJson("2", remoteUrl, {{"late", "late.txt", sha("late")}})));
    start(local());
    // The second request is the one for late.txt, so the download is under way from here on.
    pumpUntil([&] { return server.requestCount() >= 2; });
    ASSERT_EQ(server.requestCount(), 2u);
    // The screen leaves: it removes its listener and drops the manager.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    manager.reset();
    // Taken after the listener is gone; an event that still got through would make seen grow.
    size_t before = seen.size();
    // Pumps on past the delayed reply and stops early if the file gets installed. The test accepts
    // either outcome for the file.
    pumpUntil([&] { return FileUtils::getInstance()->isFileExist(storage + "late.txt"); }, 3);
    EXPECT_EQ(seen.size(), before);  // nobody hears it, nothing breaks
}
