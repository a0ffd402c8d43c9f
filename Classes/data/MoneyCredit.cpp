/*
 * Pays money in through a pure rule and a database step: apply reads the balance, of caps the sum,
 * and the result is written back in the same transaction.
 */
#include "data/MoneyCredit.h"

#include <algorithm>
#include <cstdint>

#include "data/SaveStore.h"
#include "data/Util.h"

namespace MoneyCredit {

Credit of(int money, int pay) {
    const int64_t sum = static_cast<int64_t>(money) + std::max(pay, 0);
    const int64_t capped = std::min<int64_t>(sum, Util::MONEY_LIMIT);
    // A balance above the limit is kept: with a limit of 100, money 120 and pay 5 give {120, 0},
    // while 95 and 10 give {100, 5}.
    const int after = static_cast<int>(std::max<int64_t>(capped, money));
    return {after, after - money};
}

// The read and the write on one connection, in one transaction.
Credit apply(int pay) {
    SaveStore::Conn db(SaveStore::kUserDb);
    // begin takes the write lock before the read, so no other connection can change the money in
    // between.
    const bool open = db.ok() && db.begin();
    int before = 0;
    if (open) {
        SqliteStatement st(db, "SELECT money FROM user_status");
        while (st.stepRow()) before = st.columnInt(0);
    }
    const Credit credit = of(before, pay);
    if (!open) return credit;
    bool ok = true;
    if (credit.credited > 0) {
        SqliteStatement st(db, "UPDATE user_status SET money = ?");
        st.bindInt(1, credit.money);
        ok = st.stepWrite();
    }
    if (ok)
        db.commit();
    else
        db.rollback();
    return credit;
}

}  // namespace MoneyCredit
