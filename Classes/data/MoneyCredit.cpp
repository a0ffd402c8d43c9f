#include "data/MoneyCredit.h"

#include <algorithm>
#include <cstdint>

#include "data/Util.h"

namespace MoneyCredit {

Credit of(int money, int pay) {
    const int64_t sum = static_cast<int64_t>(money) + std::max(pay, 0);
    const int64_t capped = std::min<int64_t>(sum, Util::MONEY_LIMIT);
    const int after = static_cast<int>(std::max<int64_t>(capped, money));
    return {after, after - money};
}

Credit apply(int pay) {
    const int before = Util::getMoney();
    const Credit credit = of(before, pay);
    if (credit.credited > 0) Util::setMoney(credit.money);
    return credit;
}

}  // namespace MoneyCredit
