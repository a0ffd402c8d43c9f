// The end of a boss match: the first side to the wins it needs decides it, the level moves, the
// record is marked and the story type is left for the story player; the games' own differences
// come in as rules.
#include "SaveTest.h"
#include "data/BossBattleInfo.h"
#include "data/BossMatch.h"
#include "data/HandOver.h"
#include "engine/base/Ref.h"
#include "engine/platform/MessageBox.h"

namespace {

BossMatch::Rules sumoRules() { return BossMatch::sumoSeries(); }

BossMatch::Rules tableRules() {
    BossMatch::Rules rules;
    rules.winTrackingEvent = "tracking_event_id_tsubara_win";
    return rules;
}

class BossMatchTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        registerPlayer();
    }

    // A record of a battle under way with the score, stored.
    static engine::RefPtr<BossBattleInfo> storeRecord(int playerWin, int bossWin) {
        auto record = engine::adoptRef(new BossBattleInfo());
        record->setBossNo(3);
        record->setStatus(BossBattleInfo::STATUS_BATTLE);
        record->setBattleKind(3);
        record->setPlayerWin(playerWin);
        record->setBossWin(bossWin);
        Util::setBossBattleInfo(record.get());
        return record;
    }

    static int storedStatus() {
        auto record = engine::adoptRef(Util::getBossBattleInfo());
        return record ? record->getStatus() : -1;
    }
};

TEST_F(BossMatchTest, DecidedMatchesMoveTheLevelMarkTheRecordAndLeaveTheStory) {
    const struct {
        const char* name;
        BossMatch::Rules rules;
        int level, playerWin, bossWin;
        BossMatch::Outcome outcome;
        int levelAfter, status;
        StoryType story;
        bool allClear, tracked;
    } cases[] = {
        {"table won", tableRules(), 8, 5, 3, BossMatch::Outcome::Won, 9, 5, StoryType::BossWon, false, true},
        {"table won at the top", tableRules(), 10, 5, 4, BossMatch::Outcome::Won, 10, 5, StoryType::BossWon, false,
         true},
        {"table lost", tableRules(), 8, 4, 5, BossMatch::Outcome::Lost, 7, 6, StoryType::BossLost, false, false},
        {"table lost at the bottom", tableRules(), 1, 0, 5, BossMatch::Outcome::Lost, 1, 6, StoryType::BossLost,
         false, false},
        {"table at four all", tableRules(), 8, 4, 4, BossMatch::Outcome::GoesOn, 8, 4, StoryType::None, false,
         false},
        {"both at five: the player first", tableRules(), 8, 5, 5, BossMatch::Outcome::Won, 9, 5,
         StoryType::BossWon, false, true},
        {"sumo series won", sumoRules(), 5, 2, 1, BossMatch::Outcome::Won, 5, 5, StoryType::BossWon, true, true},
        {"sumo series lost", sumoRules(), 5, 0, 2, BossMatch::Outcome::Lost, 4, 6, StoryType::BossLost, false,
         false},
        {"sumo series at one each", sumoRules(), 5, 1, 1, BossMatch::Outcome::GoesOn, 5, 4, StoryType::None, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setLevel(c.level);
        Util::setUserDefaultInt("all_clear", 0);
        HandOver::setStoryType(StoryType::None);
        Util::setBossSumoStatus(5, 1);
        engine::clearRecordedMessageBoxes();
        auto record = storeRecord(c.playerWin, c.bossWin);

        EXPECT_EQ(BossMatch::settle(record.get(), c.rules), c.outcome);
        EXPECT_EQ(Util::getLevel(), c.levelAfter);
        EXPECT_EQ(storedStatus(), c.status);
        EXPECT_EQ(HandOver::peekStoryType(), c.story);
        EXPECT_EQ(Util::isAllClear(), c.allClear);
        EXPECT_EQ(hasCommand("send_tracking_id"), c.tracked);
        // The sumo series clears its wrestlers' statuses once it is decided, the tables never.
        const bool cleared = c.rules.clearSumoStatus && c.outcome != BossMatch::Outcome::GoesOn;
        EXPECT_EQ(Util::getBossSumoStatus(5), cleared ? 0 : 1);
    }
    EXPECT_EQ(countLog("send tracking event 71694"), 1u);
}

TEST_F(BossMatchTest, APointGoesToTheDealsWinnerInTheCallersCopy) {
    auto record = storeRecord(1, 2);
    BossMatch::countPoint(record.get(), true);
    BossMatch::countPoint(record.get(), false);
    BossMatch::countPoint(nullptr, true);
    EXPECT_EQ(record->getPlayerWin(), 2);
    EXPECT_EQ(record->getBossWin(), 3);
    auto stored = engine::adoptRef(Util::getBossBattleInfo());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getPlayerWin(), 1);  // nothing stored until the caller writes it
    EXPECT_EQ(BossMatch::outcomeOf(nullptr, 2), BossMatch::Outcome::GoesOn);
}

}  // namespace

// The sumo series as the bout and the boss selection end it.
TEST(BossMatchRulesTest, TheSumoSeries) {
    const BossMatch::Rules rules = BossMatch::sumoSeries();
    EXPECT_EQ(rules.winsNeeded, 2);
    EXPECT_FALSE(rules.levelUpOnWin);
    EXPECT_TRUE(rules.allClearOnWin);
    EXPECT_TRUE(rules.clearSumoStatus);
    EXPECT_EQ(rules.winTrackingEvent, "tracking_event_id_dornel_win");
}
