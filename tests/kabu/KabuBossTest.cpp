// The kabu boss match: the boss table straight from the record, the stars it stores, and each
// deal's score until a side has five, with the level, status, story type and tracking event.
#include "KabuTest.h"
#include "data/HandOver.h"
#include "engine/node/Transition.h"
#include "engine/node/Sprite.h"
#include "engine/platform/MessageBox.h"

using namespace engine;

class KabuBossTest : public KabuTest {
protected:
    void SetUp() override {
        KabuTest::SetUp();
        setKey("episode_count", 1);
    }
    std::vector<std::string> stars(int firstTag) const {
        std::vector<std::string> out;
        for (int i = 0; i < 5; ++i) {
            auto* star = dynamic_cast<Sprite*>(table()->getChildByTag(firstTag + i));
            out.push_back(star ? star->getImageName() : "<none>");
        }
        return out;
    }
    static int points() {
        auto record = adoptRef(Util::getBossBattleInfo());
        return record ? record->getPlayerWin() + record->getBossWin() : -1;
    }
    // One boss deal on line 1 (5 + 4 = 9): the dealer opens 5 + 3 and stands (player wins) or
    // 4 + 4 and draws a third 4 (redrawn once, then taken: an Arashi).
    void playBossDeal(bool playerWins) {
        scriptRand({5, 1, 7, 2});
        advance(2.4);
        ASSERT_EQ(kabu()->gameState(), 2);
        chooseLine(1);
        scriptRand({4, 1});
        tapStart();
        advance(0.6);
        if (playerWins)
            scriptRand({1, 2, 5, 3, 3, 4});
        else
            scriptRand({1, 2, 4, 2, 4, 3, 4, 4, 4, 4});
        tapAction(KabuScene::kTagStand);
        // Until the deal's point is stored (bounded).
        const int before = points();
        for (int i = 0; i < 600 && points() == before; ++i) step();
        EXPECT_EQ(points(), before + 1);
        EXPECT_EQ(scriptedRandLeft(), 0u);
    }
};

TEST_F(KabuBossTest, TheBossTableShowsTheStoredStars) {
    storeRecord(2, 3);
    openKabu();
    EXPECT_EQ(kabu()->bossNo(), 1);
    EXPECT_EQ(kabu()->floor(), KabuScene::kBossFloor);
    EXPECT_FALSE(kabu()->getChildByTag(KabuScene::kTagHeaderBar)->isVisible());
    EXPECT_FALSE(kabu()->getChildByTag(KabuScene::kTagFooterBar)->isVisible());
    EXPECT_EQ(dynamic_cast<Sprite*>(table())->getImageName(), "kabu2_bg.png");
    EXPECT_EQ(popup(), nullptr);  // no stake: the opening deal runs at once
    const std::string lit = "star1.png", dark = "star2.png";
    EXPECT_EQ(stars(KabuScene::kTagPlayerStar), (std::vector<std::string>{lit, lit, dark, dark, dark}));
    EXPECT_EQ(stars(KabuScene::kTagBossStar), (std::vector<std::string>{lit, lit, lit, dark, dark}));
}

TEST_F(KabuBossTest, EachDealScoresUntilASideHasFive) {
    struct Case {
        const char* name;
        int player, boss, level;
        bool playerWins;
        int status, levelAfter, storyType;
        bool tracked;
    };
    const std::vector<Case> cases = {
        {"4-4, the player's fifth", 4, 4, 5, true, BossBattleInfo::STATUS_WON, 6, 7, true},
        {"4-4, the boss's fifth", 4, 4, 5, false, BossBattleInfo::STATUS_LOST, 4, 8, false},
        {"the fifth win at level 10", 4, 0, 10, true, BossBattleInfo::STATUS_WON, 10, 7, true},
        {"the fifth loss at level 1", 0, 4, 1, false, BossBattleInfo::STATUS_LOST, 1, 8, false},
        {"a deal that decides nothing", 1, 2, 5, true, BossBattleInfo::STATUS_BATTLE, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRecordedMessageBoxes();
        HandOver::setStoryType(StoryType::None);
        Util::setLevel(c.level);
        Util::setMoney(50000);
        Util::setActionCount(2);
        storeRecord(c.player, c.boss);
        openKabu();
        playBossDeal(c.playerWins);
        auto record = adoptRef(Util::getBossBattleInfo());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->getPlayerWin(), c.player + (c.playerWins ? 1 : 0));
        EXPECT_EQ(record->getBossWin(), c.boss + (c.playerWins ? 0 : 1));
        EXPECT_EQ(record->getStatus(), c.status);
        EXPECT_EQ(Util::getLevel(), c.levelAfter);
        // A decided match fades into the story player, which takes the story type it was left.
        step();
        auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
        EXPECT_EQ(fade != nullptr, c.storyType != 0);
        if (fade) {
            EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
        }
        EXPECT_EQ(hasCommand("send_tracking_id", "71692"), c.tracked);
        // Boss deals cost nothing, count no deal and spend no action.
        EXPECT_EQ(Util::getMoney(), 50000);
        EXPECT_EQ(Util::getActionCount(), 2);
        EXPECT_EQ(kabu() ? kabu()->visit().playCount() : 0, 0);
        if (c.status == BossBattleInfo::STATUS_BATTLE) {
            // The curtain rebuilds the table with the new stars and deals at once.
            scriptRand({2, 1, 3, 1});
            advance(1.5);
            ASSERT_NE(kabu(), nullptr);
            EXPECT_EQ(stars(KabuScene::kTagPlayerStar)[1], "star1.png");
            EXPECT_EQ(stars(KabuScene::kTagPlayerStar)[2], "star2.png");
            EXPECT_LE(kabu()->cardsOf(1).size(), 1u);  // a new deal
            EXPECT_TRUE(kabu()->cardsOf(5).empty());
        }
        settle(2.0);
    }
}

// In the boss match the deal's winner shows "_2" and the loser "_3"; the next build shows "_1".
TEST_F(KabuBossTest, TheFacesShowTheDealsWinnerAndLoser) {
    for (bool playerWins : {false, true}) {
        SCOPED_TRACE(playerWins ? "won" : "lost");
        Util::setLevel(5);
        storeRecord(1, 1);
        openKabu();
        Node* player = table()->getChildByTag(KabuScene::kTagPlayerFace);
        Node* boss = table()->getChildByTag(KabuScene::kTagDealerFace);
        EXPECT_EQ(frameOf(player), "wipe_oyaji5_1.png");
        EXPECT_EQ(frameOf(boss), "wipe_boss1_1.png");
        playBossDeal(playerWins);
        EXPECT_EQ(frameOf(player), playerWins ? "wipe_oyaji5_2.png" : "wipe_oyaji5_3.png");
        EXPECT_EQ(frameOf(boss), playerWins ? "wipe_boss1_3.png" : "wipe_boss1_2.png");
        scriptRand({2, 1, 3, 1});
        advance(1.5);
        EXPECT_EQ(frameOf(table()->getChildByTag(KabuScene::kTagPlayerFace)), "wipe_oyaji5_1.png");
        EXPECT_EQ(frameOf(table()->getChildByTag(KabuScene::kTagDealerFace)), "wipe_boss1_1.png");
        settle(2.0);
    }
}
