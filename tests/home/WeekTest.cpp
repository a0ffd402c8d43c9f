// Whole game weeks from a fresh player: seven paid actions, the header's end of the week, repayment
// day and each of the four payments, the result screen and the start of the next week, with the
// player row checked after every step.
#include "HomeTest.h"
#include "shell/HeaderMenuLayer.h"
#include "story/StoryScene.h"

using namespace engine;

class WeekTest : public HomeTest {
protected:
    enum class Pay { Cash, Helper, Wings, GiveUp };

    // The running screen's layer once no fade runs, bounded.
    Node* settled(double seconds = 6.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Scene* running = Director::getInstance()->getRunningScene();
            if (running && !dynamic_cast<TransitionScene*>(running) && !running->getChildren().empty())
                return running->getChildren().front();
            step();
        }
        return nullptr;
    }
    // Seven actions in the room; the next room's header ends the week and leads into repayment day.
    RoomScene* playWeekToRepaymentDay() {
        RoomScene* r = openRoom();
        EXPECT_FALSE(r->isRepaymentDay());
        for (int i = 1; i <= 7; ++i) {
            Util::doAction();
            EXPECT_EQ(Util::getActionCount(), i);
        }
        r = openRoom();
        auto* header = dynamic_cast<HeaderMenuLayer*>(r->getChildByTag(RoomScene::kTagHeader));
        EXPECT_NE(child(header, HeaderMenuLayer::kTagEndOfWeek), nullptr);
        RoomScene* day = nullptr;
        for (int i = 0; i < 60 * 10 && !day; ++i) {
            step();
            RoomScene* now = room();
            if (now && now != r && now->isRepaymentDay()) day = now;
        }
        EXPECT_NE(day, nullptr);
        if (day) {
            EXPECT_EQ(Util::getCurrentScene(), 10);
        }
        return day;
    }
    // Repayment day through to the result screen.
    ZolvatResultScene* pay(RoomScene* day, Pay how) {
        advance(0.8);
        tapEmpty();  // the collector's line
        tapEmpty();  // the decision
        advance(0.6);
        Node* panel = roomPanel(day);
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        Node* menu = child(panel, RoomScene::kTagPopupMenu);
        switch (how) {
            case Pay::Cash: tap(menu->getChildren().front()); break;
            case Pay::Wings: tap(child(menu, RoomScene::kTagGoldWingButton)); break;
            case Pay::GiveUp:
                tap(child(menu, RoomScene::kTagGiveUpButton));
                advance(1.7);
                break;
            case Pay::Helper:
                tap(child(menu, RoomScene::kTagHelpButton));
                advance(0.6);
                tapItemTagged(roomPanel(day), day->getLuckyHelper());
                setVideo(true, true, true);
                advance(0.8);
                advance(0.6);
                tapMenuItem(roomPanel(day), RoomScene::kTagPopupMenu);
                advance(0.6);
                break;
        }
        return waitFor<ZolvatResultScene>(4.0);
    }
    // The dialogue, the popup, and a story's tap, until the room of the new week.
    RoomScene* finish(ZolvatResultScene* res) {
        if (!res) return nullptr;
        for (int i = 0; i < 10; ++i) {
            advance(0.8);
            const bool last = res->linesLeft() == 0;
            tapEmpty();
            if (last) break;
        }
        Node* popup = child(child(child(res, ZolvatResultScene::kTagBackdrop), ZolvatResultScene::kTagPopup),
                            ZolvatResultScene::kTagPopupPanel);
        if (popup) {
            advance(0.6);
            tapMenuItem(popup, ZolvatResultScene::kTagPopupMenu);
        }
        advance(1.1);
        Node* next = settled();
        for (int i = 0; i < 120 && dynamic_cast<ZolvatResultScene*>(next); ++i) {
            step();
            next = settled();
        }
        if (dynamic_cast<StoryScene*>(next)) {
            lastStory = dynamic_cast<StoryScene*>(next)->getStoryType();
            // The story moves by taps, through its lines to the room.
            for (int i = 0; i < 1200 && dynamic_cast<StoryScene*>(next); ++i) {
                if (i % 15 == 0) tapEmpty();
                step();
                next = settled();
            }
        }
        return dynamic_cast<RoomScene*>(next);
    }

    struct Row {
        int level, money, wings, streak, actions;
    };
    static Row row() {
        return {Util::getLevel(), Util::getMoney(), Util::getGoldWing(), Util::getRenzokuZolvat(), Util::getActionCount()};
    }
    static void expectRow(const Row& want) {
        const Row got = row();
        EXPECT_EQ(got.level, want.level);
        EXPECT_EQ(got.money, want.money);
        EXPECT_EQ(got.wings, want.wings);
        EXPECT_EQ(got.streak, want.streak);
        EXPECT_EQ(got.actions, want.actions);
    }

    int lastStory = 0;
};

TEST_F(WeekTest, FourWeeksWithEachPayment) {
    Util::setMoney(60000);
    Util::setGoldWing(0);

    // Week 1: cash at level 3 (50,000) raises the level; level 4 the first time plays its story.
    RoomScene* day = playWeekToRepaymentDay();
    ASSERT_NE(day, nullptr);
    expectRow({3, 60000, 0, 0, 7});
    ZolvatResultScene* res = pay(day, Pay::Cash);
    ASSERT_NE(res, nullptr);
    expectRow({3, 60000, 0, 0, 7});
    RoomScene* r = finish(res);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(lastStory, 9);
    expectRow({4, 10000, 0, 1, 0});
    EXPECT_FALSE(r->isRepaymentDay());
    EXPECT_EQ(Util::getCurrentScene(), 1);

    // Week 2: short of 100,000; the lucky helper's video pays; the level stays.
    setVideo(true);
    day = playWeekToRepaymentDay();
    ASSERT_NE(day, nullptr);
    res = pay(day, Pay::Helper);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getOutcome(), 2);
    r = finish(res);
    ASSERT_NE(r, nullptr);
    expectRow({4, 10000, 0, 2, 0});
    EXPECT_TRUE(hasCommand("show_interstitial"));

    // Week 3: four gold wings pay at level 4.
    Util::setGoldWing(5);
    day = playWeekToRepaymentDay();
    ASSERT_NE(day, nullptr);
    res = pay(day, Pay::Wings);
    ASSERT_NE(res, nullptr);
    r = finish(res);
    ASSERT_NE(r, nullptr);
    expectRow({4, 10000, 1, 3, 0});

    // Week 4: giving up: two levels down, the streak gone, the wife at forced work.
    lastStory = 0;
    day = playWeekToRepaymentDay();
    ASSERT_NE(day, nullptr);
    res = pay(day, Pay::GiveUp);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getOutcome(), -1);
    r = finish(res);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(lastStory, 10);
    expectRow({2, 10000, 1, 0, 0});
    EXPECT_TRUE(Util::isForceWork());
    EXPECT_FALSE(child(bgOf(r), RoomScene::kTagWife)->isVisible());

    // Four weeks, four uploads.
    ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
    EXPECT_EQ(server.requestsTo("/api/history_upload.php").size(), 4u);
}

TEST_F(WeekTest, CashAtTheBossLevelsArmsThenCallsTheBoss) {
    // Level 4 to 5: kabu's boss is armed; the level-up story was seen before, so the room shows
    // the boss mail.
    Util::setLevel(4);
    Util::setMoney(100000 + 200000);
    Util::setLevelCount(5, 1);
    RoomScene* day = playWeekToRepaymentDay();
    ASSERT_NE(day, nullptr);
    RoomScene* r = finish(pay(day, Pay::Cash));
    ASSERT_NE(r, nullptr);
    expectRow({5, 200000, 2, 1, 0});
    EXPECT_EQ(bossRecord(), "3 1 3 0 0");
    EXPECT_NE(r->getChildByTag(RoomScene::kTagMailWait), nullptr);

    // The mail is read (the story player's part), and the next cash payment calls the boss.
    setBoss(3, BossBattleInfo::STATUS_MAIL_READ, 3);
    setKey("story_type", 0);
    day = playWeekToRepaymentDay();
    ASSERT_NE(day, nullptr);
    ZolvatResultScene* res = pay(day, Pay::Cash);
    ASSERT_NE(res, nullptr);
    for (int i = 0; i < 4; ++i) {
        advance(0.8);
        tapEmpty();
    }
    EXPECT_NE(res->getChildByTag(ZolvatResultScene::kTagCurtains), nullptr);
    Node* next = settled(0.1);
    for (int i = 0; i < 120 && !dynamic_cast<StoryScene*>(next); ++i) {
        step();
        next = settled(0.1);
    }
    auto* story = dynamic_cast<StoryScene*>(next);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getStoryType(), 5);
    expectRow({5, 0, 2, 2, 0});
}
