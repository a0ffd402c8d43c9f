// The player row, the game week and the two rule tables.
#include <climits>

#include "SaveTest.h"
#include "data/AppPlatform.h"
#include "engine/platform/JniHelper.h"

// Reads and writes the player's user_status row through Util and checks the limits kept on the
// way: the money range, additions that refuse to overflow, and the counters of the game week. Most
// tests call registerPlayer() first, since without a row the setters have nothing to change.
// Level-based lookups and the public id are checked at and beyond their edges. The fever-day test
// also answers a Java call through the shared JniHelper recorder.
class SavePlayerTest : public SaveTest {};

TEST_F(SavePlayerTest, BeforeRegistrationGettersReadZeroAndSettersChangeNothing) {
    putFile("data.db", "x");
    // There is no registerPlayer() here: user_status exists afterwards but holds no row, which the
    // count of 0 below confirms.
    Util::initApp();
    Util::setMoney(10);
    Util::setLevel(4);
    Util::setGoldWing(3);
    Util::setUserName("a");
    Util::doAction();
    EXPECT_EQ(rows("SELECT count(*) FROM user_status")[0], "0");
    EXPECT_EQ(Util::getMoney(), 0);
    EXPECT_EQ(Util::getLevel(), 0);
    EXPECT_EQ(Util::getActionCount(), 0);
    EXPECT_EQ(Util::getUserName(), "");
    EXPECT_EQ(Util::getUserID(), "0");
    // Level 0 lies outside the rank table and gets its fallback name.
    EXPECT_EQ(Util::getCurrentLifeLevelName(), "ふつうの町人級");
}

TEST_F(SavePlayerTest, EveryFieldRoundTrips) {
    registerPlayer();
    // The starting values of a new player, the same ones Util::doForceInit() restores.
    EXPECT_EQ(Util::getLevel(), 3);
    EXPECT_EQ(Util::getMoney(), 30000);
    EXPECT_EQ(Util::getSyakin(), 100000);
    EXPECT_EQ(Util::getGoldWing(), 5);
    Util::setUserName("新しい名前");
    EXPECT_TRUE(logged("name=>新しい名前"));
    Util::setSyakin(-5);
    Util::setGoldWing(-2);  // no range check on gold wings
    // Level 11 is stored as given although the rank table ends at 10; the table lookups handle
    // such values by a fallback.
    Util::setLevel(11);
    Util::setActionCount(6);
    Util::setRenzokuZolvat(4);
    Util::setZolvatDays(40);
    Util::setMissCount(0);
    EXPECT_EQ(Util::getUserName(), "新しい名前");
    EXPECT_EQ(Util::getSyakin(), -5);
    EXPECT_EQ(Util::getGoldWing(), -2);
    EXPECT_EQ(Util::getLevel(), 11);
    EXPECT_EQ(Util::getActionCount(), 6);
    EXPECT_EQ(Util::getRenzokuZolvat(), 4);
    EXPECT_EQ(Util::getZolvatDays(), 40);
    EXPECT_EQ(Util::getClearCount(), 0);
    EXPECT_EQ(Util::getTotalReturnMoney(), 0);
    EXPECT_EQ(rows("SELECT miss_count FROM user_status")[0], "0");
}

TEST_F(SavePlayerTest, MoneyLimit) {
    registerPlayer();
    // The cases run in order on one row, and a refused value leaves the previous one in place. So
    // 2000000001 and -1 both leave 2000000000, and after the accepted 0 the two extremes leave 0.
    // Nothing is clamped to the limit.
    const struct {
        int value;
        int stored;
    } cases[] = {{2000000000, 2000000000}, {2000000001, 2000000000}, {-1, 2000000000},
                 {0, 0},                   {INT_MAX, 0},              {INT_MIN, 0}};
    for (const auto& c : cases) {
        Util::setMoney(c.value);
        EXPECT_EQ(Util::getMoney(), c.stored) << c.value;
    }
}

TEST_F(SavePlayerTest, AdditionsNeverOverflow) {
    registerPlayer();
    Util::setGoldWing(INT_MAX - 1);
    EXPECT_TRUE(Util::addGoldWing(1));
    EXPECT_EQ(Util::getGoldWing(), INT_MAX);
    EXPECT_FALSE(Util::addGoldWing(1));
    EXPECT_TRUE(logged("gold_wing overflow!! 2147483647 + 1 refused"));
    EXPECT_EQ(Util::getGoldWing(), INT_MAX);
    // At the maximum a negative amount is still accepted, because the sum stays in range.
    EXPECT_TRUE(Util::addGoldWing(-10));
    EXPECT_EQ(Util::getGoldWing(), INT_MAX - 10);

    Util::setUserItem(4, INT_MAX);
    EXPECT_FALSE(Util::addUserItem(4, 1));
    EXPECT_EQ(Util::getUserItemNum(4), INT_MAX);
    // Item 5 has no row yet, so the addition starts from 0.
    EXPECT_TRUE(Util::addUserItem(5, 2));
    EXPECT_EQ(Util::getUserItemNum(5), 2);

    Util::setActionCount(INT_MAX);
    Util::setZolvatDays(INT_MAX);
    // Both counters are at the maximum and both must stay there, rather than wrap to a negative
    // number.
    Util::doAction();
    EXPECT_EQ(Util::getActionCount(), INT_MAX);
    EXPECT_EQ(Util::getZolvatDays(), INT_MAX);
    EXPECT_TRUE(logged("action_count overflow!! 2147483647 + 1 refused"));

    int out = 0;
    // The lower end is guarded as well. Operands of opposite sign cannot overflow, so the next
    // call succeeds with -1.
    EXPECT_FALSE(Util::checkedAdd(INT_MIN, -1, &out, "x"));
    EXPECT_TRUE(Util::checkedAdd(INT_MIN, INT_MAX, &out, "x"));
    EXPECT_EQ(out, -1);
}

TEST_F(SavePlayerTest, TheGameWeek) {
    registerPlayer();
    for (int i = 1; i <= 8; ++i) Util::doAction();  // no upper bound at 7
    EXPECT_EQ(Util::getActionCount(), 8);
    EXPECT_EQ(Util::getZolvatDays(), 8);
    // Money and streak get recognisable values to show that the weekly reset leaves them alone.
    Util::setMoney(777);
    Util::setRenzokuZolvat(2);
    settings()->setIntegerForKey("episode_count", 1);
    clearLogs();
    Util::initializeForNextReturnDays();
    EXPECT_TRUE(logged("reset action count"));
    EXPECT_EQ(Util::getActionCount(), 0);
    EXPECT_EQ(settings()->getIntegerForKey("episode_count", -1), 0);
    EXPECT_EQ(Util::getZolvatDays(), 8);  // never reset
    EXPECT_EQ(Util::getMoney(), 777);
    EXPECT_EQ(Util::getRenzokuZolvat(), 2);
    // From here the two counters differ: the week restarts at 1 while the running total goes on to
    // 9.
    Util::doAction();
    EXPECT_EQ(Util::getActionCount(), 1);
    EXPECT_EQ(Util::getZolvatDays(), 9);
}

TEST_F(SavePlayerTest, StreakZeroClearsItsBonusCount) {
    registerPlayer();
    Util::setRenzokuZolvatBonusCount(2);
    // A streak other than 0 keeps the bonus count; the 0 below is what clears it.
    Util::setRenzokuZolvat(5);
    EXPECT_EQ(Util::getRenzokuZolvatBonusCount(), 2);
    Util::setRenzokuZolvat(0);
    EXPECT_EQ(Util::getRenzokuZolvatBonusCount(), 0);
}

TEST_F(SavePlayerTest, InstalmentAndRankNameTables) {
    // Levels 1 to 10 have their own rows. The last three cases, 0, 11 and -3, fall back to the
    // values of level 5, an instalment of 200000 and its name.
    const struct {
        int level;
        int instalment;
        const char* name;
    } cases[] = {
        {1, 10000, "こじき級"},         {2, 30000, "ていへん町人級"},   {3, 50000, "びんぼう町人級"},
        {4, 100000, "ぎりぎり町人級"},  {5, 200000, "ふつうの町人級"},  {6, 500000, "りっぱな商人級"},
        {7, 800000, "したっぱ武士級"},  {8, 1000000, "ふつうの武士級"}, {9, 2000000, "りっぱな大名級"},
        {10, 3000000, "しょうぐん級"},  {0, 200000, "ふつうの町人級"},  {11, 200000, "ふつうの町人級"},
        {-3, 200000, "ふつうの町人級"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::getReturnMoneyOfMonth(c.level), c.instalment) << c.level;
        EXPECT_EQ(Util::getLifeLevelName(c.level), c.name) << c.level;
    }
}

TEST_F(SavePlayerTest, PublicUserId) {
    registerPlayer(1);
    // The id is 1000000000 minus uno in hexadecimal: for uno 1 that is 999999999, or 3b9ac9ff. A
    // uno of 1000000000 gives 0 by the same sum, while uno 0 is a special case that also reads "0"
    // instead of 3b9aca00.
    EXPECT_EQ(Util::getUserID(), "3b9ac9ff");
    sql("UPDATE user_status SET uno = 1000000000");
    EXPECT_EQ(Util::getUserID(), "0");
    sql("UPDATE user_status SET uno = 0");
    EXPECT_EQ(Util::getUserID(), "0");
}

TEST_F(SavePlayerTest, LastRowWins) {
    registerPlayer();
    // Adds a second player row; the getters then read this one, not the first.
    sql("INSERT INTO user_status (uno, money) VALUES (9, 55)");
    EXPECT_EQ(Util::getUserNo(), 9);
    EXPECT_EQ(Util::getMoney(), 55);
}

TEST_F(SavePlayerTest, ChouhanFeverDay) {
    registerPlayer();
    auto& java = engine::JniHelper::recorder();
    java.reset();
    // Day 3 is a fever day, so the two refusals below come from the missing conditions and not
    // from the day.
    Util::setActionCount(3);
    EXPECT_FALSE(Util::isSlotFeverDay());  // tutorial step 9 not shown yet
    Util::setUserDefaultInt("tutorial9", 1);
    EXPECT_FALSE(Util::isSlotFeverDay());  // no video ready
    java.setAnswer(AppPlatform::kActivityClass, "isLoadVideo_Java", engine::JavaValue::ofBool(true));
    // Indexed by action count: 3, 6 and 9 are fever days. 0 is not, although it divides by 3.
    const bool fever[] = {false, false, false, true, false, false, true, false, false, true};
    for (int n = 0; n < 10; ++n) {
        Util::setActionCount(n);
        EXPECT_EQ(Util::isSlotFeverDay(), fever[n]) << n;
    }
    // The recorder is shared, so the video answer must not stay behind for other tests.
    java.reset();
}
