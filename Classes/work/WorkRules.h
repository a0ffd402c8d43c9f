#pragma once
#include "data/MoneyCredit.h"

// The arithmetic of part-time work, apart from the screen that shows it: what a job pays, what
// ending it early costs and where the sweat drop goes.
namespace WorkRules {

// The job of a level pays an eighth of that level's weekly instalment, rounded down to 100s.
int payForLevel(int level);

// Money after crediting pay, capped at the save data's limit, and the amount actually credited
// (0 when the money already stands at the limit): the one rule of every pay-out.
using Credit = MoneyCredit::Credit;
Credit credit(int money, int pay);

// Gold wings to end a job now: one per started 300 s of the remaining time, at least one.
int quickEndCost(int remaining);

// Where a tap's sweat drop appears for the job's level: offsets from the job picture's centre in
// drop widths and heights, and whether it is flipped.
struct DropPlace {
    bool mirrored;
    float x;
    float y;
};
DropPlace dropPlace(int jobLevel);

}  // namespace WorkRules
