#include <gtest/gtest.h>

#include "data/TextSpan.h"

namespace {

// Only the letters strictly between the last "[" and the last "]" are in the span, counted by
// character (line breaks too); nothing without both brackets or with the "]" first.
TEST(TextSpanTest, TheSpanLiesStrictlyBetweenTheLastBrackets) {
    struct Case {
        const char* text;
        int first, last;  // last < first: no letter
    } cases[] = {
        {"ab[cd]e", 3, 4},
        {"[a]b[cde]", 5, 7},
        {"[a][bc]", 4, 5},
        {"ア[イウ]", 2, 3},
        {"レベル6の\n[りっぱ]に", 7, 9},
        {"ab[cd", 0, -1},
        {"close]", 0, -1},
        {"a]b[c", 0, -1},
        {"]x[", 0, -1},
        {"no brackets", 0, -1},
        {"[]", 0, -1},
        {"", 0, -1},
    };
    for (const Case& c : cases) {
        const TextSpan span = TextSpan::lastBracketed(c.text);
        if (c.last < c.first) {
            EXPECT_TRUE(span.empty()) << c.text;
            EXPECT_FALSE(span.contains(0)) << c.text;
            continue;
        }
        EXPECT_EQ(span.first, c.first) << c.text;
        EXPECT_EQ(span.last, c.last) << c.text;
        EXPECT_FALSE(span.contains(c.first - 1)) << c.text;
        EXPECT_FALSE(span.contains(c.last + 1)) << c.text;
    }
}

}  // namespace
