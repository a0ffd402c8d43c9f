// The screen base's late-reply rule: a reply that comes after its screen left builds nothing
// and loses nothing; a reply may ask to run while its screen is merely covered.
#include "HttpTestServer.h"
#include "LayersTest.h"
#include "data/AppPlatform.h"
#include "data/ShareDelegate.h"
#include "engine/network/HttpClient.h"
#include "shell/GameScreen.h"
#include "shell/Popup.h"
#include "work/InappPurchaseDelegate.h"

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

// A screen that posts shares and buys: it fills both bridge slots with itself.
class SlotScreen : public GameScreen, public ShareDelegate, public InappPurchaseDelegate {
public:
    static SlotScreen* create() { return createNode<SlotScreen>(); }
    void fillSlots() {
        fillPurchaseSlot(this);
        fillShareSlot(this);
    }

protected:
    SlotScreen() = default;
    template <class U> friend U* engine::createNode();
};

struct OtherDelegate : ShareDelegate, InappPurchaseDelegate {};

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

// The bridge's slots: filled by the screen, emptied by the base when the screen leaves, unless
// another delegate took the slot meanwhile; a screen destroyed without leaving empties its own.
TEST_F(GameScreenTest, TheBridgeSlotsAreEmptiedWhenTheScreenLeaves) {
    SlotScreen* screen = SlotScreen::create();
    Scene* scene = Scene::create();
    scene->addChild(screen);
    runScene(scene);
    screen->fillSlots();
    EXPECT_EQ(AppPlatform::getPurchaseDelegate(), static_cast<InappPurchaseDelegate*>(screen));
    EXPECT_EQ(AppPlatform::getShareDelegate(), static_cast<ShareDelegate*>(screen));
    runPlainScreen();
    step();
    EXPECT_EQ(AppPlatform::getPurchaseDelegate(), nullptr);
    EXPECT_EQ(AppPlatform::getShareDelegate(), nullptr);

    // Another delegate in a slot when the screen leaves keeps it.
    OtherDelegate other;
    screen = SlotScreen::create();
    scene = Scene::create();
    scene->addChild(screen);
    Director::getInstance()->replaceScene(scene);
    step();
    screen->fillSlots();
    AppPlatform::setShareDelegate(&other);
    runPlainScreen();
    step();
    EXPECT_EQ(AppPlatform::getPurchaseDelegate(), nullptr);
    EXPECT_EQ(AppPlatform::getShareDelegate(), &other);
    AppPlatform::setShareDelegate(nullptr);

    // Never on stage: its destruction empties the slots.
    SlotScreen::create()->fillSlots();
    EXPECT_NE(AppPlatform::getPurchaseDelegate(), nullptr);
    step();  // the autorelease pool lets it go
    EXPECT_EQ(AppPlatform::getPurchaseDelegate(), nullptr);
    EXPECT_EQ(AppPlatform::getShareDelegate(), nullptr);
}

}  // namespace
