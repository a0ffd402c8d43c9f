// The purchase round trip with a real JVM: a tap on a row of the real purchase screen reaches the
// Java side's purchase method, and the store's answers, fired from Java threads of their own,
// credit on the engine thread at its next step, pop the screen once for the offer, and are still
// credited after the screen has gone.
#ifdef VELMI_JNI_SUITE
#include "JvmFixture.h"
#include "engine/node/Layer.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/node/SpriteFrame.h"
#include "work/BuyScene.h"
#include "work/GoldWingPurchase.h"

namespace {

class BuySceneJvmTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        // The fixture assets, so the screen is the real one.
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths({VELMI_FIXTURE_ASSETS});
        files->setSearchResolutionsOrder({"HD", "moc", "sound/bgm", "sound/se", "particle", dir_ + "assets"});
        files->purgeCachedEntries();
        engine::Director::getInstance()->setContentScaleFactor(2);
        auto* frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile("bars.plist"));
        ASSERT_TRUE(frames->addSpriteFramesWithFile("shop.plist"));
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        JvmTest::TearDown();
    }

    // Two plain scenes, then the purchase screen pushed over them from the shop (scene id 9).
    BuyScene* openOverTwoScreens() {
        auto* director = engine::Director::getInstance();
        director->runWithScene(engine::createSceneWith<engine::Layer>());
        step();
        director->pushScene(engine::createSceneWith<engine::Layer>());
        step();
        Util::setCurrentScene(9);
        engine::Scene* scene = BuyScene::createScene();
        director->pushScene(scene);
        step();
        return dynamic_cast<BuyScene*>(scene->getChildren().front());
    }

    void fireTogether(const std::string& callback, const std::string& arg, int count) {
        jclass c = env_->FindClass(jvm::kActivity);
        jmethodID m = env_->GetStaticMethodID(c, "fireTogether",
                                              "(Ljava/lang/String;[Ljava/lang/String;I)Ljava/lang/String;");
        ASSERT_NE(m, nullptr);
        jclass stringClass = env_->FindClass("java/lang/String");
        jobjectArray args = env_->NewObjectArray(1, stringClass, nullptr);
        jstring a = engine::JniHelper::newJavaString(env_, arg);
        env_->SetObjectArrayElement(args, 0, a);
        jstring name = engine::JniHelper::newJavaString(env_, callback);
        auto failure = static_cast<jstring>(env_->CallStaticObjectMethod(c, m, name, args, count));
        ASSERT_FALSE(env_->ExceptionCheck());
        EXPECT_EQ(engine::JniHelper::toUtf8(env_, failure), "");
        for (jobject o : {static_cast<jobject>(failure), static_cast<jobject>(name), static_cast<jobject>(a),
                          static_cast<jobject>(args), static_cast<jobject>(stringClass), static_cast<jobject>(c)})
            env_->DeleteLocalRef(o);
    }

    size_t stack() const { return engine::Director::getInstance()->getSceneStackSize(); }
};

TEST_F(BuySceneJvmTest, RowsReachTheStoreAndItsAnswersCreditOnTheEngineThread) {
    Util::setGoldWing(0);
    BuyScene* buy = openOverTwoScreens();
    ASSERT_NE(buy, nullptr);
    ASSERT_EQ(stack(), 3u);
    takeCalls();
    for (int row = 1; row <= BuyScene::kRows; ++row) tap(buy->getRow(row));
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "requestPurchasing_Java(zolvat3.wing1)", "requestPurchasing_Java(zolvat3.wing10sp)",
                               "requestPurchasing_Java(zolvat3.wing10)", "requestPurchasing_Java(zolvat3.wing30)",
                               "requestPurchasing_Java(zolvat3.wing80)"}));

    // An answer waits for the next step, then credits once.
    fire("onSuccess", {"zolvat3.wing30"});
    fire("onCancel");
    EXPECT_EQ(Util::getGoldWing(), 0);
    EXPECT_EQ(pending(), 2u);
    step();
    EXPECT_EQ(Util::getGoldWing(), 30);
    step();
    EXPECT_EQ(Util::getGoldWing(), 30);
    EXPECT_EQ(stack(), 3u);

    // Two offer successes at once from two Java threads: both credited, one pop.
    fireTogether("onSuccess", "zolvat3.wing10sp", 2);
    EXPECT_EQ(Util::getGoldWing(), 30);
    step();
    EXPECT_EQ(Util::getGoldWing(), 50);
    EXPECT_TRUE(GoldWingPurchase::isOfferBought());
    step();
    step();
    EXPECT_EQ(stack(), 2u);
    EXPECT_EQ(Util::getCurrentScene(), 9);
    EXPECT_EQ(AppPlatform::getPurchaseDelegate(), nullptr);

    // The screen has gone: a late success is still credited, a cancel reaches nobody.
    fire("onSuccess", {"zolvat3.wing80"});
    fire("onCancel");
    EXPECT_EQ(Util::getGoldWing(), 50);
    step();
    EXPECT_EQ(Util::getGoldWing(), 130);
    EXPECT_EQ(stack(), 2u);
    EXPECT_TRUE(logged("call delegate onSuccess [zolv...(14)]"));
}

TEST_F(BuySceneJvmTest, ASuccessBetweenThePopAndTheStepIsCredited) {
    Util::setGoldWing(1);
    BuyScene* buy = openOverTwoScreens();
    ASSERT_NE(buy, nullptr);
    fire("onSuccess", {"zolvat3.wing5"});
    // The screen leaves before the answer's task runs.
    engine::Director::getInstance()->popScene();
    step();
    EXPECT_EQ(Util::getGoldWing(), 6);
    EXPECT_EQ(stack(), 2u);
}

}  // namespace

#endif  // VELMI_JNI_SUITE
