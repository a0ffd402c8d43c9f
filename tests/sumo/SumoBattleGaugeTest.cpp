// The pinch or chance and the last-corner gauge: zone widths, sweeps, stops and forced codes.
#include <algorithm>

#include "SumoBattleTest.h"

using namespace engine;

class SumoBattleGaugeTest : public SumoBattleTest {
protected:
    // A bout brought to its gauge (chance or pinch), the zone's place drawn as given.
    Bout* gauge(int wrestler, int race, bool chance, int pattern, int item = 0) {
        if (item) Util::setUserItem(item, 1);
        Bout* b = openBout(wrestler, race, 1, item);
        toFight();
        b->showPinchOrChance(chance);
        b->unschedule("gyojiTimer");  // its hops from the centre draw too
        scriptRand({pattern});
        toGauge();
        return b;
    }
    // The gauge of 240 points lies centred at x 160.
    static constexpr float kLeftMark = 80, kCentre = 160, kRightMark = 240;
};

// W = (L - M + 5) x 4, less 10 in a boss pinch, at least 10, then x 1.4 (item 102) or 1.2 (101).
TEST_F(SumoBattleGaugeTest, TheZoneWidthGoesByLevelClassAndItem) {
    struct Case {
        int level, race, opponent;
        bool pinch;
        int item, width;
    };
    const Case cases[] = {
        {5, 1, 16, false, 0, 20},   {3, 1, 16, false, 0, 12},  {1, 1, 16, false, 0, 4},
        {5, 2, 17, false, 0, 10},   {10, 2, 17, true, 0, 20},  {11, 3, 18, false, 0, 4},
        {5, 1, 16, false, 102, 28}, {5, 1, 16, false, 101, 24}, {5, 2, 17, false, 102, 14},
        {5, 2, 17, false, 101, 12}, {4, 1, 16, false, 102, 22}, {15, 4, 16, false, 0, 60},
        {15, 4, 16, true, 0, 50},   {5, 4, 18, false, 0, 10},  {5, 4, 18, true, 0, 10},
        {15, 4, 17, true, 0, 30},   {15, 4, 18, true, 102, 14}, {5, 7, 16, false, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.level << " race " << c.race << " vs " << c.opponent
                                          << (c.pinch ? " pinch" : " chance") << " item " << c.item);
        EXPECT_EQ(Bout::zoneWidth(c.level, c.race, c.opponent, c.pinch, c.item), c.width);
    }
    // On the ring: the red zone of a race-1 pinch with item 101, and a boss chance's green zone.
    Bout* b = gauge(5, 1, false, 2, 101);
    ASSERT_NE(onRing(b, Bout::kTagRedZone), nullptr);
    EXPECT_FLOAT_EQ(onRing(b, Bout::kTagRedZone)->getContentSize().width, 24);
    EXPECT_FLOAT_EQ(onRing(b, Bout::kTagRedZone)->getPositionX(), kCentre);
    armBoss();
    Util::setBossSumoStatus(17, 1);
    Util::setBossSumoStatus(18, 1);
    b = gauge(15, 4, true, 2);
    ASSERT_NE(onRing(b, Bout::kTagGreenZone), nullptr);
    EXPECT_FLOAT_EQ(onRing(b, Bout::kTagGreenZone)->getContentSize().width, 60);
    EXPECT_FLOAT_EQ(onRing(b, Bout::kTagGreenZone)->getPositionX(), kCentre + 40);
}

// The cursor sweeps the gauge in the race's half period; the crowd loops start at 0, 2 and 3 s.
TEST_F(SumoBattleGaugeTest, TheCursorSweepsAndTheCrowdRoars) {
    const float halves[] = {0.65f, 0.6f, 0.5f, 0.45f, 0.65f};
    for (int race : {1, 2, 3, 4, 9}) EXPECT_FLOAT_EQ(Bout::halfPeriod(race), halves[race == 9 ? 4 : race - 1]);
    Bout* b = gauge(5, 1, true, 1);
    Node* cursor = onRing(b, Bout::kTagCursor);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(b->getBattleState(), Bout::kStateLastCorner);
    EXPECT_NE(findLabel("The last corner!"), nullptr);
    EXPECT_EQ(loopingEffects(), 1u);
    float low = 1000, high = -1000;
    for (int i = 0; i < 84; ++i) {  // 1.4 s: one sweep each way and more
        step();
        low = std::min(low, cursor->getPositionX());
        high = std::max(high, cursor->getPositionX());
    }
    EXPECT_NEAR(low, 40, 4);
    EXPECT_NEAR(high, 280, 4);
    advance(0.6);
    EXPECT_EQ(loopingEffects(), 2u);
    advance(1.0);
    EXPECT_EQ(loopingEffects(), 3u);
}

// Each stop against the zones: edges count as inside; the green zone wins over a mark under it.
TEST_F(SumoBattleGaugeTest, TheStopGivesTheCodeOfItsZone) {
    struct Case {
        const char* name;
        int wrestler, race;
        bool chance;
        int pattern;
        float x;
        int code;
    };
    const Case cases[] = {
        {"green, right edge", 5, 1, true, 1, 130, 15},       {"green, left edge", 5, 1, true, 1, 110, 15},
        {"just past green", 5, 1, true, 1, 130.5f, 0},       {"left mark", 5, 1, true, 1, kLeftMark, 16},
        {"left mark's edge", 5, 1, true, 1, kLeftMark + 10, 16}, {"past the left mark", 5, 1, true, 1, 90.5f, 0},
        {"centre mark", 5, 1, true, 1, kCentre, 17},         {"right mark", 5, 1, true, 2, kRightMark - 10, 18},
        {"green right of centre", 5, 1, true, 2, 200, 15},   {"red, left pattern", 5, 1, false, 1, 90, 13},
        {"past red", 5, 1, false, 1, 90.5f, 0},              {"red, right pattern", 5, 1, false, 3, 240, 13},
        {"red at the centre", 5, 1, false, 2, 150, 13},      {"green over a mark", 15, 4, true, 1, 90, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.race == 4) {
            armBoss();
            Util::setBossSumoStatus(17, 1);
            Util::setBossSumoStatus(18, 1);
        }
        Bout* b = gauge(c.wrestler, c.race, c.chance, c.pattern);
        EXPECT_TRUE(hasLog(std::string(c.chance ? "green" : "red") + " gage patern =>" + std::to_string(c.pattern)));
        cursorTo(b, c.x);
        pressStop(b);
        EXPECT_EQ(b->getStopCode(), c.code);
        EXPECT_EQ(scriptedRandLeft(), 0u);
    }
}

// The first chance of the game and the first ordinary pinch are always hit; a boss pinch never is.
TEST_F(SumoBattleGaugeTest, TheFirstGaugesAreForced) {
    struct Case {
        const char* name;
        const char* key;
        bool chance, boss;
        int code;
    };
    const Case cases[] = {
        {"first chance", "tutorial31", true, false, 15},
        {"first pinch", "tutorial41", false, false, 13},
        {"boss pinch", "tutorial41", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setUserDefaultInt(c.key, 0);
        if (c.boss) {
            armBoss();
            Util::setBossSumoStatus(17, 1);
            Util::setBossSumoStatus(18, 1);
        }
        Bout* b = gauge(c.boss ? 15 : 5, c.boss ? 4 : 1, c.chance, 1);
        advance(1.6);  // the tutorial window slides in after 1 s (not in a boss pinch)
        EXPECT_EQ(onRing(b, Bout::kTagTutorial) != nullptr, !c.boss);
        for (int i = 0; i < 40 && onRing(b, Bout::kTagTutorial); ++i) {
            tap(Vec2(160, 300));
            advance(0.25);
        }
        ASSERT_EQ(onRing(b, Bout::kTagTutorial), nullptr);
        cursorTo(b, 300);
        pressStop(b);
        EXPECT_EQ(b->getStopCode(), c.code);
        EXPECT_EQ(Util::getUserDefaultInt(c.key), c.boss ? 0 : 1);
        Util::setUserDefaultInt(c.key, 1);
    }
}

// One press: the button goes, the cursor and the referee stop, the code's cut-in plays and the
// decision follows 2 s later.
TEST_F(SumoBattleGaugeTest, OnePressDecides) {
    Bout* b = gauge(5, 1, true, 1);
    cursorTo(b, 120);
    pressStop(b);
    EXPECT_FALSE(b->isScheduled("gyojiTimer"));
    const float x = onRing(b, Bout::kTagCursor)->getPositionX();
    Node* overlay = onRing(b, Bout::kTagOverlay);
    ASSERT_NE(overlay, nullptr);
    advance(0.3);
    EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), 2u);  // the chance's cut-in and the stop's
    EXPECT_FLOAT_EQ(onRing(b, Bout::kTagCursor)->getPositionX(), x);
    advance(1.3);
    EXPECT_EQ(onRing(b, Bout::kTagOverlay), nullptr);
    EXPECT_EQ(findLabel("An overarm throw at once"), nullptr);
    toDecision();
    advance(1.25);
    EXPECT_NE(findLabel("An overarm throw at once"), nullptr);
}
