// The loading screen's download-error popup: shown once however many errors the update reports,
// at the first failed asset or after the third failed update, never stacked.
#include <algorithm>
#include <string>

#include "BootTest.h"
#include "shell/ModalLayer.h"

using namespace engine;

class DownloadErrorTest : public BootTest {
protected:
    size_t popups() const {
        LoadingScene* screen = loading();
        if (!screen) return 0;
        size_t n = 0;
        for (Node* c : screen->getChildren()) n += c->getTag() == LoadingScene::kTagPopup ? 1 : 0;
        return n;
    }
    // Index of the first log line holding the text, or the number of lines.
    size_t firstLog(const std::string& part) const {
        auto it = std::find_if(logs().begin(), logs().end(),
                               [&](const std::string& l) { return l.find(part) != std::string::npos; });
        return static_cast<size_t>(it - logs().begin());
    }
};

// Three assets fail on every try: the first error shows the popup; the other errors, both
// retries and the third failure add none, and the count still starts over.
TEST_F(DownloadErrorTest, ManyFailedAssetsShowOnePopup) {
    registerPlayer();
    manifests("1", "2", {{"a.png", "a"}, {"b.png", "b"}, {"data.db", "d"}});
    for (const char* f : {"/files/a.png", "/files/b.png", "/files/data.db"}) server.get(f, HttpTestServer::text("gone", 500));
    runScene(LoadingScene::createScene());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(server.requestsTo("/files/a.png").size(), 3u);
    EXPECT_EQ(countLog("update failed => 3 asset(s) failed"), 3u);
    EXPECT_TRUE(hasLog("update failed => max fail count 3 reached"));
    EXPECT_EQ(LoadingScene::getUpdateFailCount(), 0);
    EXPECT_EQ(countLog("download error => popup"), 1u);
    EXPECT_LT(firstLog("download error => popup"), firstLog("update failed =>"));  // at the first failed asset
    advance(0.6);
    EXPECT_EQ(popups(), 1u);
    EXPECT_EQ(findAllByClass<ModalLayer>(loading()).size(), 1u);
    EXPECT_TRUE(loading()->isDownloadErrorShown());

    // Its close starts a fresh screen, which can show the popup again.
    LoadingScene* first = loading();
    tap(findByClass<MenuItem>(findByTagPath({LoadingScene::kTagPopup}, first)));
    advance(0.6);
    step();
    ASSERT_NE(loading(), nullptr);
    EXPECT_NE(loading(), first);
    ASSERT_TRUE(awaitReplies());
    advance(0.6);
    EXPECT_EQ(popups(), 1u);
    EXPECT_EQ(countLog("download error => popup"), 2u);
}

// Failures that report no asset error (an asset that does not unpack): no popup until the
// third failed update.
TEST_F(DownloadErrorTest, RetriedUpdatesShowThePopupOnlyAtTheThirdFailure) {
    registerPlayer();
    const std::string bogus = "not deflated";
    manifests("1", "2", {{"data.db", bogus}});
    std::string remote = manifest("2", {{"data.db", bogus}});
    remote.insert(remote.rfind("}}}"), ",\"compressed\":true");
    server.get("/resource.manifest", HttpTestServer::text(remote));
    runScene(LoadingScene::createScene());
    ASSERT_TRUE(awaitReplies());
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(countLog("update failed => 1 asset(s) failed"), 3u);
    EXPECT_EQ(countLog("download error => popup"), 1u);
    EXPECT_GT(firstLog("download error => popup"), firstLog("max fail count 3 reached"));
    advance(0.6);
    EXPECT_EQ(popups(), 1u);
}
