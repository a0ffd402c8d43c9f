/*
 * Holds the game's rules and draws apart from the screen: hand values, special hands, whose turn
 * it is, pay-outs and card drawing. Nothing is remembered between calls: the caller passes the
 * random source, the Dealt set of cards already out and the state of the deal. The turn functions
 * test for a special hand before they look at the value, because a special hand can have a low
 * one. Draws are not uniform, as a candidate card may be forced or thrown back depending on the
 * lesson, item, floor or length of the run.
 */
#include "kabu/KabuRules.h"

#include <algorithm>

#include "data/Util.h"
#include "engine/base/Log.h"

namespace KabuRules {

namespace {

// Order does not matter but the size does: a third card ends a two-card special hand.
bool pairOf(const Cards& cards, int a, int b) {
    return cards.size() == 2 && ((cards[0] == a && cards[1] == b) || (cards[0] == b && cards[1] == a));
}

}  // namespace

// Keeps the last digit of the sum. One subtraction per card is enough while cards run from 1 to
// 10, since 9 + 10 = 19 still drops to 9. So 7 and 8 give 5, two tens give 0, and an empty hand
// gives 0.
int value(const Cards& cards) {
    int sum = 0;
    for (int n : cards) {
        sum += n;
        if (sum >= 10) sum -= 10;
    }
    return sum;
}

bool isShippin(const Cards& cards) { return pairOf(cards, 1, 4); }
bool isKuppin(const Cards& cards) { return pairOf(cards, 1, 9); }
bool isToppin(const Cards& cards) { return pairOf(cards, 1, 10); }

bool isArashi(const Cards& cards) {
    return cards.size() == 3 && cards[0] == cards[1] && cards[1] == cards[2];
}

bool isHifumi(const Cards& cards) {
    if (cards.size() != 3) return false;
    Cards sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    return sorted == Cards{1, 2, 3};
}

// No hand passes two of these tests, as the pairs differ and the others need three cards, so the
// order of the checks does not affect the answer.
Special specialOf(const Cards& cards) {
    if (isShippin(cards)) return Special::Shippin;
    if (isKuppin(cards)) return Special::Kuppin;
    if (isArashi(cards)) return Special::Arashi;
    if (isToppin(cards)) return Special::Toppin;
    if (isHifumi(cards)) return Special::Hifumi;
    return Special::None;
}

int nameText(Special special) {
    switch (special) {
        case Special::Shippin: return 38;
        case Special::Kuppin: return 39;
        case Special::Arashi: return 40;
        case Special::Toppin: return 44;
        case Special::Hifumi: return 45;
        case Special::None: break;
    }
    return 0;
}

std::string cutInPicture(Special special) {
    switch (special) {
        case Special::Shippin: return "cutin_shippin.png";
        case Special::Kuppin: return "cutin_kuppin.png";
        case Special::Arashi: return "cutin_arashi.png";
        case Special::Toppin: return "cutin_toppin.png";
        case Special::Hifumi: return "cutin_hifumi.png";
        case Special::None: break;
    }
    return "";
}

// At a stake of 500 an ordinary win is 1000, Arashi 2000 and the other special hands 1500.
int winAmount(Special special, int bet) {
    switch (special) {
        case Special::None: return 2 * bet;
        case Special::Arashi: return 4 * bet;
        default: return 3 * bet;
    }
}

ChosenTurn chosenTurn(const Cards& line) {
    if (specialOf(line) != Special::None) return ChosenTurn::WinsAtOnce;
    return line.size() >= 3 ? ChosenTurn::Complete : ChosenTurn::Waits;
}

// Draws a third card up to 6 and stands from 7: 4 and 2 draw, 4 and 3 stand. The special test
// comes first, or 1 and 4, worth 5, would draw and lose its rank.
OtherTurn otherTurn(const Cards& line) {
    if (specialOf(line) != Special::None) return OtherTurn::Special;
    if (line.size() >= 3) return OtherTurn::Stands;
    return value(line) <= 6 ? OtherTurn::Draws : OtherTurn::Stands;
}

DealerTurn dealerTurn(const Cards& dealer, int playerValue) {
    if (specialOf(dealer) != Special::None) return DealerTurn::DealerSpecial;
    const int own = value(dealer);
    if (dealer.size() == 2) {
        if (own <= 6) return DealerTurn::Draws;
        // The exception to standing on 7 or more: a losing pair takes a third card. Just 4-4 and
        // 9-9 are worth that much, both 8, so it applies when the player has 9.
        if (playerValue > own && dealer[0] == dealer[1]) return DealerTurn::Draws;
    }
    // The comparison is strict, so equal values go to the dealer.
    return playerValue > own ? DealerTurn::PlayerWins : DealerTurn::DealerWins;
}

std::array<int, 2> stakes(int floor) {
    switch (floor) {
        case 2: return {5000, 10000};
        case 3: return {50000, 100000};
        default: return {500, 1000};
    }
}

int floorNameText(int floor) {
    switch (floor) {
        case 2: return 29;
        case 3: return 30;
        default: return 28;
    }
}

// Shortens just exact multiples: 30000 becomes 3 with the unit, 25000 is written in full, and 0
// counts as a multiple and becomes 0 with the unit.
std::string amountText(int amount, const std::string& unit) {
    if (amount % 10000 == 0) return Util::formatText("%s%s", {Util::formatNumber(amount / 10000), unit});
    return Util::formatNumber(amount);
}

// The division drops any remainder. The amounts in stakes() lose nothing by it, being either below
// 10000 or a multiple of it.
std::string stakeText(int bet, const std::string& unit) {
    if (bet / 10000 < 1) return Util::formatText("%s", {Util::formatNumber(bet)});
    return Util::formatText("%d%s", {bet / 10000, unit});
}

// Suits run from 1 to 4 and numbers from 1 to 10. Anything outside reads as not dealt, and mark
// ignores it, so the array is not indexed out of range.
bool Dealt::has(int suit, int number) const {
    if (suit < 1 || suit > 4 || number < 1 || number > 10) return false;
    return marks_[suit][number];
}

bool Dealt::hasNumber(int number) const {
    for (int suit = 1; suit <= 4; ++suit)
        if (has(suit, number)) return true;
    return false;
}

void Dealt::mark(int suit, int number) {
    if (suit < 1 || suit > 4 || number < 1 || number > 10) return;
    marks_[suit][number] = true;
}

// Says whether the dealer's third card is thrown back. The sum is the value of the first two plus
// the new number with no ten taken off, so 5 and a 6 count as 11. On floor 1 a sum above 7 is
// redrawn up to three times, on floor 3 a sum of 7 or less up to twice, and on floor 2 nothing is.
// A boss match ignores the floor.
bool redrawsDealer(int floor, bool bossMatch, int redrawsSoFar, int sum) {
    if (bossMatch) return redrawsSoFar == 0 && sum > 7;
    if (floor == 1) return redrawsSoFar <= 2 && sum > 7;
    if (floor == 3) return redrawsSoFar <= 1 && sum <= 7;
    return false;
}

// The counterpart for the line the player chose, with the same unreduced sum. It throws back low
// sums, up to twice in a boss match and four times on floor 1.
bool redrawsChosen(int floor, bool bossMatch, int redrawsSoFar, int sum) {
    if (bossMatch) return redrawsSoFar <= 1 && sum <= 6;
    return floor == 1 && redrawsSoFar <= 3 && sum <= 7;
}

// Draws until a card passes every check. A pass picks number and suit, lets the lesson or item
// replace the number, and then rejects a card already out or one the redraw rules refuse. Refused
// cards are not marked, so they can still come up later.
Card draw(const DrawState& state, Dealt& dealt, const Rand& rand) {
    static const Cards kNone;
    const Cards& cards = state.cards ? *state.cards : kNone;
    const bool lessonFour = state.lessonDeal && state.hand == kLine1 && cards.size() == 1;
    int tries = 0;
    int redraws = 0;
    for (;;) {
        ++tries;
        int number = rand(1, 10);
        const int suit = rand(1, 4);
        if (state.tutorial37Seen && !state.tutorial43Seen && state.hand == kLine1 && state.line1CardCount == 1)
            number = 1;
        if (state.tutorial43Seen && state.gameState == 1) {
            if (state.item == 301 && !dealt.hasNumber(4) && !dealt.hasNumber(9)) {
                const int forced = rand(1, 2) == 1 ? 4 : 9;
                if (state.hand == kLine2 || rand(1, 2) == 1) number = forced;
            } else if (state.item == 302 && !dealt.hasNumber(1)) {
                if (state.hand == kLine2 || rand(1, 2) == 1) number = 1;
            }
        }
        // Comes after the other replacements so that the lesson's 4 overrides them.
        if (lessonFour) number = 4;
        if (dealt.has(suit, number)) {
            // With a forced number just four suits remain, and they may all be out. After enough
            // tries the repeated card is accepted, which keeps the loop from running forever.
            if (tries > kTriesBeforeRepeat) {
                engine::log("count over 40");
                return {number, suit, lessonFour};
            }
            continue;
        }
        const int sum = value(cards) + number;
        if (state.hand == kDealer && cards.size() == 2 &&
            redrawsDealer(state.floor, state.bossMatch, redraws, sum)) {
            ++redraws;
            if (!state.bossMatch && state.floor == 1)
                engine::log("bust! retry %d", redraws);
            else
                engine::log("bust! retry");
            continue;
        }
        if (state.hand != kDealer && state.hand == state.chosenLine &&
            redrawsChosen(state.floor, state.bossMatch, redraws, sum)) {
            ++redraws;
            engine::log("user -- retry");
            continue;
        }
        dealt.mark(suit, number);
        return {number, suit, lessonFour};
    }
}

Card drawOpened(Dealt& dealt, const Rand& rand) {
    // The same limit on repeats as in draw, but without lesson, item or floor rules.
    for (int tries = 1;; ++tries) {
        const int number = rand(1, 10);
        const int suit = rand(1, 4);
        if (!dealt.has(suit, number)) {
            dealt.mark(suit, number);
            return {number, suit, false};
        }
        if (tries > kOpenTriesBeforeRepeat) {
            engine::log("count over 48");
            return {number, suit, false};
        }
    }
}

namespace {

struct TiltRow {
    int floor;
    int countAbove;
    int redrawsAtMost;
};
constexpr TiltRow kTilt[] = {
    {3, 11, 9}, {3, 9, 6}, {3, 7, 4}, {3, 4, 3}, {3, 2, 2},
    {2, 11, 9}, {2, 9, 7}, {2, 7, 4}, {2, 4, 2},
    {1, 11, 5}, {1, 9, 3}, {1, 7, 1},
};

}  // namespace

// Tells whether a right number is thrown back. Any matching row is enough, so the most generous
// one decides: game 8 on floor 3 matches the limits 4, 3 and 2, and up to five right numbers are
// discarded, counting from 0. Floor 1 has no effect before game 8, floor 2 before game 5 and floor
// 3 before game 3.
bool redrawsRightGuess(int floor, int count, int redrawsSoFar) {
    for (const TiltRow& row : kTilt)
        if (row.floor == floor && count > row.countAbove && redrawsSoFar <= row.redrawsAtMost) return true;
    return false;
}

Card drawDoubleUpBase(int floor, bool noLose, const Rand& rand) {
    Card card;
    // A game that cannot be lost needs a number on both sides of the base. With a base of 10 and a
    // high guess no number would be right, and drawDoubleUpNumber would loop forever.
    card.number = noLose ? rand(2, 9) : rand(1, 10);
    card.suit = rand(1, 4);
    if (floor == 3 && rand(1, 3) == 1) card.number = noLose ? rand(6, 9) : rand(6, 10);
    return card;
}

bool isRightGuess(int base, bool high, int number) { return high ? number > base : number < base; }

// Equal numbers are skipped, right ones may be thrown back by the table above, and wrong ones are
// skipped if the game cannot be lost. In game 10 on floor 1 the first four right numbers are
// discarded, but a wrong number ends the draw at once. The count of discarded ones is written to
// redraws if the caller passes it.
int drawDoubleUpNumber(int base, bool high, bool noLose, int floor, int count, const Rand& rand, int* redraws) {
    int tilted = 0;
    for (;;) {
        const int number = rand(1, 10);
        if (number == base) continue;
        if (isRightGuess(base, high, number)) {
            if (redrawsRightGuess(floor, count, tilted)) {
                engine::log("try count %d over! %d", count, tilted);
                ++tilted;
                continue;
            }
        } else if (noLose) {
            continue;
        }
        if (redraws) *redraws = tilted;
        return number;
    }
}

// Games 5, 10, 15 and 20 show pictures 1 to 4, and later multiples of five stay at 4. Other games
// give an empty string, which the caller takes as no cut-in.
std::string doubleUpCutIn(int count) {
    if (count < 5 || count % 5 != 0) return "";
    const int picture = count >= 20 ? 4 : count / 5;
    return Util::formatText("hl_cutin%d.png", {picture});
}

}  // namespace KabuRules
