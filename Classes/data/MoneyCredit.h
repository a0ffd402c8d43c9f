#pragma once

// Money paid in: credited up to the save data's limit (Util::MONEY_LIMIT), so a pay-out past the
// limit fills the money to the limit and the screen shows what was actually credited.
namespace MoneyCredit {

struct Credit {
    int money;     // the money after the credit
    int credited;  // what was added (0 when the money already stood at the limit)
};

// The rule alone: money after crediting pay (a negative pay counts as 0).
Credit of(int money, int pay);
// Credits pay to the saved money by that rule.
Credit apply(int pay);

}  // namespace MoneyCredit
