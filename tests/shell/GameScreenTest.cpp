// The screen base's late-reply rule: a reply that comes after its screen left builds nothing
// and loses nothing; a reply may ask to run while its screen is merely covered.
#include "HttpTestServer.h"
#include "LayersTest.h"
#include "engine/network/HttpClient.h"
#include "shell/GameScreen.h"
#include "shell/Popup.h"

using namespace engine;

namespace {

class ProbeScreen : public GameScreen {
public:
    static ProbeScreen* create() { return createNode<ProbeScreen>(); }
    static Scene* createScene(ProbeScreen** out) {
        Scene* scene = Scene::create();
        *out = create();
        scene->addChild(*out);
        return scene;
    }

protected:
    ProbeScreen() = default;
    template <class U> friend U* engine::createNode();
};

class GameScreenTest : public LayersTest {
protected:
    // Sends a gift request whose reply pays the gift in any case and shows its popup only on a
    // screen still on stage, as the apology gift does.
    void sendGift(ProbeScreen* screen, int* popups) {
        auto* request = new HttpRequest();
        request->setUrl(server_.url("/gift"));
        StageWatch watch = screen->stageWatch();
        Node* target = screen;
        request->setResponseCallback([watch, target, popups](HttpClient*, HttpResponse* response) {
            if (!response->isSucceed()) return;
            Util::addGoldWing(5);
            Util::setUserDefaultInt("gift_confirmed", 1);
            if (!watch.onStage()) return;
            if (Popup* popup = Popup::create()) {
                target->addChild(popup, 20);
                ++*popups;
            }
        });
        HttpClient::getInstance()->send(request);
        request->release();
    }

    void SetUp() override {
        LayersTest::SetUp();
        HttpTestServer::Reply slow = HttpTestServer::text("ok");
        slow.delayMs = 200;
        server_.get("/gift", slow);
        ASSERT_TRUE(server_.start());
    }

    HttpTestServer server_;
};

TEST_F(GameScreenTest, ALateGiftReplyAfterTheScreenLeftPaysButBuildsNothing) {
    ProbeScreen* screen = nullptr;
    runScene(ProbeScreen::createScene(&screen));
    const int wings = Util::getGoldWing();
    int popups = 0;
    sendGift(screen, &popups);
    runPlainScreen();  // the screen leaves before the reply
    ASSERT_TRUE(pumpUntil([] { return HttpClient::getInstance()->getPendingCount() == 0; }));
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(Util::getGoldWing(), wings + 5);
    EXPECT_EQ(Util::getUserDefaultInt("gift_confirmed"), 1);
}

TEST_F(GameScreenTest, AReplyOnTheScreenStillShownBuildsItsPopup) {
    ProbeScreen* screen = nullptr;
    runScene(ProbeScreen::createScene(&screen));
    int popups = 0;
    sendGift(screen, &popups);
    ASSERT_TRUE(pumpUntil([] { return HttpClient::getInstance()->getPendingCount() == 0; }));
    EXPECT_EQ(popups, 1);
    EXPECT_NE(findByClass<Popup>(screen), nullptr);
}

// On stage, covered by a pushed scene, back on stage after the pop, and removed: onStage runs
// only on stage, whileKept also while covered, neither once removed (the wrappers outlive the
// screen).
TEST_F(GameScreenTest, CoveredAndRemovedAreTold) {
    ProbeScreen* screen = nullptr;
    runScene(ProbeScreen::createScene(&screen));
    int shown = 0;
    int kept = 0;
    std::function<void(int)> onStage = screen->onStage([&shown](int n) { shown += n; });
    std::function<void()> whileKept = screen->whileKept([&kept] { ++kept; });
    // An overlay in the same scene does not cover the screen.
    screen->addChild(Popup::create(), 20);
    onStage(1);
    whileKept();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(kept, 1);

    Director::getInstance()->pushScene(Scene::create());
    step();
    onStage(1);
    whileKept();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(kept, 2);

    Director::getInstance()->popScene();
    step();
    onStage(1);
    EXPECT_EQ(shown, 2);

    runPlainScreen();
    step();
    onStage(1);
    whileKept();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(kept, 2);
}

}  // namespace
