// The kabu table against a real JVM: the share of a double-up run reaches the Java side's share
// method with the post, the store page and the capture's copy, and an answer after the table
// has gone reaches nothing; the retry's reward video asked for at the accept and polled, poll by
// poll, to an early close and to a watched end.
#ifdef VELMI_JNI_SUITE
#include "JvmFixture.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "kabu/KabuScene.h"

namespace {

class KabuSceneJavaTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        useFixtureAssets();
        copyFixtureDataDb();
        for (const char* sheet : {"bars.plist", "layers.plist"})
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) << sheet;
        Util::setLevel(6);
        Util::setMoney(50000);
        for (const char* t : {"tutorial18", "tutorial37", "tutorial39", "tutorial43", "tutorial50"})
            Util::setUserDefaultInt(t, 1);
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        JvmTest::TearDown();
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 64); ++i) step();
    }
    KabuScene* open() {
        engine::Scene* scene = KabuScene::createScene();
        engine::Director::getInstance()->runWithScene(scene);
        step();
        kabu_ = dynamic_cast<KabuScene*>(scene->getChildren().front());
        return kabu_;
    }
    engine::Node* panel() const {
        engine::Node* popup = kabu_->table()->getChildByTag(KabuScene::kTagPopup);
        return popup ? popup->getChildByTag(KabuScene::kTagPanel) : nullptr;
    }
    // The open popup's button with the tag (the first button for any), pressed.
    void press(int tag) {
        engine::MenuItem* item = nullptr;
        engine::Node* board = panel();
        ASSERT_NE(board, nullptr);
        visit(board, [&](engine::Node* n) {
            if (!item && (tag < 0 || n->getTag() == tag)) item = dynamic_cast<engine::MenuItem*>(n);
        });
        ASSERT_NE(item, nullptr) << tag;
        item->activate();
    }
    // A game of the run against a base 5, guessed high with the card scripted; up to its result.
    void playGame(int card) {
        ASSERT_EQ(kabu_->gameState(), 5);
        scriptRand({card, 2});
        engine::Node* high = kabu_->table()->getChildByTag(KabuScene::kTagHigh);
        ASSERT_NE(high, nullptr);
        dynamic_cast<engine::MenuItem*>(high->getChildren().front())->activate();
        run(1.4);
    }
    // A run on floor 2: the first game (30,000) won, the second (60,000) lost or won.
    void twoGames(bool secondWon) {
        ASSERT_NE(open(), nullptr);
        kabu_->showFloor(2, false);
        run(2.0);
        scriptRand({5, 1});
        kabu_->showDoubleUpChance(30000);
        run(2.0);
        playGame(8);
        scriptRand({5, 1});
        press(KabuScene::kTagDoubleUp);
        run(2.5);
        playGame(secondWon ? 8 : 3);
    }
    // The accept: the video asked for and the event sent at the tap, then the first poll.
    void accept() {
        press(KabuScene::kTagVideoAccept);
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{"isLoadVideo_Java()", "showDialog(show_ad_movie|)",
                                                         "showDialog(send_tracking_id|71695)"}));
        run(0.52);
        EXPECT_EQ(takeCalls(), std::vector<std::string>{"isAdMovieEnd_Java()"});
    }
    KabuScene* kabu_ = nullptr;
};

TEST_F(KabuSceneJavaTest, TheRunsShareReachesJavaAndALateAnswerNothing) {
    twoGames(true);
    press(KabuScene::kTagTake);
    run(1.2);
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(dir_ + "capture.png"));
    takeCalls();
    press(KabuScene::kTagShare);
    const std::vector<std::string> calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("shareSNS_Java(1|Won 2 double-ups in a row: 6man! Velmisquor|", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find("/store.php|"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(dir_ + "screenshot.png)"), std::string::npos) << calls[0];
    EXPECT_EQ(engine::FileUtils::getInstance()->getDataFromFile(dir_ + "screenshot.png"),
              engine::FileUtils::getInstance()->getDataFromFile(dir_ + "capture.png"));

    // The answer comes on a Java thread and acts at the next step: nothing changes on the table.
    const int money = Util::getMoney();
    fire("shareOK");
    step();
    EXPECT_EQ(AppPlatform::getShareDelegate(), kabu_);
    EXPECT_NE(panel(), nullptr);
    EXPECT_EQ(Util::getMoney(), money);

    // The table replaced: a late answer finds no delegate.
    engine::Director::getInstance()->replaceScene(engine::createSceneWith<engine::Layer>());
    step();
    step();
    EXPECT_EQ(AppPlatform::getShareDelegate(), nullptr);
    fire("shareOK");
    step();
    EXPECT_EQ(Util::getMoney(), money);
}

TEST_F(KabuSceneJavaTest, TheRetrysVideoIsPolledToItsEnd) {
    setBool("videoLoaded", true);
    twoGames(false);
    ASSERT_EQ(kabu_->doubleUpCount(), 2);
    takeCalls();

    accept();
    // Closed early at the next poll: the message, whose OK makes the offer again.
    setBool("movieEnd", true);
    run(0.5);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"isAdMovieEnd_Java()", "isAdMovieReward_Java()"}));
    EXPECT_FALSE(kabu_->isAdMovie());
    run(0.6);
    EXPECT_NE(findLabel("The video was closed early", panel()), nullptr);
    run(0.5);
    EXPECT_TRUE(takeCalls().empty());  // the poll has stopped
    press(-1);
    run(1.2);
    ASSERT_NE(findLabel("Watch a video to play this game again?", panel()), nullptr);

    // Accepted again and watched to the end two polls later: the same game replayed.
    setBool("movieEnd", false);
    accept();
    setBool("movieEnd", true);
    setBool("movieReward", true);
    run(0.5);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"isAdMovieEnd_Java()", "isAdMovieReward_Java()"}));
    EXPECT_EQ(kabu_->doubleUpCount(), 1);
    scriptRand({5, 1});
    run(3.2);
    EXPECT_EQ(kabu_->doubleUpCount(), 2);
    EXPECT_EQ(kabu_->doubleUpBet(), 60000);
    run(1.8);
    EXPECT_EQ(kabu_->gameState(), 5);
    EXPECT_TRUE(takeCalls().empty());
}

}  // namespace
#endif  // VELMI_JNI_SUITE
