// A table visit on the save data: the first accepted stake spends the week's action, the ten
// deals and the close, the boss match's deals on cho-han and kabu, the free retry's deal.
#include "SaveTest.h"
#include "data/TableVisit.h"
#include "data/Week.h"

class TableVisitTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        registerPlayer();
        Util::setActionCount(2);
    }
};

TEST_F(TableVisitTest, OnlyTheFirstAcceptedStakeSpendsTheAction) {
    TableVisit visit(TableVisit::BossDeals::Count);
    EXPECT_FALSE(visit.isPlayed());
    EXPECT_EQ(Util::getActionCount(), 2);  // entering and looking costs nothing

    EXPECT_TRUE(visit.acceptStake());
    EXPECT_TRUE(visit.isPlayed());
    EXPECT_EQ(Util::getActionCount(), 3);
    EXPECT_EQ(Week::actionsLeft(), 4);
    for (int stake = 0; stake < 5; ++stake) EXPECT_FALSE(visit.acceptStake());
    EXPECT_EQ(Util::getActionCount(), 3);

    // A new visit (a new screen, or the floor choice's reset) spends again.
    visit.reset();
    EXPECT_FALSE(visit.isPlayed());
    EXPECT_EQ(visit.playCount(), 0);
    EXPECT_TRUE(visit.acceptStake());
    EXPECT_EQ(Util::getActionCount(), 4);
}

// A stake the visit takes from the money: the first lands with its action and the day in one
// transaction (a write refused there stores none of them), later ones alone; a stake past the
// money is refused.
TEST_F(TableVisitTest, TheFirstStakeIsStoredWithItsAction) {
    Util::setMoney(1000);
    Util::setZolvatDays(5);
    TableVisit visit(TableVisit::BossDeals::Count);
    sql("CREATE TRIGGER no_money BEFORE UPDATE OF money ON user_status BEGIN SELECT RAISE(ABORT, 'x'); END");
    EXPECT_TRUE(visit.acceptStake(300));
    EXPECT_EQ(Util::getActionCount(), 2);
    EXPECT_EQ(Util::getZolvatDays(), 5);
    EXPECT_EQ(Util::getMoney(), 1000);

    sql("DROP TRIGGER no_money");
    visit.reset();
    EXPECT_TRUE(visit.acceptStake(300));
    EXPECT_EQ(Util::getActionCount(), 3);
    EXPECT_EQ(Util::getZolvatDays(), 6);
    EXPECT_EQ(Util::getMoney(), 700);
    EXPECT_FALSE(visit.acceptStake(200));
    EXPECT_EQ(Util::getMoney(), 500);
    EXPECT_FALSE(Util::takeMoney(501));
    EXPECT_EQ(Util::getMoney(), 500);
    EXPECT_EQ(Util::getActionCount(), 3);
}

TEST_F(TableVisitTest, TenDealsCloseTheTableAndAFreeRetryGivesItsDealBack) {
    TableVisit visit(TableVisit::BossDeals::DontCount);
    visit.acceptStake();
    for (int deal = 1; deal <= 9; ++deal) {
        visit.startDeal(false);
        EXPECT_FALSE(visit.isClosed()) << deal;
    }
    visit.startDeal(false);
    EXPECT_EQ(visit.playCount(), 10);
    EXPECT_TRUE(visit.isClosed());

    // The tenth deal played again for free: the visit may build its table once more.
    visit.giveBackDeal();
    EXPECT_FALSE(visit.isClosed());
    visit.startDeal(false);
    EXPECT_TRUE(visit.isClosed());
    EXPECT_EQ(Util::getActionCount(), 3);  // one action for the whole visit

    TableVisit fresh(TableVisit::BossDeals::Count);
    fresh.giveBackDeal();
    EXPECT_EQ(fresh.playCount(), 0);
}

TEST_F(TableVisitTest, BossMatchDealsCountOnChouhanAndNotOnKabu) {
    struct Case {
        const char* table;
        TableVisit::BossDeals bossDeals;
        int countAfterTenBossDeals;
    } const cases[] = {{"cho-han", TableVisit::BossDeals::Count, 10}, {"kabu", TableVisit::BossDeals::DontCount, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        TableVisit visit(c.bossDeals);
        for (int deal = 0; deal < 10; ++deal) visit.startDeal(true);
        EXPECT_EQ(visit.playCount(), c.countAfterTenBossDeals);
        EXPECT_EQ(visit.isClosed(), c.countAfterTenBossDeals == 10);
        // No stake in a boss match: it spends no action.
        EXPECT_FALSE(visit.isPlayed());
        EXPECT_EQ(Util::getActionCount(), 2);
    }
}
