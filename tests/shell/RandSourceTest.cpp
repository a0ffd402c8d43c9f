// The scripted random source of the harness: values in order, each checked against the range
// asked, and a dry queue fails the test.
#include <gtest/gtest-spi.h>

#include "EngineTest.h"
#include "data/Util.h"

namespace {

class RandSourceTest : public EngineTest {};

TEST_F(RandSourceTest, AnswersTheScriptedValuesInOrder) {
    scriptRand({1, 4, 2});
    EXPECT_EQ(Util::getRand(1, 4), 1);
    EXPECT_EQ(Util::getRand(1, 4), 4);
    EXPECT_EQ(Util::getRand(0, 9), 2);
    EXPECT_EQ(scriptedRandLeft(), 0u);
    // The range check before the source still holds.
    EXPECT_EQ(Util::getRand(5, 1), 5);
}

TEST_F(RandSourceTest, AValueOutsideTheRangeOrADryQueueFailsTheTest) {
    scriptRand({7});
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Util::getRand(1, 6), 1), "outside the asked range 1..6");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(Util::getRand(2, 3), 2), "ran dry");
}

}  // namespace
