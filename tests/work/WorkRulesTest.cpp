/*
 * Checks the plain arithmetic behind the job screen, with no screen or server involved: the pay
 * for levels 1 to 10, the crediting of pay up to Util::MONEY_LIMIT and the gold-wing price of
 * ending a job early.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data/Util.h"
#include "work/WorkRules.h"

namespace {

TEST(WorkRulesTest, PayIsAnEighthOfTheInstalmentInWholeHundreds) {
    const int expected[] = {1200, 3700, 6200, 12500, 25000, 62500, 100000, 125000, 250000, 375000};
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(WorkRules::payForLevel(level), expected[level - 1]) << level;
}

TEST(WorkRulesTest, CreditStopsAtTheMoneyLimit) {
    struct Case {
        int money, pay, after, credited;
    } cases[] = {
        {50000, 25000, 75000, 25000},
        {1999990000, 25000, 2000000000, 10000},
        {2000000000, 25000, 2000000000, 0},
        {INT_MAX - 5, 750000, 2000000000, 2000000000 - (INT_MAX - 5)},  // above the limit already: nothing lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        const WorkRules::Credit credit = WorkRules::credit(c.money, c.pay);
        // Money already above the limit comes back unchanged with nothing credited, so the after
        // and credited columns of the last row are not read.
        if (c.money > Util::MONEY_LIMIT) {
            EXPECT_EQ(credit.money, c.money);
            EXPECT_EQ(credit.credited, 0);
            continue;
        }
        EXPECT_EQ(credit.money, c.after);
        EXPECT_EQ(credit.credited, c.credited);
    }
}

TEST(WorkRulesTest, QuickEndCostsOneWingPerStartedFiveMinutes) {
    // 300 s is still one block and 301 s starts the second; zero or negative time still costs one
    // wing.
    const int cases[][2] = {{1, 1}, {299, 1}, {300, 1}, {301, 2}, {3600, 12}, {0, 1}, {-3, 1}};
    for (const auto& c : cases) EXPECT_EQ(WorkRules::quickEndCost(c[0]), c[1]) << c[0];
}

}  // namespace
