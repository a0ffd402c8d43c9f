// The gold-wing purchase screen: its rows and the one-time offer, the requests to the Java side,
// the credits of every product, the scene id it holds and writes back, the purchase slot, and
// leaving once.
#include <climits>

#include "shell/HeaderMenuLayer.h"
#include "ShopTest.h"
#include "work/BuyScene.h"
#include "work/GoldWingPurchase.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

namespace {

class BuyTest : public ShopTest {
protected:
    // The purchase screen pushed over a plain screen, as the gold-wing prompt pushes it.
    BuyScene* openBuy(int sceneId = 9) {
        if (stackSize() > 1) {
            Director::getInstance()->popToRootScene();
            step();
        }
        runPlainScreen();
        Util::setCurrentScene(sceneId);
        return pushScreen<BuyScene>(BuyScene::createScene());
    }

    struct Row {
        std::string wings, price;
        Color4B ink;
        bool mark;
    };
    static Row rowOf(BuyScene* buy, int row) {
        MenuItemSprite* item = buy->getRow(row);
        Node* image = item ? item->getNormalImage() : nullptr;
        if (!image) return {"<none>", "<none>", Color4B::WHITE, false};
        auto* price = dynamic_cast<Label*>(image->getChildByTag(BuyScene::kTagPrice));
        return {labelText(image, BuyScene::kTagWings), labelText(image, BuyScene::kTagPrice),
                price ? price->getTextColor() : Color4B::WHITE, image->getChildByTag(BuyScene::kTagMark) != nullptr};
    }

    void tapReturn(BuyScene* buy) {
        Node* menu = buy->getChildByTag(BuyScene::kTagReturnMenu);
        ASSERT_NE(menu, nullptr);
        tap(menu->getChildByTag(BuyScene::kTagReturnButton));
    }
};

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

TEST_F(BuyTest, RowsRequestTheirProductsAndTheOfferFollowsItsKey) {
    BuyScene* buy = openBuy();
    const struct {
        int row;
        Row shown;
        const char* product;
    } fresh[] = {
        {1, {"1", "￥120", kBlue, false}, "zolvat3.wing1"},
        {2, {"10", "Offer ￥480", kRed, true}, "zolvat3.wing10sp"},
        {3, {"10", "￥720", kBlue, false}, "zolvat3.wing10"},
        {4, {"30", "￥1,600", kBlue, false}, "zolvat3.wing30"},
        {5, {"80", "￥2,800", kBlue, false}, "zolvat3.wing80"},
    };
    std::vector<std::string> asked;
    for (const auto& c : fresh) {
        SCOPED_TRACE(c.row);
        const Row r = rowOf(buy, c.row);
        EXPECT_EQ(r.wings, c.shown.wings);
        EXPECT_EQ(r.price, c.shown.price);
        EXPECT_EQ(r.ink, c.shown.ink);
        EXPECT_EQ(r.mark, c.shown.mark);
        // The pressed image: the same row tinted, never the mark.
        Node* pressed = buy->getRow(c.row)->getSelectedImage();
        EXPECT_EQ(pressed->getColor(), Color3B(100, 100, 100));
        EXPECT_EQ(pressed->getChildByTag(BuyScene::kTagMark), nullptr);
        tap(buy->getRow(c.row));
        asked.push_back(c.product);
    }
    EXPECT_EQ(purchaseRequests(), asked);
    EXPECT_EQ(effectsPlayed(), 5u);
    // The offer row in red throughout.
    Node* offer = buy->getRow(2)->getNormalImage();
    EXPECT_EQ(dynamic_cast<Label*>(offer->getChildByTag(BuyScene::kTagWings))->getTextColor(), kRed);
    EXPECT_EQ(imageName(offer->getChildByTag(BuyScene::kTagMark)), "mark_toku.png");

    // Row 2 decides its product at the tap.
    setKey(GoldWingPurchase::kOfferBoughtKey, true);
    JniHelper::recorder().clearCalls();
    tap(buy->getRow(2));
    EXPECT_EQ(purchaseRequests(), std::vector<std::string>{"zolvat3.wing5"});

    // A later visit shows the plain row.
    Director::getInstance()->popScene();
    step();
    buy = pushScreen<BuyScene>(BuyScene::createScene());
    const Row bought = rowOf(buy, 2);
    EXPECT_EQ(bought.wings, "5");
    EXPECT_EQ(bought.price, "￥480");
    EXPECT_EQ(bought.ink, kBlue);
    EXPECT_FALSE(bought.mark);
}

TEST_F(BuyTest, SuccessCreditsByExactIdAndOnlyTheOfferLeaves) {
    const struct {
        const char* product;
        int credit;
        bool offer;
    } cases[] = {
        {"zolvat3.wing1", 1, false},   {"zolvat3.wing5", 5, false},     {"zolvat3.wing10", 10, false},
        {"zolvat3.wing30", 30, false}, {"zolvat3.wing80", 80, false},   {"zolvat3.wing10sp", 10, true},
        {"zolvat3.wing10s", 0, false}, {"ZOLVAT3.WING1", 0, false},     {"", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        keys()->setBoolForKey(GoldWingPurchase::kOfferBoughtKey, false);
        Util::setGoldWing(7);
        BuyScene* buy = openBuy(8);
        ASSERT_EQ(stackSize(), 2u);
        InappPurchaseDelegate* slot = AppPlatform::getPurchaseDelegate();
        ASSERT_NE(slot, nullptr);
        slot->onSuccess(c.product);
        EXPECT_EQ(Util::getGoldWing(), 7 + c.credit);
        EXPECT_EQ(boolKey(GoldWingPurchase::kOfferBoughtKey), c.offer);
        step();
        EXPECT_EQ(stackSize(), c.offer ? 1u : 2u);
        EXPECT_EQ(Util::getCurrentScene(), c.offer ? 8 : 15);
        if (!c.offer) {
            // A cancel and a second purchase change nothing and credit again.
            slot->onCancel();
            slot->onPurchaseComplete();
            slot->onSuccess(c.product);
            EXPECT_EQ(Util::getGoldWing(), 7 + 2 * c.credit);
            EXPECT_EQ(root()->getChildren().front(), buy);
        }
    }
}

TEST_F(BuyTest, HoldsFifteenWithAHeaderWithoutButtonsAndWritesTheFoundIdBack) {
    Util::setActionCount(7);  // a full week: the header must not end it here
    for (int found : {9, 10, 8}) {
        SCOPED_TRACE(found);
        BuyScene* buy = openBuy(found);
        EXPECT_EQ(Util::getCurrentScene(), 15);
        EXPECT_EQ(buy->getSavedSceneId(), found);
        auto* header = dynamic_cast<HeaderMenuLayer*>(buy->getChildByTag(BuyScene::kTagHeader));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(findTagged(header, HeaderMenuLayer::kTagShopButton), nullptr);
        EXPECT_EQ(findTagged(header, HeaderMenuLayer::kTagStatusButton), nullptr);
        EXPECT_EQ(labelText(buy->getChildByTag(BuyScene::kTagTitleBar), BuyScene::kTagTitle), "Gold wings");
        advance(4.0);
        EXPECT_EQ(findTagged(header, HeaderMenuLayer::kTagEndOfWeek), nullptr);

        AudioEngine::getInstance()->clearCalls();
        tapReturn(buy);
        EXPECT_EQ(effectsPlayed(), 1u);
        EXPECT_NE(buy->getChildByTag(BuyScene::kTagBlocker), nullptr);
        tapReturn(buy);  // covered: goes nowhere
        EXPECT_EQ(effectsPlayed(), 1u);
        EXPECT_EQ(Util::getCurrentScene(), 15);  // during the pulse
        advance(0.3);
        step();
        EXPECT_EQ(Util::getCurrentScene(), found);
        EXPECT_EQ(stackSize(), 1u);
        EXPECT_EQ(AppPlatform::getPurchaseDelegate(), nullptr);
    }
}

TEST_F(BuyTest, LeavesOnceAndClearsOnlyItsOwnSlot) {
    // Two offer successes in one step: both credit, one pop (a second would take the screen
    // beneath with it).
    runPlainScreen();
    pushScreen<Layer>(createSceneWith<Layer>());
    Util::setCurrentScene(9);
    Util::setGoldWing(0);
    pushScreen<BuyScene>(BuyScene::createScene());
    ASSERT_EQ(stackSize(), 3u);
    AppPlatform::getPurchaseDelegate()->onSuccess("zolvat3.wing10sp");
    AppPlatform::getPurchaseDelegate()->onSuccess("zolvat3.wing10sp");
    step();
    step();
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(Util::getGoldWing(), 20);
    EXPECT_EQ(Util::getCurrentScene(), 9);
    EXPECT_EQ(AppPlatform::getPurchaseDelegate(), nullptr);

    // An offer success while the return button pulses pops nothing more.
    keys()->setBoolForKey(GoldWingPurchase::kOfferBoughtKey, false);
    BuyScene* buy = pushScreen<BuyScene>(BuyScene::createScene());
    tapReturn(buy);
    AppPlatform::getPurchaseDelegate()->onSuccess("zolvat3.wing10sp");
    advance(0.5);
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(Util::getGoldWing(), 30);

    // Another screen took the slot: leaving leaves it alone.
    struct Other : InappPurchaseDelegate {
    } other;
    buy = pushScreen<BuyScene>(BuyScene::createScene());
    AppPlatform::setPurchaseDelegate(&other);
    tapReturn(buy);
    advance(0.5);
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(AppPlatform::getPurchaseDelegate(), &other);
    AppPlatform::setPurchaseDelegate(nullptr);
}

// The app dies once the offer's wings are in app.db, before its engine key reaches the file: the
// offer still counts as bought, its wings once.
TEST_F(BuyTest, AKillAfterTheOffersWingsLeavesTheOfferBought) {
    openBuy();
    Util::setGoldWing(7);
    FileUtils::setWriteStepHook([](FileUtils::WriteStep) { return false; });
    AppPlatform::getPurchaseDelegate()->onSuccess("zolvat3.wing10sp");
    FileUtils::setWriteStepHook(nullptr);
    UserDefault::destroyInstance();
    ASSERT_FALSE(boolKey(GoldWingPurchase::kOfferBoughtKey));
    EXPECT_EQ(Util::getGoldWing(), 17);
    EXPECT_TRUE(GoldWingPurchase::isOfferBought());
    BuyScene* buy = openBuy();
    EXPECT_EQ(rowOf(buy, 2).wings, "5");
    EXPECT_FALSE(rowOf(buy, 2).mark);
}

TEST_F(BuyTest, AnOverflowingCreditIsRefused) {
    BuyScene* buy = openBuy();
    Util::setGoldWing(INT_MAX - 5);
    AppPlatform::getPurchaseDelegate()->onSuccess("zolvat3.wing10");
    EXPECT_EQ(Util::getGoldWing(), INT_MAX - 5);
    // The product id is logged masked, as the bridge's callback logs it.
    EXPECT_TRUE(hasLogContaining("purchase credit => zolv...(14) 10 refused!!"));
    EXPECT_FALSE(hasLogContaining("zolvat3.wing10"));
    AppPlatform::getPurchaseDelegate()->onSuccess("zolvat3.wing5");
    EXPECT_EQ(Util::getGoldWing(), INT_MAX);
    step();
    EXPECT_EQ(root()->getChildren().front(), buy);
}

}  // namespace
