// The cho-han fever's reward video against a real JVM: a fever day's table on the fixture assets
// with the test activity scripted. What the Java side is asked, in order, for a video watched to
// the end, one closed early and one whose start was refused (the video went after the entry).
#ifdef VELMI_JNI_SUITE
#include "JvmFixture.h"
#include "casino/ChouhanScene.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"

namespace {

class ChouhanFeverJvmTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        useFixtureAssets();
        Util::setLevel(3);
        Util::setMoney(50000);
        sql("UPDATE user_status SET action_count = 3");
        for (const char* t : {"tutorial8", "tutorial9", "tutorial28", "tutorial42", "tutorial49", "tutorial51"})
            Util::setUserDefaultInt(t, 1);
        for (const char* sheet : {"bars.plist", "layers.plist", "parts4.plist"})
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet)) << sheet;
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        JvmTest::TearDown();
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 64 + 0.5); ++i) step();
    }
    // The calls of the reward video and the commands, in order, since the last take.
    std::vector<std::string> videoCalls() {
        std::vector<std::string> kept;
        for (const std::string& c : takeCalls())
            if (c.find("Video") != std::string::npos || c.find("AdMovie") != std::string::npos ||
                c.rfind("showDialog(", 0) == 0)
                kept.push_back(c);
        return kept;
    }
    // A menu item by the tags of its path from the screen (or the table when onTable).
    engine::MenuItem* item(engine::Node* from, std::initializer_list<int> tags) {
        engine::Node* n = from;
        for (int tag : tags) n = n ? n->getChildByTag(tag) : nullptr;
        return dynamic_cast<engine::MenuItem*>(n);
    }
    // Floor 1 entered on a fever day: the offer on the screen, slid in.
    ChouhanScene* enterFloor() {
        engine::Scene* scene = ChouhanScene::createScene();
        engine::Director::getInstance()->runWithScene(scene);
        step();
        auto* s = dynamic_cast<ChouhanScene*>(scene->getChildren().front());
        if (!s) return nullptr;
        takeCalls();
        engine::MenuItem* floor =
            item(s->table(), {ChouhanScene::kTagFloorMenu + 1, ChouhanScene::kTagFloorItem});
        if (!floor) return nullptr;
        floor->activate();
        run(0.3 + 0.75 + 0.75 + 0.6);
        return s;
    }
    engine::MenuItem* offerButton(ChouhanScene* s, int tag) {
        return item(s, {ChouhanScene::kTagScreenPopup, ChouhanScene::kTagPanel, ChouhanScene::kTagButtons, tag});
    }
    // The closed-early message's OK (the only button on its panel).
    engine::MenuItem* messageOk(ChouhanScene* s) {
        engine::MenuItem* ok = nullptr;
        visit(s->getChildByTag(ChouhanScene::kTagScreenPopup), [&](engine::Node* n) {
            if (!ok) ok = dynamic_cast<engine::MenuItem*>(n);
        });
        return ok;
    }
};

const std::string kAsked = "isLoadVideo_Java()";
const std::string kEnded = "isAdMovieEnd_Java()";
const std::string kRewarded = "isAdMovieReward_Java()";
const std::string kStart = "showDialog(show_ad_movie|)";
const std::string kTracked = "showDialog(send_tracking_id|71690)";

TEST_F(ChouhanFeverJvmTest, AWatchedVideoIsPolledEveryHalfSecondAndTrackedOnce) {
    setBool("videoLoaded", true);
    ChouhanScene* s = enterFloor();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(videoCalls(), std::vector<std::string>{kAsked});  // the entry's fever-day test
    engine::MenuItem* accept = offerButton(s, ChouhanScene::kTagAccept);
    ASSERT_NE(accept, nullptr);
    accept->activate();
    EXPECT_EQ(videoCalls(), (std::vector<std::string>{kAsked, kStart}));  // the start asks first
    run(1.6);
    EXPECT_EQ(videoCalls(), (std::vector<std::string>{kEnded, kEnded, kEnded}));
    setBool("movieEnd", true);
    setBool("movieReward", true);
    run(0.5);
    EXPECT_EQ(videoCalls(), (std::vector<std::string>{kEnded, kRewarded, kTracked}));
    EXPECT_EQ(s->feverCount(), ChouhanScene::kFeverGames);
    run(3.0);
    EXPECT_TRUE(videoCalls().empty());
}

TEST_F(ChouhanFeverJvmTest, AVideoClosedEarlyIsNotTrackedAndItsOkAsksForAVideoAgain) {
    setBool("videoLoaded", true);
    ChouhanScene* s = enterFloor();
    ASSERT_NE(s, nullptr);
    videoCalls();
    offerButton(s, ChouhanScene::kTagAccept)->activate();
    run(0.3);
    setBool("movieEnd", true);
    run(0.3);
    EXPECT_EQ(videoCalls(), (std::vector<std::string>{kAsked, kStart, kEnded, kRewarded}));
    EXPECT_EQ(s->feverCount(), 0);
    run(0.6);
    engine::MenuItem* ok = messageOk(s);
    ASSERT_NE(ok, nullptr);
    ok->activate();
    run(0.6);
    EXPECT_EQ(videoCalls(), std::vector<std::string>{kAsked});  // the repeat's check
    EXPECT_NE(offerButton(s, ChouhanScene::kTagAccept), nullptr);
}

TEST_F(ChouhanFeverJvmTest, ARefusedStartAsksNothingMoreAndItsOkOpensTheBetPopup) {
    setBool("videoLoaded", true);
    ChouhanScene* s = enterFloor();
    ASSERT_NE(s, nullptr);
    videoCalls();
    setBool("videoLoaded", false);
    offerButton(s, ChouhanScene::kTagAccept)->activate();
    run(1.1);
    EXPECT_EQ(videoCalls(), std::vector<std::string>{kAsked});  // no start, no poll of the Java side
    engine::MenuItem* ok = messageOk(s);
    ASSERT_NE(ok, nullptr);
    ok->activate();
    run(0.6);
    EXPECT_EQ(videoCalls(), std::vector<std::string>{kAsked});
    EXPECT_EQ(s->getChildByTag(ChouhanScene::kTagScreenPopup), nullptr);
    EXPECT_NE(s->table()->getChildByTag(ChouhanScene::kTagPopup), nullptr);  // the bet popup
    EXPECT_EQ(s->feverCount(), 0);
}

}  // namespace

#endif  // VELMI_JNI_SUITE
