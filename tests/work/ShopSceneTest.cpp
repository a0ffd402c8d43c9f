// The item shop overlay: opened by the header over the room, the casino menu and sumo, the
// purchase confirmation, the gold-wing prompt and the purchase screen behind it, and the close
// with the refresh of the screen below.
#include <climits>

#include "casino/CasinoScene.h"
#include "engine/ads/NativeMovieAd.h"
#include "home/RoomScene.h"
#include "shell/GoldWingAskLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ItemSelectLayer.h"
#include "shell/RunningScreen.h"
#include "ShopTest.h"
#include "sumo/SumoScene.h"
#include "work/BuyScene.h"
#include "work/ShopScene.h"

using namespace engine;

namespace {

class ShopSceneTest : public ShopTest {
protected:
    // The header's shop button on the screen's own header (scene id as the screen left it).
    ShopScene* openShop(Node* screen, Node* header = nullptr) {
        if (!header) {
            HeaderMenuLayer* own = HeaderMenuLayer::create();
            own->setMenu();
            screen->addChild(own, 12, 23);
            header = own;
        }
        tap(findTagged(header, HeaderMenuLayer::kTagShopButton));
        advance(0.7);  // the button's pulse
        ShopScene* shop = findByClass<ShopScene>(screen);
        EXPECT_NE(shop, nullptr);
        if (shop) {
            EXPECT_EQ(shop->getLocalZOrder(), 999);
        }
        return shop;
    }

    ShopScene* openOnPlainScreen(int sceneId = 3) {
        Util::setCurrentScene(sceneId);
        return openShop(runPlainScreen());
    }

    // Taps an item and lets its confirmation slide in.
    void ask(ShopScene* shop, int itemNo) {
        tap(shop->getItemButton(itemNo));
        advance(0.5);
    }

    static GoldWingAskLayer* prompt(ShopScene* shop) {
        return dynamic_cast<GoldWingAskLayer*>(shop->getChildByTag(ShopScene::kTagPrompt));
    }
    // The line in the shopkeeper's bubble; "" while none is shown.
    static std::string bubbleText(ShopScene* shop) {
        Node* bg = shop->getChildByTag(ShopScene::kTagBackground);
        Node* bubble = bg ? bg->getChildByTag(ShopScene::kTagBubble) : nullptr;
        return bubble ? labelText(bubble, ShopScene::kTagBubbleText) : "";
    }
    static Node* promptButton(GoldWingAskLayer* p, int tag) {
        Node* panel = p->getChildByTag(GoldWingAskLayer::kTagPanel);
        Node* menu = panel ? panel->getChildByTag(GoldWingAskLayer::kTagMenu) : nullptr;
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
};

TEST_F(ShopSceneTest, OpensOverEachScreenAndClosesWithThatScreensRefresh) {
    // The room: its item bar shows the item bought in the shop.
    for (const char* t : {"tutorial1", "tutorial15", "tutorial16", "tutorial33"}) Util::setUserDefaultInt(t, 1);
    auto* room = runScreen<RoomScene>(RoomScene::createScene());
    ASSERT_NE(room, nullptr);
    step();
    ShopScene* shop = openShop(room, room->getChildByTag(RoomScene::kTagHeader));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getParent(), room);
    EXPECT_EQ(Util::getCurrentScene(), 9);
    EXPECT_EQ(shop->getSavedSceneId(), 1);
    ask(shop, 2);
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    advance(0.5);
    AudioEngine::getInstance()->clearCalls();
    tap(shop->getCloseButton());
    EXPECT_EQ(effectsPlayed(), 1u);
    EXPECT_EQ(Util::getCurrentScene(), 1);
    EXPECT_EQ(findByClass<ShopScene>(), nullptr);
    auto* bar = findByClass<ItemSelectLayer>(room);
    ASSERT_NE(bar, nullptr);
    Node* icons = bar->getChildByTag(ItemSelectLayer::kTagBar);
    ASSERT_NE(icons, nullptr);
    EXPECT_NE(icons->getChildByTag(2), nullptr);

    // The casino menu: its ad is hidden while the shop is open and shown again after.
    for (const char* t : {"tutorial2", "tutorial10", "tutorial28"}) Util::setUserDefaultInt(t, 1);
    Util::setNativeAd(true);
    auto* casino = runScreen<CasinoScene>(CasinoScene::createScene());
    ASSERT_NE(casino, nullptr);
    advance(1.5);  // the menu's own ad is up
    AdKit::NativeMovieAd::clearCalls();
    auto calls = [](const char* op) { return AdKit::NativeMovieAd::callsOf(op).size(); };
    shop = openShop(casino);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getSavedSceneId(), 4);
    EXPECT_EQ(calls("hideVideo"), 1u);
    EXPECT_EQ(calls("showVideo"), 0u);
    tap(shop->getCloseButton());
    EXPECT_EQ(Util::getCurrentScene(), 4);
    EXPECT_EQ(calls("showVideo"), 1u);
    Util::setNativeAd(false);

    // Sumo: nothing more than the id (its first-time help, whose button lock shuts the shop, seen).
    Util::setUserDefaultInt("tutorial3", 1);
    auto* sumo = runScreen<Layer>(SumoScene::createScene());
    ASSERT_NE(sumo, nullptr);
    Util::setCurrentScene(5);
    clearLogs();
    shop = openShop(sumo);
    ASSERT_NE(shop, nullptr);
    tap(shop->getCloseButton());
    EXPECT_EQ(Util::getCurrentScene(), 5);
    EXPECT_FALSE(hasLogContaining("NativeAd_ext"));
    EXPECT_EQ(findByClass<ShopScene>(), nullptr);
}

// The shop's own bar is made once the shop holds id 9: a full week does not end under it and a
// waiting reward stays for the next screen's bar.
TEST_F(ShopSceneTest, ItsHeaderNeitherEndsTheWeekNorRunsTheDailyChecks) {
    const struct {
        int actions, reward;
    } cases[] = {{7, 0}, {0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actions);
        Util::setActionCount(0);
        Util::setCurrentScene(3);
        Layer* screen = runPlainScreen();
        HeaderMenuLayer* below = HeaderMenuLayer::create();
        below->setMenu();
        screen->addChild(below, 12, 23);
        // Filled after the bar below was made, so only the shop's bar could act on them.
        Util::setActionCount(c.actions);
        setKey("isYoyakuReward", c.reward);
        ShopScene* shop = openShop(screen, below);
        ASSERT_NE(shop, nullptr);
        advance(4.0);
        HeaderMenuLayer* own = findByClass<HeaderMenuLayer>(shop);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->getChildByTag(HeaderMenuLayer::kTagEndOfWeek), nullptr);
        EXPECT_FALSE(boolKey("isZolvat"));
        EXPECT_EQ(intKey("isYoyakuReward"), c.reward);
        EXPECT_EQ(Util::getGoldWing(), 3);
        tap(shop->getCloseButton());
    }
}

TEST_F(ShopSceneTest, ThreeWingsBuyOnceAndLeaveNone) {
    ShopScene* shop = openOnPlainScreen();
    ASSERT_NE(shop, nullptr);
    AudioEngine::getInstance()->clearCalls();
    tap(shop->getItemButton(1));
    EXPECT_EQ(effectsPlayed(), 1u);
    Node* panel = shop->getConfirmPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->getPositionY(), 568);
    advance(0.5);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 284);
    EXPECT_EQ(labelText(panel, ShopScene::kTagName), "Calendar");
    EXPECT_EQ(labelText(panel, ShopScene::kTagDetail), "One more\nday");
    EXPECT_EQ(imageName(panel->getChildByTag(ShopScene::kTagPicture)), "item01.png");
    EXPECT_TRUE(hasLog("itemNo:1   Calendar => 0個"));

    // A double tap buys once; cancel while the panel slides out does nothing.
    MenuItemSprite* buy = shop->getConfirmButton(ShopScene::kTagBuyButton);
    tap(buy);
    tap(buy);
    tap(shop->getConfirmButton(ShopScene::kTagCancelButton));
    EXPECT_EQ(effectsPlayed(), 2u);
    EXPECT_EQ(Util::getGoldWing(), 0);
    EXPECT_EQ(Util::getUserItemNum(1), 1);
    advance(0.25);
    EXPECT_NE(shop->getConfirmPanel(), nullptr);
    advance(0.25);
    EXPECT_EQ(shop->getChildByTag(ShopScene::kTagConfirm), nullptr);
    EXPECT_EQ(Util::getUserItemNum(1), 1);

    // None left: the next purchase opens the prompt.
    ask(shop, 3);
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    EXPECT_NE(prompt(shop), nullptr);
    EXPECT_EQ(Util::getUserItemNum(3), 0);
    EXPECT_EQ(Util::getGoldWing(), 0);
}

TEST_F(ShopSceneTest, ShortOfWingsThePromptOpensOverTheConfirmationWhichOutlivesIt) {
    Util::setGoldWing(2);
    ShopScene* shop = openOnPlainScreen(8);
    ASSERT_NE(shop, nullptr);
    ask(shop, 5);
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    GoldWingAskLayer* ask1 = prompt(shop);
    ASSERT_NE(ask1, nullptr);
    EXPECT_GT(ask1->getLocalZOrder(), shop->getChildByTag(ShopScene::kTagConfirm)->getLocalZOrder());
    EXPECT_EQ(Util::getGoldWing(), 2);
    EXPECT_EQ(Util::getUserItemNum(5), 0);
    advance(0.5);
    tap(promptButton(ask1, GoldWingAskLayer::kTagCloseButton));
    advance(0.5);
    EXPECT_EQ(prompt(shop), nullptr);
    ASSERT_NE(shop->getConfirmPanel(), nullptr);

    // Again, and on through the prompt's buy to the purchase screen; back, the confirmation is
    // still open and the purchase goes through.
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    advance(0.5);
    tap(promptButton(prompt(shop), GoldWingAskLayer::kTagBuyButton));
    step();
    BuyScene* wings = runningScreen<BuyScene>();
    ASSERT_NE(wings, nullptr);
    EXPECT_EQ(wings->getSavedSceneId(), 9);
    AppPlatform::getPurchaseDelegate()->onSuccess("zolvat3.wing5");
    tap(wings->getChildByTag(BuyScene::kTagReturnMenu)->getChildByTag(BuyScene::kTagReturnButton));
    advance(0.3);
    step();
    EXPECT_EQ(Util::getCurrentScene(), 9);
    EXPECT_EQ(findByClass<ShopScene>(), shop);
    advance(0.5);
    EXPECT_EQ(prompt(shop), nullptr);
    ASSERT_NE(shop->getConfirmPanel(), nullptr);
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    EXPECT_EQ(Util::getGoldWing(), 4);
    EXPECT_EQ(Util::getUserItemNum(5), 1);
}

// The shopkeeper by the draw at creation, the greeting first and after a purchase, then bubbles
// of 5 s with 5 s between them, each a later line drawn anew; nothing after the close.
TEST_F(ShopSceneTest, ShopkeeperTalksInTimedBubbles) {
    const struct {
        int draw;
        const char* picture;
        std::vector<std::string> lines;
    } keepers[] = {
        {1, "shoptenin_2.png", {"Welcome! Take a look.", "Wings buy good luck.", "The cat brings guests.", "Come again soon."}},
        {2, "shoptenin_1.png", {"Hello there friend.", "The magnet knows the answer.", "Double pay with a headband.", "Only three wings each."}},
        {4, "shoptenin_1.png", {"Hello there friend.", "The magnet knows the answer.", "Double pay with a headband.", "Only three wings each."}},
    };
    for (const auto& k : keepers) {
        SCOPED_TRACE(k.draw);
        scriptRand({k.draw});
        ShopScene* shop = openOnPlainScreen();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getLines(), k.lines);
        Node* bg = shop->getChildByTag(ShopScene::kTagBackground);
        EXPECT_EQ(imageName(bg->getChildByTag(ShopScene::kTagShopkeeper)), k.picture);
        EXPECT_EQ(bubbleText(shop), k.lines[0]);
        tap(shop->getCloseButton());
    }

    scriptRand({2});
    ShopScene* shop = openOnPlainScreen();
    const std::vector<std::string> lines = shop->getLines();
    // The shop came 0.1 s before openShop returned: 5 s on from then, 5 s off.
    advance(4.7);
    EXPECT_EQ(bubbleText(shop), lines[0]);
    advance(0.4);
    EXPECT_EQ(bubbleText(shop), "");
    scriptRand({3});
    advance(4.7);
    EXPECT_EQ(bubbleText(shop), "");
    EXPECT_EQ(scriptedRandLeft(), 1u);
    advance(0.4);
    EXPECT_EQ(bubbleText(shop), lines[3]);
    // A purchase brings the greeting back once its confirmation has gone, with a fresh 5 s.
    ask(shop, 1);
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    EXPECT_EQ(bubbleText(shop), lines[3]);
    advance(0.5);
    EXPECT_EQ(bubbleText(shop), lines[0]);
    advance(4.9);
    EXPECT_EQ(bubbleText(shop), lines[0]);  // the earlier bubble's end went with it
    advance(0.2);
    EXPECT_EQ(bubbleText(shop), "");
    scriptRand({1});
    advance(4.8);
    EXPECT_EQ(bubbleText(shop), "");
    advance(0.4);
    EXPECT_EQ(bubbleText(shop), lines[1]);
    EXPECT_EQ(scriptedRandLeft(), 0u);

    // Closed: no bubble and no draw any more (a draw now would fail on the empty queue).
    tap(shop->getCloseButton());
    advance(20.0);
}

TEST_F(ShopSceneTest, AnItemWithoutARecordOnlyPlaysTheSound) {
    writeItems("INSERT INTO item_data VALUES(1, 'Calendar', 'c');");
    ShopScene* shop = openOnPlainScreen();
    ASSERT_NE(shop, nullptr);
    AudioEngine::getInstance()->clearCalls();
    tap(shop->getItemButton(4));
    advance(0.5);
    EXPECT_EQ(effectsPlayed(), 1u);
    EXPECT_EQ(shop->getChildByTag(ShopScene::kTagConfirm), nullptr);
    EXPECT_EQ(Util::getGoldWing(), 3);
}

TEST_F(ShopSceneTest, ARefusedItemCostsNothing) {
    Util::setUserItem(2, INT_MAX);
    ShopScene* shop = openOnPlainScreen();
    ASSERT_NE(shop, nullptr);
    ask(shop, 2);
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    EXPECT_EQ(Util::getUserItemNum(2), INT_MAX);
    EXPECT_EQ(Util::getGoldWing(), 3);
    advance(0.5);
    EXPECT_EQ(shop->getChildByTag(ShopScene::kTagConfirm), nullptr);
}

// The wings' write fails after the item's: the item is not stored either. The failure comes from
// a trigger on the real save file.
TEST_F(ShopSceneTest, AnItemIsStoredOnlyWithItsWings) {
    ShopScene* shop = openOnPlainScreen();
    ASSERT_NE(shop, nullptr);
    execOn(Util::getUserDbPath(),
           "CREATE TRIGGER stop_wings BEFORE UPDATE OF gold_wing ON user_status BEGIN SELECT RAISE(ABORT, 'killed'); END;");
    ask(shop, 1);
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    EXPECT_EQ(Util::getUserItemNum(1), 0);
    EXPECT_EQ(Util::getGoldWing(), 3);
    EXPECT_TRUE(hasLog("ShopScene::buy => item 1 refused"));
    execOn(Util::getUserDbPath(), "DROP TRIGGER stop_wings;");
    advance(0.5);
    ask(shop, 1);
    tap(shop->getConfirmButton(ShopScene::kTagBuyButton));
    EXPECT_EQ(Util::getUserItemNum(1), 1);
    EXPECT_EQ(Util::getGoldWing(), 0);
}

}  // namespace
