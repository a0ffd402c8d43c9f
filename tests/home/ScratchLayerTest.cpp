// The daily scratch card: the cover and its brush, the coverage rule, counting with the hidden
// losers, the result's timing and payment, the way back to the room, and the odds.
#include <algorithm>
#include <map>

#include "HomeTest.h"
#include "engine/node/Layer.h"
#include "engine/node/RenderTexture.h"
#include "home/ScratchCardLayer.h"
#include "home/ScratchLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/MessageLayer.h"

using namespace engine;

class ScratchTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        setKey("last_scratch_day", 20260109);
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("scratch.plist"));
    }
    // A plain screen with the card over it, as the header's check leaves it once moved into view.
    ScratchCardLayer* openCard() {
        Scene* scene = Scene::create();
        Layer* screen = Layer::create();
        scene->addChild(screen);
        ScratchCardLayer* card = ScratchCardLayer::create();
        screen->addChild(card, 8);
        runScene(scene);
        return card;
    }
    // A cell alone on a plain screen, centred at (160, 284); it is 50 x 50 points.
    ScratchLayer* openCell() {
        Scene* scene = Scene::create();
        Layer* screen = Layer::create();
        scene->addChild(screen);
        ScratchLayer* cell = ScratchLayer::create();
        cell->setTag(1000);
        cell->setBackgroundImage("scratch_mark1.png");
        cell->setPosition(Vec2(160, 284));
        screen->addChild(cell);
        runScene(scene);
        return cell;
    }
    // A stroke in the cell's coordinates (the cell's lower left corner is at (135, 259)).
    void stroke(const std::vector<Vec2>& cellPoints, bool lift = true, int id = 0) {
        const Vec2 corner(135, 259);
        touchDown(corner + cellPoints.front(), id);
        for (size_t i = 1; i < cellPoints.size(); ++i) {
            touchMove(corner + cellPoints[i], id);
            step();
        }
        if (lift) touchUp(corner + cellPoints.back(), id);
    }
    // A short drag on a card cell; lift or keep the finger down.
    void scratchCell(ScratchCardLayer* card, int tag, bool full = false, bool lift = true, int id = 0) {
        ScratchLayer* cell = card->getCell(tag);
        ASSERT_NE(cell, nullptr);
        const Vec2 c = centerOf(cell);
        touchDown(c, id);
        if (full) {
            // Corner to corner beyond the edges: the stroke box is 1.2 times the cell or more.
            touchMove(c + Vec2(-20, -20), id);
            touchMove(c + Vec2(20, 20), id);
        } else {
            touchMove(c + Vec2(3, 0), id);
        }
        step();
        if (lift) touchUp(c, id);
    }
    static int winners(ScratchCardLayer* card) {
        int n = 0;
        for (int tag : card->getCellTags()) n += card->getCell(tag)->getAtari() ? 1 : 0;
        return n;
    }
    static Node* resultPanel(ScratchCardLayer* card) {
        return child(child(card, ScratchCardLayer::kTagResult), ScratchCardLayer::kTagPanel);
    }
    // The result popup's OK button (the only item of the panel's menu); null when there is none.
    static Node* resultOk(ScratchCardLayer* card) {
        Node* panel = resultPanel(card);
        if (!panel) return nullptr;
        for (Node* c : panel->getChildren())
            if (dynamic_cast<Menu*>(c) && !c->getChildren().empty()) return c->getChildren().front();
        return nullptr;
    }
};

TEST_F(ScratchTest, CoverIsErasedOnlyWhereTheBrushWas) {
    ScratchLayer* cell = openCell();
    RenderTexture* cover = cell->getCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getPixelsWide(), 100);
    EXPECT_EQ(cover->getPixel(50, 50).a, 255);
    // A tap without a move erases nothing and does not count.
    touchDown(Vec2(160, 284));
    step();
    touchUp(Vec2(160, 284));
    step();
    EXPECT_FALSE(cell->getScratched());
    EXPECT_EQ(cover->getPixel(50, 50).a, 255);
    // One move: the 30 x 30 square around the point becomes transparent, the colour stays.
    stroke({{10, 10}, {15, 15}});
    step();
    EXPECT_TRUE(cell->getScratched());
    EXPECT_EQ(cover->getPixel(2, 2).a, 0);
    EXPECT_EQ(cover->getPixel(58, 58).a, 0);
    EXPECT_EQ(cover->getPixel(62, 62).a, 255);
    EXPECT_GT(cover->getPixel(2, 2).r, 0);
}

TEST_F(ScratchTest, CoverageRuleNeedsAStrokeBoxOfOnePointTwoTimesTheCell) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;  // first is the touch-down point (inside the mark)
        bool all;
    };
    const Case cases[] = {
        // Box 0..60 in both directions: 60 / 50 = 1.2.
        {"corner to corner", {{15, 15}, {15, 15}, {45, 45}}, true},
        {"one short of it", {{15, 15}, {15, 15}, {44, 44}}, false},
        {"wide but flat", {{15, 25}, {0, 25}, {60, 25}}, false},
        // Strokes beyond the edges count towards the box; patches in between stay covered.
        {"beyond the edges", {{25, 25}, {-10, -10}, {60, 60}}, true},
        {"one move only", {{25, 25}, {25, 25}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchLayer* cell = openCell();
        stroke(c.points);
        EXPECT_TRUE(cell->getScratched());
        EXPECT_EQ(cell->getAllScratched(), c.all);
    }
}

TEST_F(ScratchTest, FirstCountedCellHidesThreeLosersAndStoresTheDay) {
    ScratchCardLayer* card = openCard();
    ASSERT_EQ(card->getCellTags().size(), 6u);
    EXPECT_EQ(winners(card), 6);
    EXPECT_EQ(labelText(card, ScratchCardLayer::kTagRemain), "あと 3 回 けずれます");
    scratchCell(card, 1004);
    EXPECT_EQ(card->getCountedCells(), std::vector<int>{1004});
    EXPECT_EQ(intKey("last_scratch_day"), kToday);
    EXPECT_TRUE(card->getCell(1004)->getAtari());
    EXPECT_EQ(winners(card), 3);
    std::map<std::string, int> marks;
    for (int tag : card->getCellTags()) {
        auto* mark = dynamic_cast<Sprite*>(card->getCell(tag)->getChildByTag(ScratchLayer::kTagMark));
        ++marks[mark->getImageName()];
    }
    EXPECT_EQ(marks, (std::map<std::string, int>{{"scratch_mark1.png", 3}, {"scratch_mark2.png", 1},
                                                 {"scratch_mark3.png", 1}, {"scratch_mark4.png", 1}}));
    EXPECT_EQ(labelText(card, ScratchCardLayer::kTagRemain), "あと 2 回 けずれます");
}

TEST_F(ScratchTest, ThirdCellDisablesTheRestAndTheResultWaitsFiveSeconds) {
    Util::setGoldWing(2);
    Util::setUserDefaultInt("tutorial28", 0);
    ScratchCardLayer* card = openCard();
    advance(1.1);
    EXPECT_NE(findByClass<MessageLayer>(card), nullptr);  // tutorial 28 slides in after 1 s
    for (int i = 0; i < 20 && findByClass<MessageLayer>(card); ++i) {
        tapEmpty();
        advance(1.0);
    }
    ASSERT_EQ(findByClass<MessageLayer>(card), nullptr);
    // Counted while the finger is still down on the first cells.
    scratchCell(card, 1000, false, false, 1);
    scratchCell(card, 1001, false, false, 2);
    scratchCell(card, 1002, false, true, 3);
    EXPECT_EQ(card->getCountedCells(), (std::vector<int>{1000, 1001, 1002}));
    for (int tag : {1003, 1004, 1005}) EXPECT_TRUE(card->getCell(tag)->isTouchDisabled());
    EXPECT_TRUE(hasLog(" 1003 is disabled"));
    // A disabled cell takes no touch.
    scratchCell(card, 1003);
    EXPECT_FALSE(card->getCell(1003)->getScratched());
    EXPECT_EQ(labelText(card, ScratchCardLayer::kTagRemain), "あと 0 回 けずれます");
    advance(4.9);
    EXPECT_FALSE(card->isResultShown());
    // More touches ending: still one result and one payment.
    touchUp(centerOf(card->getCell(1000)), 1);
    touchUp(centerOf(card->getCell(1001)), 2);
    advance(0.2);
    ASSERT_TRUE(card->isResultShown());
    int wins = 0;
    for (int tag : card->getCountedCells()) wins += card->getCell(tag)->getAtari() ? 1 : 0;
    EXPECT_GE(wins, 1);
    EXPECT_EQ(Util::getGoldWing(), 2 + wins);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial28"), 1);
    advance(6.0);
    EXPECT_EQ(Util::getGoldWing(), 2 + wins);
    EXPECT_NE(findLabel("金の羽 " + std::to_string(wins) + " 枚 ゲット!", card), nullptr);
}

TEST_F(ScratchTest, FullyUncoveredCellsShowTheResultAtOnceAndOkLeadsHomeOnce) {
    ScratchCardLayer* card = openCard();
    scratchCell(card, 1000, true);
    scratchCell(card, 1003, true);
    EXPECT_FALSE(card->isResultShown());
    scratchCell(card, 1005, true);
    EXPECT_TRUE(card->isResultShown());
    advance(0.6);
    ASSERT_NE(resultPanel(card), nullptr);
    Node* ok = resultOk(card);
    ASSERT_NE(ok, nullptr);
    tap(ok);
    step();
    tap(ok);
    RoomScene* r = waitFor<RoomScene>(4.0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(countLog("valid helper => " + std::to_string(r->getLuckyHelper()) + " " +
                       r->getHelperName(r->getLuckyHelper())),
              1u);
}

// Without the panel and button pictures (a damaged asset update) the result still offers its OK,
// which leads home; before, the cover stayed with no way out.
TEST_F(ScratchTest, WithoutThePopupPicturesTheResultStillLeadsHome) {
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("popup.png");
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("button4.png");
    ScratchCardLayer* card = openCard();
    for (int tag : {1000, 1003, 1005}) scratchCell(card, tag, true);
    advance(0.6);
    ASSERT_NE(resultPanel(card), nullptr);
    Node* ok = resultOk(card);
    ASSERT_NE(ok, nullptr);
    tap(ok);
    EXPECT_NE(waitFor<RoomScene>(4.0), nullptr);
}

TEST_F(ScratchTest, CardLeftBeforeAnyCellStoresNothing) {
    ScratchCardLayer* card = openCard();
    ScratchLayer* cell = card->getCell(1001);
    touchDown(centerOf(cell));
    touchUp(centerOf(cell));
    step();
    card->removeFromParent();
    step();
    EXPECT_EQ(intKey("last_scratch_day"), 20260109);
}

TEST_F(ScratchTest, OddsOverEveryShuffleAndEveryPick) {
    // The five other cells in every order the shuffle can give, then every pair the player can
    // scratch next: one wing in 3 of 10, two in 6 of 10, three in 1 of 10.
    std::vector<ScratchLayer*> cells;
    for (int i = 0; i < 5; ++i) {
        ScratchLayer* c = ScratchLayer::create();
        c->retain();
        cells.push_back(c);
    }
    std::vector<int> order{0, 1, 2, 3, 4};
    std::map<int, int> payouts;
    int total = 0;
    do {
        std::vector<ScratchLayer*> shuffled;
        for (ScratchLayer* c : cells) c->setAtari(true);
        for (int i : order) shuffled.push_back(cells[i]);
        ScratchCardLayer::markLosers(shuffled);
        for (int a = 0; a < 5; ++a)
            for (int b = a + 1; b < 5; ++b) {
                ++payouts[1 + (cells[a]->getAtari() ? 1 : 0) + (cells[b]->getAtari() ? 1 : 0)];
                ++total;
            }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(total, 1200);
    EXPECT_EQ(payouts, (std::map<int, int>{{1, 360}, {2, 720}, {3, 120}}));
    for (ScratchLayer* c : cells) c->release();
}

TEST_F(ScratchTest, TheRoomsHeaderOpensTheCardAndTheNextRoomHasNone) {
    RoomScene* r = openRoom();
    auto* header = dynamic_cast<HeaderMenuLayer*>(r->getChildByTag(RoomScene::kTagHeader));
    ASSERT_NE(header, nullptr);
    auto* card = dynamic_cast<ScratchCardLayer*>(header->getChildByTag(HeaderMenuLayer::kTagScratchCard));
    ASSERT_NE(card, nullptr);
    advance(1.1);  // moved into view
    const int wings = Util::getGoldWing();
    for (int tag : {1001, 1002, 1005}) scratchCell(card, tag, true);
    ASSERT_TRUE(card->isResultShown());
    advance(0.6);
    Node* ok = nullptr;
    visit(resultPanel(card), [&](Node* n) {
        if (!ok && dynamic_cast<MenuItem*>(n)) ok = n;
    });
    ASSERT_NE(ok, nullptr);
    tap(ok);
    RoomScene* next = nullptr;
    for (int i = 0; i < 60 * 4 && !next; ++i) {
        step();
        if (room() && room() != r && !dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()))
            next = room();
    }
    ASSERT_NE(next, nullptr);
    EXPECT_GT(Util::getGoldWing(), wings);
    EXPECT_EQ(child(next->getChildByTag(RoomScene::kTagHeader), HeaderMenuLayer::kTagScratchCard), nullptr);
}
