// Progress tables, the boss-battle record, the data reset and the episode records.
#include "SaveTest.h"
#include "data/BossBattleInfo.h"
#include "engine/base/Ref.h"

// Follows the player's progress through its tables: items, bosses, the boss-battle record, sumo
// statuses, club results, level counts and episodes. The tests change state through Util and then
// look at the raw rows with rows(), because some rules show only there, such as duplicate rows or
// a first value that is kept. Boss-battle records are reference-counted objects, so their tests
// also check who has to release them. The fixture registers a player first, since the reset and
// the episode checks depend on the player's level and action count.
class SaveProgressTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        registerPlayer();
    }
};

TEST_F(SaveProgressTest, ItemCounts) {
    EXPECT_EQ(Util::getUserItemNum(4), 0);
    Util::setUserItem(4, 1);
    EXPECT_EQ(Util::getUserItemNum(4), 1);
    // Sets the count to 0 but leaves the row in the table, which is why the row count below is 2.
    Util::setUserItem(4, 0);
    Util::setUserItem(4, 2);  // a count back from 0 gets a new row, which is read
    EXPECT_EQ(Util::getUserItemNum(4), 2);
    EXPECT_EQ(rows("SELECT count(*) FROM user_item WHERE item_no=4")[0], "2");
    Util::setUserItem(4, 3);  // an update changes every row of the item
    EXPECT_EQ(rows("SELECT num FROM user_item WHERE item_no=4"), (std::vector<std::string>{"3", "3"}));
    Util::clearUserItem();
    EXPECT_EQ(Util::getUserItemNum(4), 0);
}

TEST_F(SaveProgressTest, BossesBeaten) {
    EXPECT_EQ(Util::getClearBossBattleNo(2), 0);
    Util::setClearBoss(2, 1);
    // The first result stands: the second call neither changes the stored 1 to 3 nor adds a row.
    Util::setClearBoss(2, 3);
    EXPECT_EQ(Util::getClearBossBattleNo(2), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM clear_boss")[0], "1");
    Util::initClearBossBattleNo(2);
    EXPECT_EQ(Util::getClearBossBattleNo(2), 0);
}

TEST_F(SaveProgressTest, BossBattleRecordRoundTripsAsANewObjectPerRead) {
    EXPECT_EQ(Util::getBossBattleInfo(), nullptr);
    // Taken before the first record is made, so that the comparison at the end covers the objects
    // created here and by the reads.
    const long liveBefore = engine::Ref::liveCount();
    auto* info = new BossBattleInfo();
    EXPECT_EQ(info->getBossNo() + info->getStatus() + info->getBattleKind() + info->getPlayerWin() +
                  info->getBossWin(),
              0);
    info->setBossNo(3);
    info->setStatus(BossBattleInfo::STATUS_BATTLE);
    info->setBattleKind(3);
    info->setPlayerWin(2);
    info->setBossWin(4);
    Util::setBossBattleInfo(info);
    EXPECT_EQ(info->getReferenceCount(), 1u);  // the record stays the caller's
    info->release();
    // Column order is boss, status, battle kind, player wins, boss wins; STATUS_BATTLE is stored
    // as 4.
    EXPECT_EQ(rows("SELECT * FROM boss_battle_info"), (std::vector<std::string>{"3|4|3|2|4"}));

    // Each read builds its own object with a reference count of 1, and the caller has to release
    // it. Changing one of them affects neither the other nor the table.
    BossBattleInfo* a = Util::getBossBattleInfo();
    BossBattleInfo* b = Util::getBossBattleInfo();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(a->getBossNo(), 3);
    EXPECT_EQ(a->getStatus(), 4);
    EXPECT_EQ(a->getBattleKind(), 3);
    EXPECT_EQ(a->getPlayerWin(), 2);
    EXPECT_EQ(a->getBossWin(), 4);
    a->release();
    b->release();
    // The count is back at its start only if the store kept no reference and both reads were
    // released.
    EXPECT_EQ(engine::Ref::liveCount(), liveBefore);

    // Passing null deletes the stored record, after which reading gives null again.
    Util::setBossBattleInfo(nullptr);
    EXPECT_EQ(rows("SELECT count(*) FROM boss_battle_info")[0], "0");
    EXPECT_EQ(Util::getBossBattleInfo(), nullptr);
}

TEST_F(SaveProgressTest, SumoBossSeries) {
    Util::setBossSumoStatus(3, 0);
    Util::setBossSumoStatus(5, 1);
    // Looks for the wrestler whose row has status 0: 3 qualifies, 5 with status 1 does not.
    EXPECT_EQ(Util::getBossSumoBattleSelectSumoNo(), 3);
    Util::setBossSumoStatus(3, -1);
    EXPECT_EQ(Util::getBossSumoStatus(3), -1);
    // With 3 now at -1 no row has status 0, and the result 0 means that nobody is selected.
    EXPECT_EQ(Util::getBossSumoBattleSelectSumoNo(), 0);
    // A wrestler without a row also reads as 0, so this getter cannot tell him from one stored
    // with 0. The selection above works on existing rows and does not return him.
    EXPECT_EQ(Util::getBossSumoStatus(8), 0);
    // Inserted with SQL because the setter does not create a row for wrestler 0.
    sql("INSERT INTO boss_battle_sumo_info (sumo_no,status) VALUES (0, 1)");
    Util::setBossSumoStatus(0, 1);  // deletes wrestler 0, inserts nothing
    EXPECT_EQ(rows("SELECT count(*) FROM boss_battle_sumo_info WHERE sumo_no=0")[0], "0");
    Util::clearBossSumoStatus();
    EXPECT_EQ(rows("SELECT count(*) FROM boss_battle_sumo_info")[0], "0");
}

// A decided sumo boss bout is stored whole or not at all: a record that cannot be written takes
// the wrestlers' statuses back with it.
TEST_F(SaveProgressTest, SumoBossBoutInOneTransaction) {
    auto* info = new BossBattleInfo();
    info->setBossNo(2);
    info->setStatus(4);
    info->setBattleKind(1);
    info->setPlayerWin(2);
    // Wrestler 15 already has a row, and the bout must replace it; hence the count of 1 below.
    Util::setBossSumoStatus(15, 0);
    // The first wrestler gets status 1 and the second -1, together with the record.
    EXPECT_TRUE(Util::setBossSumoBout(info, 15, 18));
    EXPECT_EQ(Util::getBossSumoStatus(15), 1);
    EXPECT_EQ(Util::getBossSumoStatus(18), -1);
    EXPECT_EQ(rows("SELECT count(*) FROM boss_battle_sumo_info WHERE sumo_no=15")[0], "1");
    EXPECT_EQ(rows("SELECT player_win FROM boss_battle_info")[0], "2");

    // Removes the rows of the first bout, so that a count of 0 after the failed one shows its
    // statuses were rolled back.
    Util::clearBossSumoStatus();
    // Without its table the record cannot be written, which makes the bout fail.
    sql("DROP TABLE boss_battle_info");
    EXPECT_FALSE(Util::setBossSumoBout(info, 11, 16));
    EXPECT_EQ(rows("SELECT count(*) FROM boss_battle_sumo_info")[0], "0");
    EXPECT_FALSE(Util::setBossSumoBout(nullptr, 11, 16));
    info->release();
}

TEST_F(SaveProgressTest, ClubSatisfactionAndBadges) {
    // Without a row the level reads as -1 but the rate as 0, so only the level tells a club that
    // was not set up from one at the start.
    EXPECT_EQ(Util::getKyabaManzokuLevel(2), -1);
    EXPECT_EQ(Util::getKyabaManzokuRate(2), 0);
    Util::setKyabaManzokuRate(2, 50);  // no row yet: nothing
    EXPECT_EQ(rows("SELECT count(*) FROM user_kyaba_manzoku_rate")[0], "0");
    Util::initKyabaData(2);
    // Repeating the call is harmless: it adds no second row.
    Util::initKyabaData(2);
    EXPECT_EQ(rows("SELECT count(*) FROM user_kyaba_manzoku_rate")[0], "1");
    EXPECT_EQ(Util::getKyabaManzokuLevel(2), 0);
    Util::setKyabaManzokuRate(2, 50);
    // Level and rate share the club's row but change independently, as the two reads below show.
    Util::setKyabaManzokuLevel(2, 3);
    EXPECT_EQ(Util::getKyabaManzokuRate(2), 50);
    EXPECT_EQ(Util::getKyabaManzokuLevel(2), 3);

    EXPECT_FALSE(Util::hasNewKyabaGirl());
    Util::setNewKyabaStatus(4, 1);
    EXPECT_TRUE(Util::hasNewKyabaGirl());
    Util::setNewKyabaStatus(4, 2);
    EXPECT_FALSE(Util::hasNewKyabaGirl());  // only status 2 rows
    // A hostess at status 2 does not become new again, so this call leaves her row as it is.
    Util::setNewKyabaStatus(4, 1);          // 2 is final
    EXPECT_EQ(Util::getNewKyabaStatus(4), 2);
    EXPECT_EQ(rows("SELECT count(*) FROM kyaba_new_manzoku")[0], "1");
    // Any new hostess counts, wherever her row stands: a later row of hostess 0 hides none.
    Util::setNewKyabaStatus(6, 1);
    Util::setNewKyabaStatus(0, 1);
    EXPECT_TRUE(Util::hasNewKyabaGirl());
}

TEST_F(SaveProgressTest, LevelCountsAndClear) {
    EXPECT_FALSE(Util::isClear());
    Util::setLevelCount(4, 1);
    // A stored level count is enough for isClear(); the separate all_clear key was not set here.
    EXPECT_TRUE(Util::isClear());
    Util::setLevelCount(4, Util::getLevelCount(4) + 1);
    EXPECT_EQ(Util::getLevelCount(4), 2);
    EXPECT_EQ(rows("SELECT * FROM level_count"), (std::vector<std::string>{"4|2"}));
}

TEST_F(SaveProgressTest, YesterdaysClubResults) {
    EXPECT_EQ(Util::getDateKyabaYesterdayNo1(), 0);
    // The arguments are level, club, money, date and ranking, while the query below lists club,
    // level, ranking, money and date. The lookup goes by level: 2 finds club 17 and 3 finds
    // nothing.
    Util::setKyabaYesterdayNo1(2, 17, 5000, 20251231, 1);
    EXPECT_EQ(rows("SELECT kyaba_no, level, ranking, money, date FROM yesterday_kyaba_ranking"),
              (std::vector<std::string>{"17|2|1|5000|20251231"}));
    EXPECT_EQ(Util::getKyabaYesterdayNo1(2), 17);
    EXPECT_EQ(Util::getKyabaYesterdayNo1(3), 0);
    EXPECT_EQ(Util::getDateKyabaYesterdayNo1(), 20251231);
    Util::removeKyabaYesterdayNo1();
    EXPECT_EQ(Util::getKyabaYesterdayNo1(2), 0);

    // The last argument lands in the first column and is the value read back; the date comes last
    // in the row.
    Util::setKyabaYesterdayMitsugiInfo(20251231, 1, 5);
    Util::setKyabaYesterdayMitsugiInfo(20251231, 2, 3);
    EXPECT_EQ(rows("SELECT * FROM yesterday_kyaba"),
              (std::vector<std::string>{"5|1|20251231", "3|2|20251231"}));
    EXPECT_EQ(Util::getKyabaYesterdayMitsugiInfo(), (std::vector<int>{5, 3}));
    Util::removeKyabaYesterdatMitsugiInfo();
    EXPECT_TRUE(Util::getKyabaYesterdayMitsugiInfo().empty());
}

TEST_F(SaveProgressTest, DataResetKeepsEverythingElse) {
    // The values up to the debt differ from a new player's, so the reset has to change each of
    // them to pass.
    Util::setLevel(8);
    Util::setMoney(1);
    Util::setGoldWing(0);
    Util::setSyakin(1);
    Util::setUserItem(2, 4);
    Util::setClearBoss(1, 2);
    Util::setClearBoss(3, 3);
    Util::setAllClear();
    Util::setLevelCount(5, 1);
    Util::setActionCount(4);
    // The record can live on the stack because storing it keeps no reference to it.
    BossBattleInfo info;
    info.setBossNo(1);
    Util::setBossBattleInfo(&info);
    // Puts level, money, gold wings and debt back to their starting values and empties the items
    // and beaten bosses. The all-clear mark, level counts, action count, player number and
    // boss-battle record have to survive.
    Util::doForceInit();
    EXPECT_EQ(Util::getLevel(), 3);
    EXPECT_EQ(Util::getMoney(), 30000);
    EXPECT_EQ(Util::getGoldWing(), 5);
    EXPECT_EQ(Util::getSyakin(), 100000);
    EXPECT_EQ(Util::getUserItemNum(2), 0);
    EXPECT_EQ(Util::getClearBossBattleNo(1), 0);
    EXPECT_EQ(Util::getClearBossBattleNo(3), 0);
    EXPECT_TRUE(Util::isAllClear());
    EXPECT_EQ(Util::getLevelCount(5), 1);
    EXPECT_EQ(Util::getActionCount(), 4);
    EXPECT_EQ(Util::getUserNo(), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM boss_battle_info")[0], "1");
}

TEST_F(SaveProgressTest, EpisodeRecords) {
    EXPECT_EQ(Util::getCurrentEpisodeNo(3), 0);
    Util::setCurrentEpisodeNo(3, 2);
    EXPECT_EQ(Util::getCurrentEpisodeNo(3), 2);
    // This already gives 2 while the episode is still pending, so it does not by itself say that
    // the episode was answered.
    EXPECT_EQ(Util::getAlreadyEpisodeNoOfLevel(3), 2);
    Util::setAlreadyEpisodeNoOfLevel(3, 2);
    EXPECT_EQ(Util::getCurrentEpisodeNo(3), 0);
    // The answer updates the pending row instead of adding one: its last column is now 1, and the
    // level has no current episode.
    EXPECT_EQ(rows("SELECT * FROM episode_event_history"), (std::vector<std::string>{"3|2|1"}));

    // Event completion is kept in a table of its own, so answering episode 2 above has not marked
    // event 2 as done.
    EXPECT_FALSE(Util::isEventDone(3, 2));
    EXPECT_FALSE(Util::isEventDone(3, 0));
    Util::setEventDone(3, 2);
    // Marking the event twice still leaves one row, as the query below shows.
    Util::setEventDone(3, 2);
    EXPECT_TRUE(Util::isEventDone(3, 2));
    EXPECT_FALSE(Util::isEventDone(4, 2));
    EXPECT_EQ(rows("SELECT * FROM event_history"), (std::vector<std::string>{"3|2|NULL"}));

    settings()->setIntegerForKey("episode_count", 1);
    Util::clearEpisodeStatus();
    // The reset is not flushed here, so the 0 read afterwards must have been written by
    // clearEpisodeStatus(). The default -1 rules out a missing key.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(settings()->getIntegerForKey("episode_count", -1), 0);
}

// The episode chance against a small master table: level 3 has episodes 1 and 2, level 4 one.
class SaveEpisodeChanceTest : public SaveProgressTest {
protected:
    void SetUp() override {
        SaveProgressTest::SetUp();
        // The directory has to exist before the database file is created in it.
        files()->createDirectory(dir_ + "assets");
        sql("CREATE TABLE event_data(level integer, episode_no integer, episode text, select1 text, "
            "select2 text, select3 text, result1 text, result2 text, result3 text, "
            "result_status1 integer, result_status2 integer, result_status3 integer);"
            "INSERT INTO event_data VALUES(3,1,'e','a','b','c','x','y','z',0,0,0);"
            "INSERT INTO event_data VALUES(3,2,'e','a','b','c','x','y','z',0,0,0);"
            "INSERT INTO event_data VALUES(4,1,'e','a','b','c','x','y','z',0,0,0);",
            "assets/data.db");
        // Starts the shared engine afresh, so that its draws line up with reference_, which begins
        // from the same seed.
        Util::init_rand();
    }
    int nextDraw(int max) {  // what the shared engine will draw next
        // Works on its own engine, so looking ahead moves neither the shared one nor reference_.
        std::mt19937 copy(seed_);
        for (int i = 0; i < draws_; ++i) copy();
        return std::uniform_int_distribution<int>(1, max)(copy);
    }
    // Number of engine outputs to skip before looking ahead.
    int draws_ = 0;
    // The shared engine's draws as a twister with the device seed gives them.
    std::mt19937 reference_{seed_};
    // Advances reference_, so it must be called once for each draw expected of the shared engine;
    // otherwise later comparisons are off by one.
    int referenceDraw(int max) { return std::uniform_int_distribution<int>(1, max)(reference_); }
};

TEST_F(SaveEpisodeChanceTest, OnePerWeekAndCertainWhenThreeDaysOrFewerRemain) {
    settings()->setIntegerForKey("episode_count", 1);
    EXPECT_FALSE(Util::checkEpisodeStatus());
    EXPECT_TRUE(logged("episode_count => 1"));
    EXPECT_EQ(Util::getCurrentEpisodeNo(3), 0);  // nothing picked
    // Compares the next number of both engines: a draw made during the check would have moved the
    // shared one ahead and, almost surely, made them differ.
    EXPECT_EQ(Util::getRand(1, 1000), referenceDraw(1000));  // and nothing drawn

    Util::clearEpisodeStatus();
    // A week has 7 actions, so these counts leave 3, 0 and -2 days. The last shows that going past
    // the end of the week still counts as certain.
    for (int actions : {4, 7, 9}) {
        Util::setActionCount(actions);
        EXPECT_TRUE(Util::checkEpisodeStatus()) << actions;
    }
    // Choosing between episodes 1 and 2 does not use the shared engine either.
    EXPECT_EQ(Util::getRand(1, 1000), referenceDraw(1000));  // certain: no draw
    const int pending = Util::getCurrentEpisodeNo(3);
    // Which of the two gets picked is left open; the checks below compare with whatever it was.
    EXPECT_TRUE(pending == 1 || pending == 2);
    // The pending episode stays the same until it is answered.
    EXPECT_TRUE(Util::checkEpisodeStatus());
    EXPECT_EQ(Util::getCurrentEpisodeNo(3), pending);
    EXPECT_EQ(rows("SELECT count(*) FROM episode_event_history WHERE level=3")[0], "1");
}

TEST_F(SaveEpisodeChanceTest, FullWeekDrawsOnceFromTheSharedEngine) {
    Util::setActionCount(0);
    // With 0 actions all 7 days remain and the chance is 1 in 7: the episode comes when the draw
    // is 1. The prediction is made before the real draw.
    const bool expected = nextDraw(7) == 1;
    EXPECT_EQ(Util::checkEpisodeStatus(), expected);
    // Moves the reference past the one draw the check is expected to make.
    referenceDraw(7);
    EXPECT_EQ(Util::getRand(1, 1000), referenceDraw(1000));  // exactly one draw
    EXPECT_NE(Util::getCurrentEpisodeNo(3), 0);  // picked before the draw, also when it lost
}

TEST_F(SaveEpisodeChanceTest, NoEpisodeLeftForTheLevel) {
    Util::setLevel(4);
    // With 6 actions one day remains and an episode would be certain, so the refusal comes from
    // having none left and not from chance.
    Util::setActionCount(6);
    Util::setAlreadyEpisodeNoOfLevel(4, 1);  // its only episode was answered last
    EXPECT_FALSE(Util::checkEpisodeStatus());
    Util::setLevel(9);  // no episodes at all
    EXPECT_FALSE(Util::checkEpisodeStatus());
    EXPECT_EQ(Util::getCurrentEpisodeNo(9), 0);
}
