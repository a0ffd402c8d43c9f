// The kabu table's rules over every hand: values and special hands against a table written out
// here, the dealer's and the other line's play, the amounts won and their texts, the redraw
// bounds and the card draw's forcing and no-repeat rule on scripted draws.
#include <deque>
#include <map>

#include "EngineTest.h"
#include "kabu/KabuRules.h"

using namespace KabuRules;

namespace {

// The special hands as the table writes them: sorted cards to the hand.
const std::map<Cards, Special> kSpecials = {
    {{1, 4}, Special::Shippin}, {{1, 9}, Special::Kuppin}, {{1, 10}, Special::Toppin}, {{1, 2, 3}, Special::Hifumi},
    {{1, 1, 1}, Special::Arashi}, {{2, 2, 2}, Special::Arashi}, {{3, 3, 3}, Special::Arashi},
    {{4, 4, 4}, Special::Arashi}, {{5, 5, 5}, Special::Arashi}, {{6, 6, 6}, Special::Arashi},
    {{7, 7, 7}, Special::Arashi}, {{8, 8, 8}, Special::Arashi}, {{9, 9, 9}, Special::Arashi},
    {{10, 10, 10}, Special::Arashi},
};

// Takes a copy because it sorts: the keys of kSpecials are in ascending order, so {4, 1} is looked
// up as {1, 4}. The whole hand must match, which is why {1, 4, 10} is no special hand.
Special expectedSpecial(Cards cards) {
    std::sort(cards.begin(), cards.end());
    auto it = kSpecials.find(cards);
    return it == kSpecials.end() ? Special::None : it->second;
}

// A 10 adds nothing to the last digit: 7 + 8 = 15 gives 5, and 10 + 10 gives 0.
int expectedValue(const Cards& cards) {
    int sum = 0;
    for (int n : cards) sum += n;
    return sum % 10;
}

// Lists hands in every order, 100 of two cards or 1000 of three, so {1, 4} and {4, 1} both occur
// and a rule that depends on the order of the cards shows up. A size other than 2 gives three
// cards.
std::vector<Cards> allHands(int size) {
    std::vector<Cards> hands;
    for (int a = 1; a <= 10; ++a)
        for (int b = 1; b <= 10; ++b) {
            if (size == 2) {
                hands.push_back({a, b});
                continue;
            }
            for (int c = 1; c <= 10; ++c) hands.push_back({a, b, c});
        }
    return hands;
}

// Draws answered from a list, failing on a draw outside its range or past the end.
class Script {
public:
    explicit Script(std::vector<int> values) : values_(values.begin(), values.end()) {}
    // The returned function holds a pointer to this Script and takes from its list, so the Script
    // must outlive it; a temporary Script would leave it dangling.
    Rand rand() {
        return [this](int lo, int hi) {
            // Taking the front of an empty deque is undefined, so the overrun is recorded as a
            // failure and the lowest allowed value is returned to let the code under test go on.
            if (values_.empty()) {
                ADD_FAILURE() << "draw past the script";
                return lo;
            }
            const int v = values_.front();
            values_.pop_front();
            // A value outside the range is reported but still returned, so the failure names the
            // scripted number and the range asked for.
            EXPECT_TRUE(v >= lo && v <= hi) << v << " outside " << lo << ".." << hi;
            return v;
        };
    }
    // Zero left, together with the failure on drawing past the end, pins the exact number of draws
    // made.
    size_t left() const { return values_.size(); }

private:
    std::deque<int> values_;
};

}  // namespace

class KabuRulesTest : public EngineTest {};

TEST_F(KabuRulesTest, EveryTwoAndThreeCardHand) {
    for (int size : {2, 3}) {
        for (const Cards& hand : allHands(size)) {
            const Special special = expectedSpecial(hand);
            SCOPED_TRACE(::testing::PrintToString(hand));
            EXPECT_EQ(value(hand), expectedValue(hand));
            EXPECT_EQ(specialOf(hand), special);
            EXPECT_EQ(isShippin(hand), special == Special::Shippin);
            EXPECT_EQ(isKuppin(hand), special == Special::Kuppin);
            EXPECT_EQ(isToppin(hand), special == Special::Toppin);
            EXPECT_EQ(isArashi(hand), special == Special::Arashi);
            EXPECT_EQ(isHifumi(hand), special == Special::Hifumi);
        }
    }
    // The special hands need their exact card count.
    EXPECT_FALSE(isShippin({1, 4, 10}));
    EXPECT_FALSE(isArashi({5, 5}));
    EXPECT_FALSE(isHifumi({1, 2}));
    EXPECT_EQ(value({7, 8}), 5);
    EXPECT_EQ(value({10, 10}), 0);
    EXPECT_EQ(value({3, 4, 9}), 6);

    const std::vector<std::pair<Special, int>> names = {{Special::Shippin, 38}, {Special::Kuppin, 39},
                                                        {Special::Arashi, 40},  {Special::Toppin, 44},
                                                        {Special::Hifumi, 45},  {Special::None, 0}};
    for (const auto& [special, text] : names) EXPECT_EQ(nameText(special), text);
    EXPECT_EQ(cutInPicture(Special::Hifumi), "cutin_hifumi.png");
}

TEST_F(KabuRulesTest, DealerAgainstEveryChosenValue) {
    for (int size : {2, 3}) {
        for (const Cards& dealer : allHands(size)) {
            const int own = expectedValue(dealer);
            for (int player = 0; player <= 9; ++player) {
                // The expectation is built from the weakest rule up, each later line overriding
                // the earlier ones. A tie goes to the dealer: 8 against 8 is DealerWins.
                DealerTurn expected = player > own ? DealerTurn::PlayerWins : DealerTurn::DealerWins;
                // With two cards the dealer draws on 6 or less, and also on a pair that is behind:
                // {4, 4} is worth 8, so it draws against 9 but wins against 8. With three cards no
                // further draw is possible.
                if (size == 2 && (own <= 6 || (dealer[0] == dealer[1] && player > own))) expected = DealerTurn::Draws;
                // Comes last because a special hand beats the drawing rule: {1, 4} is worth 5 and
                // would otherwise draw.
                if (expectedSpecial(dealer) != Special::None) expected = DealerTurn::DealerSpecial;
                EXPECT_EQ(dealerTurn(dealer, player), expected) << ::testing::PrintToString(dealer) << " vs " << player;
            }
        }
    }
}

TEST_F(KabuRulesTest, TheLinesAfterEachCard) {
    for (const Cards& line : allHands(2)) {
        const bool special = expectedSpecial(line) != Special::None;
        const OtherTurn other = special ? OtherTurn::Special
                                        : (expectedValue(line) <= 6 ? OtherTurn::Draws : OtherTurn::Stands);
        EXPECT_EQ(otherTurn(line), other) << ::testing::PrintToString(line);
        // Unlike the other line, the chosen line never draws by itself: any two cards that are not
        // special wait, whatever their value.
        EXPECT_EQ(chosenTurn(line), special ? ChosenTurn::WinsAtOnce : ChosenTurn::Waits);
    }
    EXPECT_EQ(otherTurn({5, 1, 1}), OtherTurn::Stands);
    EXPECT_EQ(chosenTurn({5, 1, 1}), ChosenTurn::Complete);
    EXPECT_EQ(chosenTurn({2, 2, 2}), ChosenTurn::WinsAtOnce);
}

TEST_F(KabuRulesTest, EveryPayoutOfEveryStakeWithItsText) {
    struct Row {
        int stake;
        std::string plain, three, four;  // 2x, 3x, 4x as shown
    };
    // Only whole multiples of 10,000 are written with the unit: a stake of 5000 pays 10,000 as
    // "1man" and 20,000 as "2man", but 15,000 stays in digits.
    const std::vector<Row> rows = {
        {500, "1,000", "1,500", "2,000"},     {1000, "2,000", "3,000", "4,000"}, {5000, "1man", "15,000", "2man"},
        {10000, "2man", "3man", "4man"},      {50000, "10man", "15man", "20man"},
        {100000, "20man", "30man", "40man"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(amountText(winAmount(Special::None, r.stake), "man"), r.plain) << r.stake;
        for (Special s : {Special::Shippin, Special::Kuppin, Special::Toppin, Special::Hifumi})
            EXPECT_EQ(amountText(winAmount(s, r.stake), "man"), r.three) << r.stake;
        EXPECT_EQ(amountText(winAmount(Special::Arashi, r.stake), "man"), r.four) << r.stake;
    }
    EXPECT_EQ(amountText(2500, "man"), "2,500");
    EXPECT_EQ(amountText(150000, "man"), "15man");
    EXPECT_EQ(stakeText(5000, "man"), "5,000");
    EXPECT_EQ(stakeText(10000, "man"), "1man");
    EXPECT_EQ(stakeText(500, "man"), "500");
    EXPECT_EQ(stakes(1), (std::array<int, 2>{500, 1000}));
    EXPECT_EQ(stakes(2), (std::array<int, 2>{5000, 10000}));
    EXPECT_EQ(stakes(3), (std::array<int, 2>{50000, 100000}));
    EXPECT_EQ(floorNameText(3), 30);
    // A floor number beyond the three that have stakes still gets a name text.
    EXPECT_EQ(floorNameText(7), 28);
}

TEST_F(KabuRulesTest, RedrawBoundsByFloorHandAndSum) {
    struct Row {
        int floor;
        bool boss;
        bool dealer;
        int sum;
        int redraws;  // how many times in a row such a card is drawn again
    };
    // The dealer on floor 1 redraws on sums above 7, and on floor 3 on low ones. A sum of 15
    // counts as over the bound just as 8 does. The chosen line is redrawn on low sums on floor 1
    // and in the boss match, and not at all on floors 2 and 3.
    const std::vector<Row> rows = {
        {1, false, true, 8, 3},  {1, false, true, 15, 3}, {1, false, true, 7, 0},  {2, false, true, 8, 0},
        {2, false, true, 3, 0},  {3, false, true, 7, 2},  {3, false, true, 6, 2},  {3, false, true, 8, 0},
        {4, true, true, 8, 1},   {4, true, true, 7, 0},   {1, false, false, 7, 4}, {1, false, false, 2, 4},
        {1, false, false, 8, 0}, {2, false, false, 5, 0}, {3, false, false, 5, 0}, {4, true, false, 6, 2},
        {4, true, false, 7, 0},
    };
    for (const Row& r : rows) {
        int n = 0;
        // The running count n is passed as the redraws already made, so the loop stops at the
        // first refusal: a row with 3 is accepted for n = 0, 1 and 2 and refused at 3. The limit
        // of 20 ends the loop should a rule never refuse.
        while (n < 20 && (r.dealer ? redrawsDealer(r.floor, r.boss, n, r.sum) : redrawsChosen(r.floor, r.boss, n, r.sum)))
            ++n;
        EXPECT_EQ(n, r.redraws) << "floor " << r.floor << (r.dealer ? " dealer" : " chosen") << " sum " << r.sum;
    }
}

TEST_F(KabuRulesTest, NoRepeatWithinADealUntilTheFortyFirstTry) {
    Dealt dealt;
    // Marks take the suit first and then the number, while the scripts below give the number first
    // and then the suit.
    dealt.mark(2, 7);
    DrawState state;
    state.hand = kLine2;
    state.floor = 2;
    // The first pair is the 7 of suit 2 that is already dealt, so it is thrown away and the second
    // pair, the 7 of suit 3, is taken.
    Script script({7, 2, 7, 3});
    Card card = draw(state, dealt, script.rand());
    EXPECT_EQ(card.number, 7);
    EXPECT_EQ(card.suit, 3);
    EXPECT_TRUE(dealt.has(3, 7));

    // Every try a dealt card: the 41st is taken anyway, with its log line.
    std::vector<int> same;
    // Each try uses two draws, a number and a suit, so 41 tries need 82 values; the empty script
    // afterwards shows that the 41st try was the one taken.
    for (int i = 0; i < 41; ++i) same.insert(same.end(), {7, 2});
    Script repeat(same);
    card = draw(state, dealt, repeat.rand());
    EXPECT_EQ(repeat.left(), 0u);
    EXPECT_EQ(card.number, 7);
    EXPECT_EQ(card.suit, 2);
    EXPECT_EQ(countLog("count over 40"), 1u);

    // The opened dealer card takes a repeat from the 49th try.
    std::vector<int> opened;
    // The 7 of suit 3 was marked by the first draw of this test, so the same Dealt has to be
    // carried through to here for these to be repeats.
    for (int i = 0; i < 49; ++i) opened.insert(opened.end(), {7, 3});
    Script open(opened);
    card = drawOpened(dealt, open.rand());
    EXPECT_EQ(open.left(), 0u);
    EXPECT_TRUE(hasLog("count over 48"));
}

TEST_F(KabuRulesTest, RedrawsCountTheHandsValueAndLeaveRejectsUnmarked) {
    Dealt dealt;
    // Dealer 7 + 8 (value 5) drawing a 2 on floor 1: 5 + 2 = 7 is no bust, taken.
    Cards dealer = {7, 8};
    DrawState state;
    state.hand = kDealer;
    // The state only points at the hand, so assigning new cards to dealer further down changes
    // what the next draw sees.
    state.cards = &dealer;
    state.floor = 1;
    Script two({2, 1});
    EXPECT_EQ(draw(state, dealt, two.rand()).number, 2);
    EXPECT_TRUE(logs().empty() || !hasLogContaining("bust"));

    // Dealer 2 + 3 on floor 1: three cards above 7 come back, the fourth is taken.
    Dealt fresh;
    dealer = {2, 3};
    // On a hand worth 5, the 5, 6 and 7 make 10, 11 and 12 and are sent back. The 8 makes 13,
    // which is also too high, but the three redraws of floor 1 are used up.
    Script busts({5, 1, 6, 1, 7, 1, 8, 1});
    EXPECT_EQ(draw(state, fresh, busts.rand()).number, 8);
    EXPECT_TRUE(hasLog("bust! retry 1"));
    EXPECT_TRUE(hasLog("bust! retry 3"));
    // A rejected card must stay unmarked, or it would be lost to the rest of the deal without ever
    // having been shown.
    for (int n : {5, 6, 7}) EXPECT_FALSE(fresh.has(1, n)) << n;
    EXPECT_TRUE(fresh.has(1, 8));

    // The chosen line in the boss match holding a 10: a 1 to 6 is drawn again twice.
    Dealt boss;
    Cards line = {10};
    DrawState chosen;
    chosen.hand = kLine1;
    chosen.cards = &line;
    chosen.chosenLine = kLine1;
    chosen.floor = 4;
    chosen.bossMatch = true;
    chosen.gameState = 3;
    // The 10 counts as 0, so the sum is the drawn number itself. The 3 and the 4 are sent back;
    // the 5 is just as low but comes after the two redraws allowed.
    Script low({3, 1, 4, 1, 5, 1});
    EXPECT_EQ(draw(chosen, boss, low.rand()).number, 5);
    EXPECT_EQ(countLog("user -- retry"), 2u);
    // The line not chosen is never redrawn.
    chosen.chosenLine = kLine2;
    Script other({2, 2});
    EXPECT_EQ(draw(chosen, boss, other.rand()).number, 2);
}

TEST_F(KabuRulesTest, TheLessonAndTheItemsForceNumbers) {
    Cards empty;
    Cards one = {1};
    DrawState state;
    state.cards = &empty;
    state.floor = 2;

    // The lesson's deal: line 1's first card is a 1 (the boss match too), its second a 4.
    state.tutorial37Seen = true;
    state.line1CardCount = 1;
    for (bool boss : {false, true}) {
        Dealt dealt;
        state.bossMatch = boss;
        // The script offers a 7, so a 1 can only come from the lesson forcing the number.
        Script s({7, 2});
        EXPECT_EQ(draw(state, dealt, s.rand()).number, 1);
    }
    state.bossMatch = false;
    state.cards = &one;
    state.line1CardCount = 2;
    state.lessonDeal = true;
    state.tutorial43Seen = true;
    state.gameState = 3;
    {
        Dealt dealt;
        dealt.mark(2, 4);
        // The first pair becomes the 4 of suit 2, which is already dealt, so a new number and suit
        // are drawn: the 9 is forced to 4 again and its suit 3 is free.
        Script s({7, 2, 9, 3});
        const Card card = draw(state, dealt, s.rand());
        EXPECT_EQ(card.number, 4);
        EXPECT_EQ(card.suit, 3);
        EXPECT_TRUE(card.lessonFour);
    }

    // Items on the opening cards, after tutorial 43: number, suit, then the items' draws.
    state.lessonDeal = false;
    state.cards = &empty;
    state.gameState = 1;
    struct Row {
        int item;
        int hand;
        std::vector<int> draws;
        int number;
    };
    const std::vector<Row> rows = {
        {301, kLine1, {7, 2, 1, 1}, 4}, {301, kLine1, {7, 2, 2, 1}, 9}, {301, kLine1, {7, 2, 1, 2}, 7},
        {301, kLine2, {7, 2, 2}, 9},    {302, kLine1, {7, 2, 1}, 1},    {302, kLine1, {7, 2, 2}, 7},
        {302, kLine2, {7, 2}, 1},       {303, kLine2, {7, 2}, 7},
    };
    for (const Row& r : rows) {
        // A new Dealt for each row, since the forced card of one row would otherwise switch the
        // item off in the next.
        Dealt dealt;
        state.item = r.item;
        state.hand = r.hand;
        Script s(r.draws);
        EXPECT_EQ(draw(state, dealt, s.rand()).number, r.number) << r.item << " hand " << r.hand;
        EXPECT_EQ(s.left(), 0u);
    }
    // Once a 4 or a 9 (item 301) or a 1 (item 302) is dealt, nothing is forced.
    Dealt dealt;
    dealt.mark(3, 9);
    dealt.mark(3, 1);
    state.hand = kLine2;
    for (int item : {301, 302}) {
        state.item = item;
        Script s({7, 2});
        EXPECT_EQ(draw(state, dealt, s.rand()).number, 7);
        // The draw marked the 7 of suit 2, which the next item's script offers again; without a
        // new Dealt it would be refused as a repeat.
        dealt = Dealt();
        dealt.mark(3, 9);
        dealt.mark(3, 1);
    }
    // Past the opening cards the items force nothing.
    state.gameState = 3;
    state.item = 302;
    Script late({7, 4});
    EXPECT_EQ(draw(state, dealt, late.rand()).number, 7);
}

// The double-up's tilt: with only right cards on offer, each floor and place in the run gets the
// most redraws of its band before a right card is taken (none where the game is fair).
TEST_F(KabuRulesTest, TheDoubleUpTiltRedrawsRightCardsByFloorAndRun) {
    // Redraws in all, for counts 1 to 13.
    const std::map<int, std::vector<int>> bands = {
        {1, {0, 0, 0, 0, 0, 0, 0, 2, 2, 4, 4, 6, 6}},
        {2, {0, 0, 0, 0, 3, 3, 3, 5, 5, 8, 8, 10, 10}},
        {3, {0, 0, 3, 3, 4, 4, 4, 5, 5, 7, 7, 10, 10}},
    };
    for (const auto& [floor, redrawsByCount] : bands) {
        for (int count = 1; count <= 13; ++count) {
            SCOPED_TRACE(::testing::Message() << "floor " << floor << " count " << count);
            int offered = 0;
            int redraws = -1;
            // Base 5 guessed high with an 8 on every draw: each card offered is right, so only the
            // redraw limit can end the loop.
            const int number = drawDoubleUpNumber(5, true, false, floor, count,
                                                  [&offered](int lo, int hi) {
                                                      // The range covers all ten numbers, the base
                                                      // included; the base is turned away after the draw
                                                      // and not by narrowing the range.
                                                      EXPECT_EQ(lo, 1);
                                                      EXPECT_EQ(hi, 10);
                                                      ++offered;
                                                      return 8;
                                                  },
                                                  &redraws);
            EXPECT_EQ(number, 8);
            EXPECT_EQ(redraws, redrawsByCount[static_cast<size_t>(count - 1)]);
            // Every offer but the last was redrawn: on floor 3 at count 3 that is 3 redraws and 4
            // offers.
            EXPECT_EQ(offered, redraws + 1);
        }
    }
}

TEST_F(KabuRulesTest, TheDoubleUpCardIsNeverTheBaseAndAWrongCardIsTakenAtOnce) {
    struct Row {
        const char* name;
        int base;
        bool high;
        int floor;
        int count;
        std::vector<int> draws;
        int number;
        int redraws;
    };
    // In the third row both 5s are skipped without counting, three 8s use up the redraws and the
    // fourth 8 is taken. In the fourth row the guess is low, so the 2 is right and redrawn once,
    // while the 9 is wrong and taken although redraws remain.
    const std::vector<Row> rows = {
        {"wrong at once, deep in a run", 5, true, 3, 13, {3}, 3, 0},
        {"the base number is drawn again, uncounted", 5, true, 1, 1, {5, 5, 8}, 8, 0},
        {"base numbers between tilted redraws", 5, true, 3, 3, {5, 8, 5, 8, 8, 8}, 8, 3},
        {"a wrong card ends the tilt", 5, false, 3, 3, {2, 9}, 9, 1},
        {"a 1 and low: nothing can be right", 1, false, 3, 13, {1, 6}, 6, 0},
        {"a 10 and high: nothing can be right", 10, true, 1, 1, {10, 4}, 4, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Script s(r.draws);
        // Starts at -1 so that a count of 0 can only come from the function writing it.
        int redraws = -1;
        const int number = drawDoubleUpNumber(r.base, r.high, false, r.floor, r.count, s.rand(), &redraws);
        EXPECT_EQ(number, r.number);
        EXPECT_EQ(redraws, r.redraws);
        EXPECT_EQ(s.left(), 0u);
    }
}

// The first double-up ever: every base it can draw has a right card for either guess, and any
// stream of wrong cards ends on one.
TEST_F(KabuRulesTest, TheNoLoseGameEndsOnARightCard) {
    // Bases 1 and 10 are left out because a 1 guessed low or a 10 guessed high has no right card,
    // and a game that refuses wrong ones would draw forever.
    for (int base = 2; base <= 9; ++base) {
        for (bool high : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "base " << base << (high ? " high" : " low"));
            // Holds every wrong number, then the base, then one right number. For base 5 guessed
            // high that is 1, 2, 3, 4, 5, 6: the first five must be refused and the 6 taken.
            std::vector<int> draws;
            for (int n = 1; n <= 10; ++n)
                if (n != base && !isRightGuess(base, high, n)) draws.push_back(n);
            draws.push_back(base);
            const int right = high ? base + 1 : base - 1;
            draws.push_back(right);
            Script s(draws);
            EXPECT_EQ(drawDoubleUpNumber(base, high, true, 3, 1, s.rand()), right);
            EXPECT_EQ(s.left(), 0u);
        }
    }
}

// The base card: number, suit, and on floor 3 one game in three a high number (6 to 10; 2 to 9
// and 6 to 9 in the no-lose game), each draw from its own range.
TEST_F(KabuRulesTest, TheDoubleUpBaseCardByFloor) {
    using Range = std::pair<int, int>;
    struct Row {
        int floor;
        bool noLose;
        std::vector<int> draws;
        std::vector<Range> ranges;
        int number;
    };
    // On floor 3 the third draw, from 1 to 3, decides about the high number: only a 1 asks for a
    // fourth draw, which replaces the first number. With {2, 4, 1, 10} the 2 becomes a 10. Floors
    // 1 and 2 stop after the suit.
    const std::vector<Row> rows = {
        {1, false, {1, 3}, {{1, 10}, {1, 4}}, 1},
        {2, false, {10, 2}, {{1, 10}, {1, 4}}, 10},
        {3, false, {2, 4, 2}, {{1, 10}, {1, 4}, {1, 3}}, 2},
        {3, false, {2, 4, 1, 10}, {{1, 10}, {1, 4}, {1, 3}, {6, 10}}, 10},
        {1, true, {2, 1}, {{2, 9}, {1, 4}}, 2},
        {3, true, {9, 1, 1, 6}, {{2, 9}, {1, 4}, {1, 3}, {6, 9}}, 6},
        {3, true, {3, 1, 3}, {{2, 9}, {1, 4}, {1, 3}}, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "floor " << r.floor << (r.noLose ? " no-lose" : "") << " "
                                          << ::testing::PrintToString(r.draws));
        Script s(r.draws);
        std::vector<Range> asked;
        const Rand scripted = s.rand();
        // Wraps the script to note each range before passing the draw on, so the order of the
        // draws is checked as well as their results.
        const Card card = drawDoubleUpBase(r.floor, r.noLose, [&](int lo, int hi) {
            asked.push_back({lo, hi});
            return scripted(lo, hi);
        });
        EXPECT_EQ(card.number, r.number);
        // The suit is always the second draw, also when the number is replaced afterwards.
        EXPECT_EQ(card.suit, r.draws[1]);
        EXPECT_EQ(asked, r.ranges);
        EXPECT_EQ(s.left(), 0u);
    }
}

TEST_F(KabuRulesTest, TheRunsCutInsAtEveryFifthGame) {
    // The picture changes at 5, 10, 15 and 20, and the fourth one serves the later fives as well,
    // such as 25 and 40; counts between the fives show none.
    const std::map<int, std::string> pictures = {
        {1, ""}, {4, ""}, {5, "hl_cutin1.png"}, {6, ""}, {10, "hl_cutin2.png"}, {15, "hl_cutin3.png"},
        {20, "hl_cutin4.png"}, {25, "hl_cutin4.png"}, {40, "hl_cutin4.png"}, {41, ""},
    };
    for (const auto& [count, picture] : pictures) EXPECT_EQ(doubleUpCutIn(count), picture) << count;
}
