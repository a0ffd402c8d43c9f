/*
 * Works out pay, quick-end price and drop position without keeping any state.
 */
#include "work/WorkRules.h"

#include <algorithm>

#include "data/Util.h"

namespace WorkRules {

// 10000 / 8 is 1250, cut to 12 hundreds: 1200.
int payForLevel(int level) { return Util::getReturnMoneyOfMonth(level) / 8 / 100 * 100; }

Credit credit(int money, int pay) { return MoneyCredit::of(money, pay); }

// Adding 299 rounds up: 300 s cost 1, 301 s cost 2. Zero or less still costs 1.
int quickEndCost(int remaining) { return std::max(1, (std::max(remaining, 0) + 299) / 300); }

DropPlace dropPlace(int jobLevel) {
    switch (jobLevel) {
        case 1: return {false, 0.5f, 4};
        case 2: return {true, 3, 4};
        case 3:
        case 4: return {true, 1, 4};
        case 6: return {true, 3, 3};
        case 8: return {false, -2, 4};
        case 9: return {true, 2.5f, 3};
        case 10: return {false, -1.5f, 3};
        default: return {false, -1.5f, 4};
    }
}

}  // namespace WorkRules
