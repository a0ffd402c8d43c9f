#include <map>
#include <numeric>

#include "CasinoTest.h"

using namespace engine;

namespace {

// An exact fraction.
struct Fraction {
    __int128 num = 0;
    __int128 den = 1;
    Fraction() = default;
    Fraction(__int128 n, __int128 d) : num(n), den(d) { reduce(); }
    void reduce() {
        __int128 a = num < 0 ? -num : num, b = den;
        while (b) {
            const __int128 t = a % b;
            a = b;
            b = t;
        }
        if (a > 1) {
            num /= a;
            den /= a;
        }
    }
    Fraction operator+(const Fraction& o) const { return Fraction(num * o.den + o.num * den, den * o.den); }
    Fraction operator*(const Fraction& o) const { return Fraction(num * o.num, den * o.den); }
    bool operator==(const Fraction& o) const { return num == o.num && den == o.den; }
};

std::ostream& operator<<(std::ostream& out, const Fraction& f) {
    return out << static_cast<long long>(f.num) << "/" << static_cast<long long>(f.den);
}

struct Cut {};

// Every branch of the roll's draws, depth first, each value of R(a, b) weighted 1 / (b - a + 1):
// the exact law of the outcomes, and the weight of the branches cut after maxDraws draws.
struct Law {
    std::map<int, Fraction> outcome;
    Fraction unexplored;
    size_t branches = 0;
};

Law enumerate(const ChouhanScene::RollRules& rules, size_t maxDraws = 1000) {
    Law law;
    std::vector<int> path, mins, maxs;
    for (;;) {
        size_t index = 0;
        Fraction weight(1, 1);
        auto draw = [&](int a, int b) {
            if (index >= maxDraws) throw Cut{};
            if (index == path.size()) {
                path.push_back(a);
                mins.push_back(a);
                maxs.push_back(b);
            }
            weight = weight * Fraction(1, b - a + 1);
            return path[index++];
        };
        try {
            const ChouhanScene::Roll roll = ChouhanScene::rollDice(rules, draw);
            law.outcome[ChouhanScene::outcomeOf(roll.die1, roll.die2)] =
                law.outcome[ChouhanScene::outcomeOf(roll.die1, roll.die2)] + weight;
        } catch (const Cut&) {
            law.unexplored = law.unexplored + weight;
        }
        ++law.branches;
        path.resize(index);
        mins.resize(index);
        maxs.resize(index);
        while (!path.empty() && path.back() == maxs.back()) {
            path.pop_back();
            mins.pop_back();
            maxs.pop_back();
        }
        if (path.empty()) return law;
        ++path.back();
    }
}

Fraction f(long long n, long long d) { return Fraction(n, d); }

}  // namespace

TEST(ChouhanRollLaw, WithoutAnItemChoIsAThirdHanAHalfDoublesASixth) {
    ChouhanScene::RollRules rules;
    rules.select = ChouhanScene::kCho;
    rules.normalFloor = false;
    const Law law = enumerate(rules);
    EXPECT_EQ(law.branches, 216u);
    EXPECT_EQ(law.outcome.at(ChouhanScene::kCho), f(1, 3));
    EXPECT_EQ(law.outcome.at(ChouhanScene::kHan), f(1, 2));
    EXPECT_EQ(law.outcome.at(ChouhanScene::kDoubles), f(1, 6));
}

TEST(ChouhanRollLaw, ItemTwoHundredThreeMakesDoublesFourNinths) {
    ChouhanScene::RollRules rules;
    rules.select = ChouhanScene::kDoubles;
    rules.item = ChouhanScene::kItemDoubles;
    rules.normalFloor = false;
    const Law law = enumerate(rules);
    EXPECT_EQ(law.branches, 1944u);
    EXPECT_EQ(law.outcome.at(ChouhanScene::kDoubles), f(4, 9));
    EXPECT_EQ(law.outcome.at(ChouhanScene::kCho), f(2, 9));
    EXPECT_EQ(law.outcome.at(ChouhanScene::kHan), f(1, 3));
}

// Item 202 hiding cho rolls again, without a limit, whenever cho comes up: to re-roll depth d,
// han is (1/2)(1 + 1/3 + ... + (1/3)^d), doubles a third of that, (1/3)^(d+1) unexplored.
TEST(ChouhanRollLaw, ItemTwoHundredTwoNeverGivesTheHiddenCall) {
    for (int depth = 0; depth <= 2; ++depth) {
        SCOPED_TRACE(depth);
        ChouhanScene::RollRules rules;
        rules.select = ChouhanScene::kHan;
        rules.item = ChouhanScene::kItemHideCall;
        rules.hideSelect = ChouhanScene::kCho;
        rules.normalFloor = false;
        const Law law = enumerate(rules, 3 + 2 * depth);
        Fraction series, third(1, 1);
        for (int k = 0; k <= depth; ++k) {
            series = series + third;
            third = third * f(1, 3);
        }
        EXPECT_EQ(law.outcome.count(ChouhanScene::kCho), 0u);
        EXPECT_EQ(law.outcome.at(ChouhanScene::kHan), f(1, 2) * series);
        EXPECT_EQ(law.outcome.at(ChouhanScene::kDoubles), f(1, 6) * series);
        EXPECT_EQ(law.unexplored, third);
    }
}

TEST(ChouhanRollLaw, DoublesAreNeverCho) {
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(ChouhanScene::outcomeOf(d, d), ChouhanScene::kDoubles);
    EXPECT_EQ(ChouhanScene::outcomeOf(1, 3), ChouhanScene::kCho);
    EXPECT_EQ(ChouhanScene::outcomeOf(2, 5), ChouhanScene::kHan);
}

// The wins a fever owes, by scripted draws: a losing roll rolled again up to ten times in the
// fever's last two games on a normal floor; a won doubles call pays off both.
TEST(ChouhanRollLaw, OwedWinsForceRerollsOnlyLateInTheFeverOnANormalFloor) {
    struct Case {
        const char* name;
        int select, fever, owed;
        bool normal;
        std::vector<int> draws;
        int passes, owedAfter, die1, die2;
    };
    std::vector<int> elevenLosses = {1, 1, 2};
    for (int i = 0; i < 10; ++i) elevenLosses.insert(elevenLosses.end(), {1, 2});
    const Case cases[] = {
        {"ten re-rolls, the eleventh kept", ChouhanScene::kCho, 2, 2, true, elevenLosses, 11, 2, 1, 2},
        {"a win on the third roll", ChouhanScene::kCho, 1, 2, true, {1, 1, 2, 3, 4, 2, 4}, 3, 1, 2, 4},
        {"a doubles win takes both", ChouhanScene::kDoubles, 1, 2, true, {3, 1, 3}, 1, 0, 3, 3},
        {"no forcing above fever 2", ChouhanScene::kCho, 3, 2, true, {1, 1, 2}, 1, 2, 1, 2},
        {"no forcing on the boss floor", ChouhanScene::kCho, 1, 2, false, {1, 1, 2}, 1, 2, 1, 2},
        {"owed wins left after the fever", ChouhanScene::kHan, 0, 1, true, {2, 1, 2, 5, 6}, 2, 0, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChouhanScene::RollRules rules;
        rules.select = c.select;
        rules.feverCount = c.fever;
        rules.owedWins = c.owed;
        rules.normalFloor = c.normal;
        size_t next = 0;
        const ChouhanScene::Roll roll = ChouhanScene::rollDice(rules, [&](int a, int b) {
            EXPECT_LT(next, c.draws.size());
            const int v = next < c.draws.size() ? c.draws[next++] : a;
            EXPECT_TRUE(v >= a && v <= b);
            return v;
        });
        EXPECT_EQ(next, c.draws.size());
        EXPECT_EQ(roll.passes, c.passes);
        EXPECT_EQ(roll.owedWins, c.owedAfter);
        EXPECT_EQ(roll.die1, c.die1);
        EXPECT_EQ(roll.die2, c.die2);
    }
}

TEST(ChouhanRollLaw, PayoutByCodeAndFever) {
    EXPECT_EQ(ChouhanScene::payoutOf(ChouhanScene::kWon, 100, false), 300);
    EXPECT_EQ(ChouhanScene::payoutOf(ChouhanScene::kWonDoubles, 100, false), 600);
    EXPECT_EQ(ChouhanScene::payoutOf(ChouhanScene::kWon, 100, true), 400);
    EXPECT_EQ(ChouhanScene::payoutOf(ChouhanScene::kWonDoubles, 100, true), 800);
    EXPECT_EQ(ChouhanScene::payoutOf(ChouhanScene::kLost, 100, true), 0);
}

// Deals played through the reveal: the popup's headline, the money and the fever count that
// falls at the popup.
TEST_F(ChouhanTest, ResultPopupPaysByCodeAndFeverAndShowsTheAmount) {
    struct Case {
        int call, die1, die2, fever;
        int paid;
        const char* headline;
    };
    const Case cases[] = {
        {ChouhanScene::kCho, 2, 4, 0, 300, "You won 300"},  {ChouhanScene::kCho, 3, 3, 0, 0, "You lost"},
        {ChouhanScene::kDoubles, 3, 3, 0, 600, "You won 600"}, {ChouhanScene::kHan, 1, 2, 1, 400, "You won 400"},
        {ChouhanScene::kDoubles, 1, 1, 1, 800, "You won 800"}, {ChouhanScene::kHan, 2, 4, 0, 0, "You lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.call) + ": " + std::to_string(c.die1) + std::to_string(c.die2));
        Util::setMoney(50000);
        ChouhanScene* s = openTable();
        enter(1);
        setFever(s, c.fever, 0);
        deal(c.call, c.die1, c.die2);
        EXPECT_EQ(Util::getMoney(), 50000 - 100 + c.paid);
        EXPECT_NE(findLabel(c.headline, popupPanel()), nullptr);
        EXPECT_EQ(feverCount(s), 0);
        EXPECT_EQ(s->history().size(), 11u);
    }
    ChouhanScene* s = table();
    EXPECT_EQ(s->amountText(30000), "3 man");
    EXPECT_EQ(s->amountText(3300), "3,300");
}

// Same stake is offered only while the money covers it.
TEST_F(ChouhanTest, SameStakeOnlyWhileTheMoneyCoversIt) {
    Util::setMoney(150);
    openTable();
    enter(1);
    deal(ChouhanScene::kCho, 1, 2);
    EXPECT_EQ(Util::getMoney(), 50);
    EXPECT_EQ(findTagged(child(popupPanel(), ChouhanScene::kTagChoices), ChouhanScene::kTagSameStake), nullptr);
    EXPECT_NE(findTagged(child(popupPanel(), ChouhanScene::kTagChoices), ChouhanScene::kTagChangeStake), nullptr);
}

// A payout past the money limit credits up to the limit, and the headline shows what came in.
TEST_F(ChouhanTest, PayoutPastTheLimitCreditsUpToItAndSaysSo) {
    Util::setLevel(9);
    Util::setMoney(Util::MONEY_LIMIT - 10000);
    openTable();
    enter(3);
    deal(ChouhanScene::kCho, 2, 4);  // 30,000 for a stake of 10,000
    EXPECT_EQ(Util::getMoney(), 2000000000);
    EXPECT_NE(findLabel("You won 2 man", popupPanel()), nullptr);
}

// The boss match: a point per deal on the record, the next deal after a fade, and the fifth
// win of either side into the story with the level moved (never above 10, never below 1).
TEST_F(ChouhanTest, BossMatchCountsEachDealAndTheFifthWinEndsIt) {
    struct Case {
        int level, playerWins, bossWins;
        bool playerWinsDeal;
        const char* record;
        int levelAfter, storyType;
    };
    const Case cases[] = {
        {10, 4, 0, true, "1 5 2 5 0", 10, 7},
        {6, 4, 3, true, "1 5 2 5 3", 7, 7},
        {1, 0, 4, false, "1 6 2 0 5", 1, 8},
        {5, 1, 1, true, "1 4 2 2 1", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Util::setLevel(c.level);
        setKey("story_type", 0);
        setBoss(1, 4, 2);
        BossBattleInfo* info = Util::getBossBattleInfo();
        info->setPlayerWin(c.playerWins);
        info->setBossWin(c.bossWins);
        Util::setBossBattleInfo(info);
        info->release();
        ChouhanScene* s = openTable();
        tapItemTagged(child(bg(), ChouhanScene::kTagStartMenu), -1);
        toCall();
        dice(c.playerWinsDeal ? std::vector<int>{1, 1, 3} : std::vector<int>{1, 1, 2});
        const size_t tracked = commands("send_tracking_id");
        call(ChouhanScene::kCho);
        EXPECT_EQ(commands("send_tracking_id") - tracked, c.storyType == 7 ? 1u : 0u);
        EXPECT_EQ(bossRecord(), c.record);
        EXPECT_EQ(Util::getLevel(), c.levelAfter);
        // The story player, made at once for the fade, has taken the story type already.
        if (c.storyType == 0) {
            EXPECT_EQ(intKey("story_type"), 0);
        }
        EXPECT_EQ(s->bet(), 0);
        if (c.storyType == 0) {
            advance(0.8);  // black: the boss table again, with its start button
            EXPECT_NE(child(s->table(), ChouhanScene::kTagStartMenu), nullptr);
            EXPECT_EQ(s->visit().playCount(), 1);
        } else {
            advance(1.0);
            EXPECT_EQ(screenOf<ChouhanScene>(), nullptr);
        }
    }
}
