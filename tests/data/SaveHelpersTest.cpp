// Text tables, string helpers, the number and text formats, random numbers and dates.
#include <set>

#include "SaveTest.h"

using Pieces = std::vector<std::string>;

// The helpers take their outside inputs from the fixture: text files through putFile, the device
// seed through seed_ and the clock through now_. That makes random draws and dates exact values
// that can be compared.
class SaveHelpersTest : public SaveTest {};

TEST_F(SaveHelpersTest, TextTable) {
    putFile("text/roomtext.csv",
            "1,header line is skipped\n"
            "\n"
            "3,A/B,C\n"
            "x,not a number\n"
            "5,first\n"
            "5,later wins\n"
            "6,\r\n"
            "no comma here\n"
            "7,");
    const std::map<int, std::string> table = Util::getText("roomtext");
    // Key 1 is missing because the first line is dropped, and lines without a comma add nothing. A
    // key that is not a number counts as 0, a slash becomes a line break, and text after a second
    // comma is cut: "3,A/B,C" gives "A\nB". A carriage return before the line end is kept.
    const std::map<int, std::string> expected = {
        {0, "not a number"}, {3, "A\nB"}, {5, "later wins"}, {6, "\r"}, {7, ""}};
    EXPECT_EQ(table, expected);
    EXPECT_TRUE(Util::getText("missing").empty());
    putFile("text/empty.csv", "");
    EXPECT_TRUE(Util::getText("empty").empty());
}

TEST_F(SaveHelpersTest, SplitTrimReplace) {
    const struct {
        const char* s;
        Pieces pieces;
    } splits[] = {{"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}}, {"a,b,", {"a", "b"}},
                  {",a", {"", "a"}},   {"", {}},                 {",", {""}}};
    // A separator at the end adds no empty piece, while one at the start or in the middle does:
    // "a,b," gives two pieces and "," gives one empty piece.
    for (const auto& c : splits) EXPECT_EQ(Util::split(c.s, ','), c.pieces) << c.s;

    EXPECT_EQ(Util::trim("  a b \t"), "a b");
    EXPECT_EQ(Util::trim(" \t \v\r\n"), "");
    EXPECT_EQ(Util::trim("x"), "x");

    std::string s = "a/b/c";
    // Searching the inserted text again would find a new slash each time and never end.
    Util::strReplace(s, "/", "//");  // the inserted text is not searched again
    EXPECT_EQ(s, "a//b//c");
    Util::strReplace(s, "", "x");  // an empty pattern changes nothing
    EXPECT_EQ(s, "a//b//c");
}

TEST_F(SaveHelpersTest, Utf8Helpers) {
    const struct {
        const char* s;
        int length;
    } lengths[] = {{"abc", 3}, {"日本", 2}, {"\xEF\xBB\xBF" "abc", 3}, {"", 0},
                   {"a\xC3\xA9", 2}, {"\xF0\x9F\x98\x80", 1}, {"\x80\x80", 2}, {"\xFF" "abcdef", 2}};
    // A leading byte order mark is not counted, and stray continuation bytes count one each. The
    // byte FF takes six bytes as one character, so FF and "abcde" make one and "f" the second. The
    // literals are split because a hex escape would otherwise swallow the letters a to f.
    for (const auto& c : lengths) EXPECT_EQ(Util::strlen_utf8(c.s), c.length) << c.s;
    EXPECT_EQ(Util::strlen_utf8(nullptr), 0);

    EXPECT_EQ(Util::getOneChara("a\xC3\xA9日"), (Pieces{"a", "\xC3\xA9", "日"}));
    EXPECT_EQ(Util::getOneChara("\xF0\x9F\x98\x80z"), (Pieces{"\xF0\x9F\x98\x80", "z"}));
    // The lead byte announces three bytes but only two are left; they become the last piece and
    // nothing past the end is read.
    EXPECT_EQ(Util::getOneChara("a\xE6\x97"), (Pieces{"a", "\xE6\x97"}));  // cut short at the end
    EXPECT_TRUE(Util::getOneChara("").empty());
}

TEST_F(SaveHelpersTest, FormatNumber) {
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"},           {999, "999"},           {1000, "1,000"},
                 {30000, "30,000"},  {1000000, "1,000,000"}, {2000000000, "2,000,000,000"},
                 {1001, "1,001"},    {2147483647, "2,147,483,647"}, {-1500, "-1,500"},
                 {-2147483647 - 1, "-2,147,483,648"}};
    // The sign takes no part in the grouping, so -1500 has one comma. The lowest int has no
    // positive counterpart, so a formatter that simply negates it would overflow.
    for (const auto& c : cases) EXPECT_EQ(Util::formatNumber(c.value), c.text) << c.value;
}

TEST_F(SaveHelpersTest, FormatTextNeverTrustsTheText) {
    const struct {
        const char* text;
        std::vector<Util::TextArg> args;
        const char* out;
    } cases[] = {
        {"%d円です", {1500}, "1500円です"},
        {"%sさんが%d枚", {"花子", 3}, "花子さんが3枚"},
        {"%s", {std::string("a%sb")}, "a%sb"},  // arguments are not formats
        {"%d %d %d", {1}, "1 %d %d"},           // past the arguments: as written
        {"%n%x%5d%ld%", {7}, "%n%x%5d%ld%"},    // other sequences: as written
        {"100%%", {}, "100%"},
        {"%d", {"text"}, "text"},
        {"%s", {-4}, "-4"},
        {"no placeholder", {1, 2}, "no placeholder"},
    };
    // The argument's own type decides how it prints, not the letter of the placeholder: "text" at
    // %d stays text and -4 at %s prints as a number. In a real printf a missing argument or a %n
    // would be undefined behaviour; here both are copied through.
    for (const auto& c : cases) EXPECT_EQ(Util::formatText(c.text, c.args), c.out) << c.text;
}

TEST_F(SaveHelpersTest, FormatTextPrintsNumbersAtFloatPlaceholdersAsPrintfWould) {
    const struct {
        const char* text;
        std::vector<Util::TextArg> args;
        const char* out;
    } cases[] = {
        {"%.1f倍で%s円", {2.0f * 1.5f, "15,000"}, "3.0倍で15,000円"},
        {"%f", {0.25}, "0.250000"},
        {"%.0f|%.2f|%.9f", {2.5, 1.005, 1.0 / 3}, "2|1.00|0.333333333"},  // printf's rounding
        {"%.2f", {7}, "7.00"},                                             // an integer at a float
        {"%.1f", {"text"}, "text"},
        {"%s %d", {1.5, -0.5}, "1.500000 -0.500000"},                     // a number at %s and %d
        {"%.10f %.f %5.2f %.1d", {1.5}, "%.10f %.f %5.2f %.1d"},          // other forms: as written
        {"%.1f %.1f", {1.0}, "1.0 %.1f"},                                 // past the arguments
        {"%.", {1.0}, "%."},
        {"%.1", {1.0}, "%.1"},
        {"%d %.1f %s", {1, 2.25, "x"}, "1 2.2 x"},
    };
    // Only %f and a single precision digit before f are float placeholders, so %.10f stays as
    // written. Exact ties go to the even digit: 2.5 gives "2" and 2.25 gives "2.2". 1.005 gives
    // "1.00" because the nearest double lies just below it. At %s and %d a floating number prints
    // with six decimals.
    for (const auto& c : cases) EXPECT_EQ(Util::formatText(c.text, c.args), c.out) << c.text;
}

TEST_F(SaveHelpersTest, SharedRandomEngineIsSeededFromTheDevice) {
    Util::init_rand();
    EXPECT_EQ(seedCalls_, 1);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Util::getRand(1, 1000));
    Util::init_rand();
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) again.push_back(Util::getRand(1, 1000));
    EXPECT_EQ(first, again);  // same seed, same draws

    // The draw is the standard one on an mt19937 seeded with the device value.
    std::mt19937 reference(seed_);
    std::uniform_int_distribution<int> dist(1, 1000);
    // This ties getRand to one engine draw sequence; an extra draw during seeding would already
    // break it.
    EXPECT_EQ(first[0], dist(reference));

    for (int i = 0; i < 50; ++i) EXPECT_EQ(Util::getRand(3, 3), 3);
    std::set<int> faces;
    // The chance that 500 fair draws miss one of six faces is negligible.
    for (int i = 0; i < 500; ++i) {
        const int v = Util::getRand(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        faces.insert(v);
    }
    EXPECT_EQ(faces.size(), 6u);
    // A standard distribution with reversed bounds is undefined, so the range has to be checked
    // before drawing; the first argument is returned.
    EXPECT_EQ(Util::getRand(5, 2), 5);
    EXPECT_TRUE(logged("getRand range error!! 5 > 2"));
}

TEST_F(SaveHelpersTest, ShufflesUseAFreshTwisterAndLeaveTheSharedOneAlone) {
    Util::init_rand();
    // The first draw the shared engine must give after seeding, worked out on a separate engine
    // with the same seed.
    const int expectedNext = [this] {
        std::mt19937 reference(seed_);
        return std::uniform_int_distribution<int>(1, 1000)(reference);
    }();
    std::vector<int> a = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int> b = a;
    Util::shuffle(a);
    Util::shuffle(b);
    EXPECT_EQ(a, b);  // each shuffle seeds anew from the device
    // One call from init_rand and one from each of the two shuffles.
    EXPECT_EQ(seedCalls_, 3);
    // Had a shuffle drawn from the shared engine, this would no longer be its first number.
    EXPECT_EQ(Util::getRand(1, 1000), expectedNext);
}

TEST_F(SaveHelpersTest, DateInteger) {
    const struct {
        int64_t now;
        int offset;
        int date;
    } cases[] = {
        {1767225600, 0, 20260101},   // 2026-01-01 00:00 UTC
        {1767225600, -1, 20251231},  // back over a year
        {1798761599, 1, 20270101},   // 2026-12-31 23:59:59 + 1 day
        {1772323200, -1, 20260228},  // 2026-03-01 - 1
        {1709251200, -1, 20240229},  // 2024-03-01 - 1, leap year
        {1769817600, 1, 20260201},   // 2026-01-31 + 1
        {1767225600, 365, 20270101},
    };
    for (const auto& c : cases) {
        now_ = c.now;
        // The date is year * 10000 + month * 100 + day, so the offset has to move real calendar
        // days: 20260101 - 1 as plain arithmetic would give 20260100, not 20251231.
        EXPECT_EQ(Util::getDateInteger(c.offset), c.date) << c.now << " " << c.offset;
    }
    EXPECT_TRUE(logged("date => 20270101"));
    now_ = 1234567890;
    EXPECT_EQ(Util::getSystemCurrentTimeSec(), 1234567890);
}

TEST_F(SaveHelpersTest, DateFollowsTheLocalZone) {
    setenv("TZ", "Asia/Tokyo", 1);
    // Makes the C library take up the changed TZ before the next conversion to local time.
    tzset();
    // Tokyo is nine hours ahead, so this moment is 32400 seconds before midnight UTC. A conversion
    // in UTC would give 20251231 and fail the check.
    now_ = 1767193200;  // 2025-12-31 15:00 UTC = 2026-01-01 00:00 in Tokyo
    EXPECT_EQ(Util::getDateInteger(0), 20260101);
}
