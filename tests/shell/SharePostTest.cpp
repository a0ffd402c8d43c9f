// The share post: the text with the store page and the delegate, posting a packaged picture or
// the last screen capture, the capture itself, and a missing picture.
#include "BoardPartsTest.h"
#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/ShareDelegate.h"
#include "engine/node/Texture.h"
#include "engine/platform/JniHelper.h"
#include "shell/parts/SharePost.h"

using namespace engine;

namespace {

class SharePostTest : public BoardPartsTest {
protected:
    void SetUp() override {
        BoardPartsTest::SetUp();
        AppSettings::set(AppSettings::kWebUrl, "https://web.example.test");
        JniHelper::recorder().clearCalls();
    }
    void TearDown() override {
        AppPlatform::releaseShareDelegate(&delegate_);
        AppSettings::reset();
        BoardPartsTest::TearDown();
    }

    // The arguments of the one post handed to the Java side.
    static std::vector<JavaArg> postArgs() {
        std::vector<std::vector<JavaArg>> posts;
        for (const JavaCall& c : JniHelper::recorder().calls())
            if (c.method == "shareSNS_Java") posts.push_back(c.args);
        EXPECT_EQ(posts.size(), 1u);
        return posts.empty() ? std::vector<JavaArg>{} : posts.front();
    }
    static std::vector<unsigned char> bytes(const std::string& path) {
        return FileUtils::getInstance()->getDataFromFile(path);
    }

    struct : ShareDelegate {} delegate_;
};

TEST_F(SharePostTest, APackagedPictureGoesWithTheStorePageAndTheDelegate) {
    EXPECT_EQ(SharePost::storeLink(), "https://web.example.test/store.php");
    SharePost::postPicture(&delegate_, "I won", "sns_share.png");
    EXPECT_EQ(AppPlatform::getShareDelegate(), &delegate_);
    const std::vector<JavaArg> args = postArgs();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], JavaArg(1));
    EXPECT_EQ(args[1], JavaArg("I won"));
    EXPECT_EQ(args[2], JavaArg("https://web.example.test/store.php"));
    // The bridge hands over its copy of the picture found by the file lookup.
    const std::string packaged = FileUtils::getInstance()->fullPathForFilename("sns_share.png");
    ASSERT_FALSE(packaged.empty());
    EXPECT_EQ(bytes(args[3].text), bytes(packaged));
    EXPECT_FALSE(bytes(packaged).empty());
}

TEST_F(SharePostTest, AMissingPackagedPictureIsLoggedAndThePostStillGoes) {
    SharePost::postPicture(&delegate_, "I won", "no_such_share.png");
    EXPECT_TRUE(hasLog("share picture missing => no_such_share.png"));
    const std::vector<JavaArg> args = postArgs();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[1], JavaArg("I won"));
}

TEST_F(SharePostTest, TheCaptureReplacesTheLastOneAndIsWhatThePostCarries) {
    Layer* screen = runPlainScreen();
    auto* red = LayerColor::create(Color4B(255, 0, 0, 255));
    screen->addChild(red);
    const std::string path = SharePost::capturePath();
    EXPECT_EQ(path, writablePath() + "capture.png");
    ASSERT_TRUE(SharePost::captureScreen(screen));
    const std::vector<unsigned char> first = bytes(path);
    ASSERT_GT(first.size(), 8u);
    EXPECT_EQ(first[1], 'P');

    // An older capture shown somewhere is dropped from the cache before the new one is saved.
    ASSERT_NE(Director::getInstance()->getTextureCache()->addImage(path), nullptr);
    red->setColor(Color3B(0, 0, 255));
    ASSERT_TRUE(SharePost::captureScreen(screen));
    EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey(path), nullptr);
    EXPECT_NE(bytes(path), first);

    SharePost::postCapture(&delegate_, "Double up");
    const std::vector<JavaArg> args = postArgs();
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[2], JavaArg("https://web.example.test/store.php"));
    EXPECT_EQ(bytes(args[3].text), bytes(path));
    EXPECT_FALSE(SharePost::captureScreen(nullptr));
}

}  // namespace
