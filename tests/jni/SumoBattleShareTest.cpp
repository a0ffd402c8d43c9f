// The sumo bout's share round trip with a real JVM: the offer's share button reaches the Java
// side's share method with the post, the store page and the picture's copy; the Java side's
// answer, fired from a Java thread of its own, acts at the engine's next step; an answer after
// the bout has been replaced reaches nothing.
#ifdef VELMI_JNI_SUITE
#include "JvmFixture.h"
#include "data/HandOver.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "sumo/SumoBattleScene.h"

namespace {

class SumoBattleShareTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        useFixtureAssets();
        copyFixtureDataDb();
        Util::setLevel(3);
        for (const char* t : {"tutorial7", "tutorial31", "tutorial40", "tutorial41"}) Util::setUserDefaultInt(t, 1);
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        JvmTest::TearDown();
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 64); ++i) step();
    }
    // The bout in its fight, with the share offer of a lost bout open.
    SumoBattleScene* offer() {
        HandOver::setSumoBet(5, 1, 1);
        engine::Scene* scene = SumoBattleScene::createScene();
        engine::Director::getInstance()->runWithScene(scene);
        step();
        auto* bout = dynamic_cast<SumoBattleScene*>(scene->getChildren().front());
        run(13.5);
        bout->unschedule("gyojiTimer");
        bout->showRetryChance("a throw");
        run(0.6);
        return bout;
    }
    engine::Node* offerPanel(SumoBattleScene* bout) {
        engine::Node* popup = bout->ring()->getChildByTag(SumoBattleScene::kTagOverlay);
        return popup ? popup->getChildByTag(SumoBattleScene::kTagPanel) : nullptr;
    }
};

TEST_F(SumoBattleShareTest, TheShareReachesJavaAndItsAnswerTheBout) {
    SumoBattleScene* bout = offer();
    ASSERT_NE(bout, nullptr);
    ASSERT_EQ(bout->getBattleState(), SumoBattleScene::kStateFight);
    engine::Node* panel = offerPanel(bout);
    ASSERT_NE(panel, nullptr);
    takeCalls();
    engine::MenuItem* share = nullptr;
    visit(panel, [&](engine::Node* n) {
        if (n->getTag() == SumoBattleScene::kTagShareButton) share = dynamic_cast<engine::MenuItem*>(n);
    });
    ASSERT_NE(share, nullptr);
    share->activate();
    const std::vector<std::string> calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The Java side records the rank name's letters escaped: the text around it is compared.
    EXPECT_EQ(calls[0].rfind("shareSNS_Java(1|A ", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(" man shares Velmisquor|"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find("/store.php|"), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(dir_ + "screenshot.png)"), std::string::npos) << calls[0];

    Util::setSumoPlayCount(0);
    fire("shareOK");
    EXPECT_EQ(Util::getSumoPlayCount(), 0);  // nothing before the engine's step
    step();
    EXPECT_EQ(Util::getSumoPlayCount(), 1);
    EXPECT_NE(findLabel("Thank you! Once more"), nullptr);

    // The bout replaced: a later answer finds no delegate.
    engine::Director::getInstance()->replaceScene(engine::createSceneWith<engine::Layer>());
    step();
    step();
    EXPECT_EQ(AppPlatform::getShareDelegate(), nullptr);
    fire("shareOK");
    step();
    EXPECT_EQ(Util::getSumoPlayCount(), 1);
}

}  // namespace
#endif  // VELMI_JNI_SUITE
