#include "CasinoTest.h"

#include "engine/app/Director.h"
#include "engine/node/Sprite.h"
#include "shell/ItemSelectLayer.h"
#include "shell/MessageLayer.h"

using namespace engine;

namespace {

std::vector<int> iconsOf(ItemSelectLayer* picker) {
    std::vector<int> items;
    Node* bar = picker ? picker->getChildByTag(ItemSelectLayer::kTagBar) : nullptr;
    if (bar)
        for (Node* icon : bar->getChildren()) items.push_back(icon->getTag());
    return items;
}

}  // namespace

// The panel comes after each shake (on the boss floor too), never in a fever, and goes at the
// call; the active item's icon hangs lower on the boss floor, whose header is hidden.
TEST_F(ChouhanTest, ItemPanelAfterEachShakeOutsideAFeverGoneAtTheCall) {
    Util::setUserItem(201, 1);
    Util::setUserItem(203, 2);
    ChouhanScene* s = openTable();
    enter(1);
    ok();
    advance(2.8);
    EXPECT_EQ(picker(), nullptr);  // not before the shake has ended
    advance(0.2);
    ASSERT_NE(picker(), nullptr);
    EXPECT_NE(child(bg(), ChouhanScene::kTagItemBar), nullptr);
    EXPECT_EQ(iconsOf(picker()), (std::vector<int>{201, 203}));
    useItem(203);
    ASSERT_NE(child(bg(), ChouhanScene::kTagItemIcon), nullptr);
    const float normalY = child(bg(), ChouhanScene::kTagItemIcon)->getPositionY();
    dice({2, 1, 4});
    call(ChouhanScene::kCho);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(child(bg(), ChouhanScene::kTagItemBar), nullptr);

    // In a fever: no panel.
    setFever(s, 5, 0);
    again();
    EXPECT_EQ(picker(), nullptr);

    // The boss match: the panel, and the icon 20 points plus half its height lower.
    setBoss(1, 4, 2);
    s = openTable();
    tap(child(bg(), ChouhanScene::kTagStartMenu)->getChildren().front());
    toCall();
    ASSERT_NE(picker(), nullptr);
    EXPECT_NE(s->getChildByTag(ChouhanScene::kTagHeaderBar), nullptr);
    useItem(203);
    Node* icon = child(bg(), ChouhanScene::kTagItemIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->getPositionY(), normalY - icon->getContentSize().height / 2 - 20);
}

// Item 202 chosen while the calls show hides its call's button at once, and costs one piece.
TEST_F(ChouhanTest, HidingItemChosenDuringTheCallsRemovesTheHiddenButton) {
    Util::setUserItem(202, 2);
    ChouhanScene* s = toFirstCall();
    EXPECT_EQ(calls(), (std::vector<int>{ChouhanScene::kCho, ChouhanScene::kHan, ChouhanScene::kDoubles}));
    useItem(202);  // the hidden call is drawn R(1, 2): 1, cho
    EXPECT_EQ(calls(), (std::vector<int>{ChouhanScene::kHan, ChouhanScene::kDoubles}));
    EXPECT_EQ(s->getCurrentUseItem(), 202);
    EXPECT_EQ(s->itemDealsLeft(), 10);
    EXPECT_EQ(Util::getUserItemNum(202), 1);
    auto* icon = dynamic_cast<Sprite*>(child(bg(), ChouhanScene::kTagItemIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getImageName(), "icon_item202.png");
    EXPECT_NE(picker(), nullptr);  // the panel again, for another choice
}

// An item lasts the deal it was chosen in and the nine deal starts after it: a retried deal is a
// start, so item 201 chosen in the first deal and used for a retry is gone at the tenth deal.
// A second item replaces the first and is consumed too.
TEST_F(ChouhanTest, ItemLastsTenDealStartsAndASecondReplacesTheFirst) {
    struct Case {
        const char* name;
        bool retry;
        int clearedAtDeal;  // 0: lasts the visit
    };
    for (const Case& c : {Case{"no retry", false, 0}, Case{"one retry", true, 10}}) {
        SCOPED_TRACE(c.name);
        Util::setUserItem(201, 1);
        ChouhanScene* s = toFirstCall();
        useItem(201);
        EXPECT_EQ(Util::getUserItemNum(201), 0);
        EXPECT_EQ(Util::getCurrentUseItemNo(), 201);
        dice({1, 1, 2});  // han: lost by a cho call, won by a han call
        call(c.retry ? ChouhanScene::kCho : ChouhanScene::kHan);
        if (c.retry) {
            ASSERT_NE(screenPanel(), nullptr);
            tapScreenButton(ChouhanScene::kTagAccept);
            advance(0.6 + 1.0);
            toCall();
            EXPECT_EQ(s->itemDealsLeft(), 9);
            EXPECT_EQ(s->visit().playCount(), 1);
            dice({1, 1, 2});
            call(ChouhanScene::kCho);  // lost again: no second offer
            EXPECT_EQ(screenPopup(), nullptr);
        }
        for (int deal = 2; deal <= 10; ++deal) {
            again();
            const bool cleared = c.clearedAtDeal != 0 && deal >= c.clearedAtDeal;
            EXPECT_EQ(s->getCurrentUseItem(), cleared ? 0 : 201) << deal;
            EXPECT_EQ(child(bg(), ChouhanScene::kTagItemIcon) == nullptr, cleared) << deal;
            if (cleared) {
                EXPECT_EQ(Util::getCurrentUseItemNo(), 0) << deal;
            }
            dice({1, 1, 2});
            call(ChouhanScene::kHan);
        }
        EXPECT_EQ(s->visit().playCount(), 10);
        if (!c.retry) {
            EXPECT_EQ(s->itemDealsLeft(), 1);
        }
    }

    // A second item in a later deal: it replaces the first, starts again at ten and costs a piece.
    Util::setUserItem(202, 1);
    Util::setUserItem(203, 1);
    ChouhanScene* s = toFirstCall();
    useItem(203);
    dice({1, 1, 2, 1, 3});
    call(ChouhanScene::kHan);
    again();
    EXPECT_EQ(s->itemDealsLeft(), 9);
    useItem(202);
    EXPECT_EQ(s->getCurrentUseItem(), 202);
    EXPECT_EQ(s->itemDealsLeft(), 10);
    EXPECT_EQ(Util::getUserItemNum(202), 0);
    EXPECT_EQ(Util::getUserItemNum(203), 0);
}

// The item step at the third deal, while pending and no fever runs: a free 201 only for a player
// with none, the window and the arrow under the picker (shown after a second, blinking from the
// start); a choice ends the step for good and frees the buttons.
TEST_F(ChouhanTest, ThirdDealItemStepGivesAFreeRetryOnlyToAPlayerWithNone) {
    for (int owned : {0, 1}) {
        SCOPED_TRACE(owned);
        Util::setUserDefaultInt("tutorial51", 0);
        Util::setUserItem(201, owned);
        ChouhanScene* s = openTable();
        enter(1);
        EXPECT_TRUE(s->isItemTutorial());
        ok();
        toCall();
        dice({1, 1, 2});
        call(ChouhanScene::kHan);
        again();
        EXPECT_EQ(findByClass<MessageLayer>(bg()), nullptr);
        dice({1, 1, 2});
        call(ChouhanScene::kHan);
        tapChoice(ChouhanScene::kTagSameStake);
        advance(0.6 + 2.95);
        EXPECT_EQ(Util::getUserItemNum(201), 1);
        EXPECT_NE(findByClass<MessageLayer>(bg()), nullptr);
        Node* arrow = child(picker(), ChouhanScene::kTagArrow);
        ASSERT_NE(arrow, nullptr);
        EXPECT_FALSE(arrow->isVisible());
        advance(0.5);
        EXPECT_FALSE(arrow->isVisible());
        EXPECT_LT(arrow->getOpacity(), 255);  // blinking already
        advance(0.6);
        EXPECT_TRUE(arrow->isVisible());
        EXPECT_EQ(iconsOf(picker()), std::vector<int>{201});

        readTutorial();
        Util::setOnlyButton(4);
        useItem(201);
        EXPECT_EQ(Util::getUserDefaultInt("tutorial51"), 1);
        EXPECT_FALSE(s->isItemTutorial());
        EXPECT_TRUE(Util::isOnlyButton(7));
        EXPECT_EQ(child(picker(), ChouhanScene::kTagArrow), nullptr);
        EXPECT_EQ(Util::getUserItemNum(201), 0);
    }
}

// After ten started deals the next build shows only the close warning, over the last floor's
// picture; its button leaves as a game does after play: into a due episode, else the menu and
// the interstitial.
TEST_F(ChouhanTest, CloseWarningAfterTenDealsLeavesAsAGameDoes) {
    struct Case {
        const char* name;
        int episodeCount;
        const char* next;
        size_t interstitials;
    };
    for (const Case& c : {Case{"no episode", 1, "CasinoScene", 1}, Case{"an episode", 0, "EpisodeEventScene", 0}}) {
        SCOPED_TRACE(c.name);
        Util::setLevel(1);
        Util::setMoney(50000);
        Util::setActionCount(5);
        setKey("episode_count", c.episodeCount);
        clearRecordedMessageBoxes();
        ChouhanScene* s = openTable();
        enter(1);
        deal(ChouhanScene::kHan, 1, 2);
        for (int i = 1; i < 10; ++i) {
            again();
            dice({1, 1, 2});
            call(ChouhanScene::kHan);
        }
        EXPECT_EQ(s->visit().playCount(), 10);
        tapChoice(ChouhanScene::kTagSameStake);
        advance(0.6);
        Node* closed = s->table();
        EXPECT_TRUE(closed->getChildren().empty());
        EXPECT_NE(dynamic_cast<Sprite*>(closed)->getImageName().find("chouhan1_bg.png"), std::string::npos);
        ASSERT_NE(screenPanel(), nullptr);
        EXPECT_EQ(screenPopup()->getLocalZOrder(), ChouhanScene::kZScreenPopup);
        EXPECT_NE(findLabel(chouhanText(22), screenPanel()), nullptr);
        EXPECT_EQ(Util::getMoney(), 50000 + 10 * 200);
        advance(3.0);
        EXPECT_EQ(screenOf<ChouhanScene>(), s);  // it waits for its button
        tapScreenButton(ChouhanScene::kTagAccept);
        advance(0.6 + 2.6 + 4.0);
        EXPECT_EQ(runningLayer(), c.next);
        EXPECT_EQ(commands("show_interstitial"), c.interstitials);
    }
}
