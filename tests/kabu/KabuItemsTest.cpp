// The kabu item panel through the real picker (an item in effect for ten deals, its icon under
// the player's face, the opening cards dealt again with the stake kept) and the close warning
// after a visit's ten deals, with both ways out.
#include "KabuTest.h"
#include "data/RandSource.h"
#include "engine/node/Transition.h"
#include "shell/ItemSelectLayer.h"
#include "shell/parts/SpeakerPopup.h"
#include "story/EpisodeEventScene.h"

using namespace engine;

class KabuItemsTest : public KabuTest {
protected:
    // Floor 2 open, no episode due unless a test asks.
    void SetUp() override {
        KabuTest::SetUp();
        Util::setLevel(6);
        setKey("episode_count", 1);
    }
    ItemSelectLayer* picker() const {
        return dynamic_cast<ItemSelectLayer*>(table()->getChildByTag(KabuScene::kTagItemPicker));
    }
    // Uses the item through the picker's icon and its use popup; the new opening cards scripted.
    void useItem(int item, std::vector<int> opening) {
        ASSERT_NE(picker(), nullptr);
        Node* icon = findTagged(picker()->getChildByTag(ItemSelectLayer::kTagBar), item);
        ASSERT_NE(icon, nullptr) << item;
        tap(icon);
        advance(0.6);
        Node* popup = picker()->getChildByTag(ItemSelectLayer::kTagPopup);
        ASSERT_NE(popup, nullptr);
        tapItemTagged(popup, ItemSelectLayer::kTagUse);
        scriptRand(std::move(opening));
        advance(0.6);
        openingDeal();
        ASSERT_EQ(kabu()->gameState(), 2);
    }
    // A deal lost to the dealer's Shippin, then the same stake.
    void loseAndDealAgain() {
        loseToDealerShippin();
        ASSERT_TRUE(panelSays("You lost"));
        sameStake();
    }
    bool redrawOffered() const {
        Node* actions = table()->getChildByTag(KabuScene::kTagActions);
        return actions && actions->getChildByTag(KabuScene::kTagRedraw);
    }
    void stakeOnFloor2() {
        openKabu();
        enterFloor(2);
        scriptRand({6, 1, 7, 2});
        tapStake(KabuScene::kTagStake1);
        openingDeal();
        ASSERT_EQ(kabu()->gameState(), 2);
    }
};

TEST_F(KabuItemsTest, AnItemGoesIntoEffectAndTheOpeningCardsAreDealtAgain) {
    Util::setUserItem(302, 1);
    stakeOnFloor2();
    ASSERT_NE(table()->getChildByTag(KabuScene::kTagItemBar), nullptr);
    EXPECT_EQ(table()->getChildByTag(KabuScene::kTagItemBar)->getLocalZOrder(), KabuScene::kZItemBar);
    EXPECT_EQ(picker()->getPosition(), table()->getChildByTag(KabuScene::kTagItemBar)->getPosition());
    // Line 1 drew a 7 (the item's coin said no), line 2 is forced to the 1.
    useItem(302, {7, 2, 2, 6, 3});
    EXPECT_EQ(Util::getUserItemNum(302), 0);
    EXPECT_EQ(kabu()->getCurrentUseItem(), 302);
    EXPECT_EQ(kabu()->itemUseCount(), 10);
    EXPECT_EQ(kabu()->cardsOf(1), (std::vector<int>{7}));
    EXPECT_EQ(kabu()->cardsOf(2), (std::vector<int>{1}));
    EXPECT_EQ(Util::getMoney(), 50000);  // no stake taken
    EXPECT_EQ(findTagged(picker()->getChildByTag(ItemSelectLayer::kTagBar), 302), nullptr);

    // The icon hangs 30 points under the face and jumps, then rests.
    Node* icon = table()->getChildByTag(KabuScene::kTagItemIcon);
    Node* face = table()->getChildByTag(KabuScene::kTagPlayerFace);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(frameOf(icon), "icon_item302.png");
    const Vec2 rest(face->getPositionX(), face->getPositionY() - face->getContentSize().height / 2 -
                                              icon->getContentSize().height / 2 - 30);
    const float jumpStart = icon->getPositionY();
    EXPECT_NEAR(icon->getPositionX(), rest.x, 0.01f);
    EXPECT_LE(std::abs(jumpStart - rest.y), 10.01f);
    bool rose = false;
    for (int i = 0; i < 60; ++i) {
        step();
        rose = rose || icon->getPositionY() > rest.y + 1;
    }
    EXPECT_TRUE(rose);

    // Without the player's face nothing is applied.
    Util::setUserItem(301, 1);
    table()->removeChildByTag(KabuScene::kTagPlayerFace);
    Util::setCurrentUseItemNo(301);
    kabu()->updateItemUse();
    EXPECT_EQ(kabu()->getCurrentUseItem(), 302);
    EXPECT_EQ(Util::getUserItemNum(301), 1);
    EXPECT_EQ(table()->getChildByTag(KabuScene::kTagItemIcon), nullptr);
}

// Item 303 offers its redraw for ten deals and ends as the tenth starts, before its buttons; the
// close warning then ends the visit.
TEST_F(KabuItemsTest, AnItemLastsTenDeals) {
    Util::setUserItem(303, 1);
    Util::setMoney(200000);
    stakeOnFloor2();
    useItem(303, {6, 1, 7, 2});
    for (int deal = 1; deal <= 10; ++deal) {
        SCOPED_TRACE(deal);
        startLine1();
        EXPECT_EQ(redrawOffered(), deal < 10);
        EXPECT_EQ(kabu()->getCurrentUseItem(), deal < 10 ? 303 : 0);
        EXPECT_EQ(table()->getChildByTag(KabuScene::kTagItemIcon) != nullptr, deal < 10);
        standIntoDealerShippin();
        ASSERT_TRUE(panelSays("You lost"));
        sameStake();
        if (deal < 10) openingDeal();
    }
    EXPECT_NE(kabu()->getChildByTag(KabuScene::kTagCloseWarning), nullptr);
}

TEST_F(KabuItemsTest, ANewItemReplacesTheOneInEffect) {
    Util::setUserItem(303, 1);
    Util::setUserItem(301, 1);
    stakeOnFloor2();
    useItem(303, {6, 1, 7, 2});
    for (int deal = 1; deal <= 6; ++deal) {
        loseAndDealAgain();
        openingDeal();
    }
    ASSERT_EQ(kabu()->itemUseCount(), 4);
    // 301 on the opening cards: line 1's coin says no, line 2 takes the 4 (the coin's pick).
    useItem(301, {6, 1, 1, 2, 7, 2, 1});
    EXPECT_EQ(kabu()->getCurrentUseItem(), 301);
    EXPECT_EQ(kabu()->itemUseCount(), 10);
    EXPECT_EQ(Util::getUserItemNum(303), 0);
    EXPECT_EQ(Util::getUserItemNum(301), 0);
    EXPECT_EQ(kabu()->cardsOf(2), (std::vector<int>{4}));
    EXPECT_EQ(frameOf(table()->getChildByTag(KabuScene::kTagItemIcon)), "icon_item301.png");
}

// The build after the tenth deal shows only the close warning: the floor's dealer, text 21 and
// one button, which leaves as after play.
TEST_F(KabuItemsTest, TheCloseWarningEndsTheVisit) {
    struct Case {
        const char* name;
        int episodeCount;
        bool episode;
    };
    for (const Case& c : {Case{"an episode is due", 0, true}, Case{"back to the casino", 1, false}}) {
        SCOPED_TRACE(c.name);
        Util::setLevel(1);
        Util::setActionCount(5);
        Util::setMoney(100000);
        setKey("episode_count", c.episodeCount);
        openKabu();
        enterFloor(1);
        scriptRand({6, 1, 7, 2});
        tapStake(KabuScene::kTagStake1);
        for (int deal = 1; deal <= 10; ++deal) {
            openingDeal();
            loseAndDealAgain();
        }
        RandSource::set(nullptr);  // the episode's own draws
        EXPECT_EQ(table()->getChildrenCount(), 0u);
        auto* warning = dynamic_cast<SpeakerPopup*>(kabu()->getChildByTag(KabuScene::kTagCloseWarning));
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->getLocalZOrder(), KabuScene::kZPopup);
        EXPECT_EQ(frameOf(warning->speaker()), "wipe_chara1.png");
        EXPECT_NE(findLabel("The table is closing", warning), nullptr);
        clearRecordedMessageBoxes();
        tapItemTagged(warning->panel(), KabuScene::kTagLeave);
        tapItemTagged(warning->panel(), KabuScene::kTagLeave);  // acts once
        advance(0.6);
        if (c.episode) {
            advance(4.0);
            EXPECT_NE(waitFor<EpisodeEventScene>(5.0), nullptr);
            EXPECT_FALSE(hasCommand("show_interstitial"));
        } else {
            auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
            ASSERT_NE(fade, nullptr);
            EXPECT_FLOAT_EQ(fade->getDuration(), 2.5f);
            EXPECT_TRUE(hasCommand("show_interstitial"));
            EXPECT_NE(waitFor<CasinoScene>(3.0), nullptr);
        }
    }
}
