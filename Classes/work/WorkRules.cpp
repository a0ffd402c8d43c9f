#include "work/WorkRules.h"

#include <algorithm>
#include <cstdint>

#include "data/Util.h"

namespace WorkRules {

int payForLevel(int level) { return Util::getReturnMoneyOfMonth(level) / 8 / 100 * 100; }

Credit credit(int money, int pay) {
    const int64_t sum = static_cast<int64_t>(money) + std::max(pay, 0);
    const int64_t capped = std::min<int64_t>(sum, Util::MONEY_LIMIT);
    const int after = static_cast<int>(std::max<int64_t>(capped, money));
    return {after, after - money};
}

int quickEndCost(int remaining) { return std::max(1, (std::max(remaining, 0) + 299) / 300); }

Span bracketSpan(const std::vector<std::string>& characters) {
    int open = -1, close = -1;
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
        if (characters[i] == "[") open = i;
        if (characters[i] == "]") close = i;
    }
    Span span;
    if (open >= 0 && close > open) {
        span.first = open + 1;
        span.last = close - 1;
    }
    return span;
}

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
