#pragma once
#include <string>
#include <vector>

// The arithmetic of part-time work, apart from the screen that shows it: what a job pays, what
// ending it early costs, where the sweat drop goes, and which letters of the offer are blue.
namespace WorkRules {

// The job of a level pays an eighth of that level's weekly instalment, rounded down to 100s.
int payForLevel(int level);

// Money after crediting pay, capped at the save data's limit, and the amount actually credited
// (0 when the money already stands at the limit).
struct Credit {
    int money;
    int credited;
};
Credit credit(int money, int pay);

// Gold wings to end a job now: one per started 300 s of the remaining time, at least one.
int quickEndCost(int remaining);

// The letters (character indices) strictly between the last "[" and the last "]" of the
// characters; empty when either is missing or the "]" comes first.
struct Span {
    int first = 0;  // first coloured index
    int last = -1;  // last coloured index; last < first: nothing
};
Span bracketSpan(const std::vector<std::string>& characters);

// Where a tap's sweat drop appears for the job's level: offsets from the job picture's centre in
// drop widths and heights, and whether it is flipped.
struct DropPlace {
    bool mirrored;
    float x;
    float y;
};
DropPlace dropPlace(int jobLevel);

}  // namespace WorkRules
