/*
 * Checks the file layer against real files below the test's writable path: name lookup with its
 * cache, raw reads and writes, plists in both directions, and the making of the single instance
 * from two threads. Tests put files down, set the search paths and then ask by bare name; as found
 * names are cached, the order of these steps decides the answer. The plist tests also feed in bad
 * input and expect an empty map, a 0 or a number cut to its range.
 */
#include <atomic>
#include <climits>
#include <thread>

#include "EngineTest.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class FileUtilsTest : public EngineTest {
protected:
    // Writes a file below the writable path, making its folders first so that names such as
    // a/HD/f1 work directly. The search for the last slash always succeeds, because writablePath()
    // ends with one.
    void put(const std::string& rel, const std::string& content = "x") {
        std::string full = writablePath() + rel;
        fu()->createDirectory(full.substr(0, full.find_last_of('/')));
        writeRaw(full, content);
    }
    FileUtils* fu() { return FileUtils::getInstance(); }
};

TEST_F(FileUtilsTest, SearchResolutionOrder) {
    // Two search paths; sub-folders as the start-up installs them, the last one absolute.
    std::string assets = writablePath() + "w/assets";
    fu()->setSearchPaths({writablePath() + "a", writablePath() + "b"});
    // The folder w/assets lies outside both search paths, so a hit there can only come from the
    // absolute entry.
    fu()->setSearchResolutionsOrder({"HD", "moc", "sound/bgm", assets});
    // Entries are stored with a closing slash, whether or not they were given one.
    EXPECT_EQ(fu()->getSearchResolutionsOrder().back(), assets + "/");

    // Each case: where copies lie -> where the lookup must find it.
    const struct { std::vector<std::string> copies; std::string expect; } cases[] = {
        {{"a/f1", "a/HD/f1", "a/moc/f1"}, "a/HD/f1"},
        {{"a/f2", "a/moc/f2"}, "a/moc/f2"},
        {{"a/f3", "w/assets/f3"}, "w/assets/f3"},  // sub-folders before the path itself
        {{"a/f4", "b/HD/f4"}, "a/f4"},             // the first search path wins over the second's sub-folders
        {{"b/sound/bgm/f5"}, "b/sound/bgm/f5"},
        {{"b/f6"}, "b/f6"},
    };
    for (const auto& c : cases) {
        for (const auto& p : c.copies) put(p);
        // The name asked for is the last part of the expected path, f1 for a/HD/f1. Each case has
        // its own name, so neither the copies nor the cached answer of one case can serve another.
        std::string name = c.expect.substr(c.expect.find_last_of('/') + 1);
        EXPECT_EQ(fu()->fullPathForFilename(name), writablePath() + c.expect) << name;
    }
    EXPECT_EQ(fu()->fullPathForFilename("nowhere.png"), "");
    EXPECT_FALSE(fu()->isFileExist("nowhere.png"));
    // Absolute names pass through, existing or not.
    EXPECT_EQ(fu()->fullPathForFilename("/abs/not/there.png"), "/abs/not/there.png");
    EXPECT_TRUE(fu()->isFileExist(writablePath() + "a/f1"));
    EXPECT_FALSE(fu()->isFileExist(writablePath() + "a/none"));
}

TEST_F(FileUtilsTest, LookupCacheAndPurge) {
    fu()->setSearchPaths({writablePath()});
    fu()->setSearchResolutionsOrder({"HD"});
    put("pic.png", "root");
    EXPECT_EQ(fu()->fullPathForFilename("pic.png"), writablePath() + "pic.png");
    put("HD/pic.png", "hd");  // written behind the lookup's back
    // A fresh lookup would prefer the HD copy, so the old path shows that the answer came from the
    // cache.
    EXPECT_EQ(fu()->fullPathForFilename("pic.png"), writablePath() + "pic.png");
    fu()->purgeCachedEntries();
    EXPECT_EQ(fu()->fullPathForFilename("pic.png"), writablePath() + "HD/pic.png");
    // A miss is not cached: a file that appears later is found.
    EXPECT_EQ(fu()->fullPathForFilename("late.png"), "");
    put("late.png");
    EXPECT_EQ(fu()->fullPathForFilename("late.png"), writablePath() + "late.png");
    // Adding a search path at the front moves it there and drops the cache.
    put("front/pic.png", "front");
    fu()->addSearchPath(writablePath() + "front", true);
    fu()->addSearchPath(writablePath(), true);
    // front is already in the list, so this call moves it ahead of the root and adds no second
    // entry; the root was moved the same way just before.
    fu()->addSearchPath(writablePath() + "front", true);
    EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{writablePath() + "front/", writablePath()}));
    // The cached answer was HD/pic.png, so reading "front" shows that it was dropped. The first
    // search path also wins over the HD sub-folder of the second.
    EXPECT_EQ(fu()->getStringFromFile("pic.png"), "front");
}

TEST_F(FileUtilsTest, ReadsWritesAndDirectories) {
    EXPECT_EQ(fu()->getWritablePath(), writablePath());
    EXPECT_EQ(fu()->getWritablePath().back(), '/');
    // The length is given because the text starts with a NUL, where a plain literal would end. Ten
    // characters are written out and the eleventh byte is the literal's own closing NUL. With 0xff
    // and CR LF in it, any treatment as text would show.
    std::string bytes("\0\x01\xff text\r\n", 11);
    ASSERT_TRUE(fu()->createDirectory(writablePath() + "x/y/z"));
    EXPECT_TRUE(fu()->isDirectoryExist(writablePath() + "x/y/z"));
    EXPECT_TRUE(fu()->createDirectory(writablePath() + "x/y/z"));  // already there
    ASSERT_TRUE(fu()->writeStringToFile(bytes, writablePath() + "x/y/b.bin"));
    EXPECT_EQ(fu()->getStringFromFile(writablePath() + "x/y/b.bin"), bytes);
    auto data = fu()->getDataFromFile(writablePath() + "x/y/b.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(fu()->getFileSize(writablePath() + "x/y/b.bin"), 11);
    // -1 tells a missing file from an empty one, whose size would be 0.
    EXPECT_EQ(fu()->getFileSize(writablePath() + "x/none"), -1);
    EXPECT_TRUE(fu()->getDataFromFile(writablePath() + "x/none").empty());
    // The list gives full paths, and a closing slash marks the folders.
    EXPECT_EQ(fu()->listFiles(writablePath() + "x/y"), (std::vector<std::string>{writablePath() + "x/y/b.bin", writablePath() + "x/y/z/"}));
    // Once a write has succeeded, the temporary file that belongs to the target must not be left
    // behind.
    EXPECT_FALSE(fu()->isFileExist(FileUtils::temporaryPathFor(writablePath() + "x/y/b.bin")));
    EXPECT_FALSE(fu()->isDirectoryExist(writablePath() + "x/y/b.bin"));
    EXPECT_FALSE(fu()->writeStringToFile("x", writablePath() + "no/such/dir/f"));  // no folder: fails, no crash

    ASSERT_TRUE(fu()->renameFile(writablePath() + "x/y/b.bin", writablePath() + "x/c.bin"));
    EXPECT_EQ(fu()->getStringFromFile(writablePath() + "x/c.bin"), bytes);
    EXPECT_TRUE(fu()->removeFile(writablePath() + "x/c.bin"));
    EXPECT_FALSE(fu()->removeFile(writablePath() + "x/c.bin"));
    // x still holds y and y/z at this point, so the removal has to take the contents along.
    EXPECT_TRUE(fu()->removeDirectory(writablePath() + "x"));
    EXPECT_FALSE(fu()->isDirectoryExist(writablePath() + "x"));
    EXPECT_TRUE(fu()->listFiles(writablePath() + "x").empty());
}

TEST_F(FileUtilsTest, PlistRoundTrip) {
    ValueVector inner{Value(1), Value("two"), Value(ValueMap{{"deep", Value(true)}})};
    // These values are easily damaged on the way through XML: markup characters, UTF-8 of three
    // and four bytes, text of blanks only, line ends, empty strings and containers, and an integer
    // beyond 32 bits.
    ValueMap map{
        {"string", Value("<a & b> \"q\" \xE3\x81\x82 \xF0\x9F\x98\x80")},
        {"blanks", Value("   ")},
        {"lines", Value("a\r\nb\n")},
        {"empty", Value("")},
        {"int", Value(-42)},
        {"big", Value(static_cast<long long>(1) << 40)},
        {"real", Value(0.1)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"array", Value(inner)},
        {"emptyArray", Value(ValueVector{})},
        {"dict", Value(ValueMap{{"frames", Value(ValueMap{{"a.png", Value("{{0,0},{10,20}}")}})}})},
    };
    ASSERT_TRUE(fu()->writeValueMapToFile(map, writablePath() + "m.plist"));
    ValueMap back = fu()->getValueMapFromFile(writablePath() + "m.plist");
    EXPECT_TRUE(Value(back) == Value(map));
    EXPECT_EQ(back["string"].asString(), map["string"].asString());
    EXPECT_EQ(back["blanks"].asString(), "   ");
    // Conforming XML readers turn a raw CR LF into a single LF, which would lose the \r here.
    EXPECT_EQ(back["lines"].asString(), "a\r\nb\n");
    EXPECT_EQ(back["big"].asInt64(), 1LL << 40);
    // The type has to survive as well as the value, since a number read back as text might still
    // convert to 0.1.
    EXPECT_EQ(back["real"].getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(back["real"].asDouble(), 0.1);
    EXPECT_EQ(back["no"].getType(), Value::Type::BOOLEAN);
    EXPECT_EQ(back["array"].asValueVector().size(), 3u);

    ASSERT_TRUE(fu()->writeValueVectorToFile(inner, writablePath() + "v.plist"));
    EXPECT_TRUE(Value(fu()->getValueVectorFromFile(writablePath() + "v.plist")) == Value(inner));
    // Through the lookup and from memory.
    fu()->setSearchPaths({writablePath()});
    EXPECT_EQ(fu()->getValueMapFromFile("m.plist").size(), map.size());
    std::string text = fu()->getStringFromFile("m.plist");
    EXPECT_TRUE(Value(fu()->getValueMapFromData(text.data(), text.size())) == Value(map));
}

TEST_F(FileUtilsTest, MalformedPlistGivesEmptyMapAndLogLine) {
    const char* head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    // A list is taken whole or not at all. The truncated case has already given a complete a = 1
    // when its text breaks off, and the result must still be empty.
    const std::string cases[] = {
        std::string(head) + "<dict><key>a</key><integer>1</integer><key>b</key><str",  // truncated
        std::string(head) + "<dict><key>a</key></dict></plist>",                        // key without value
        std::string(head) + "<dict><key>a</key><key>b</key></dict></plist>",            // key as value
        std::string(head) + "<dict><integer>1</integer></dict></plist>",                // value without key
        std::string(head) + "<dict><key>a</key><widget/></dict></plist>",               // unknown element
        std::string(head) + "<array><string>x</string></array></plist>",                // not a dict
        std::string(head) + "</plist>",                                                  // nothing inside
        "<dict><key>a</key><true/></dict>",                                              // no plist root
        "",                                                                              // empty
        std::string("\x89PNG\r\n\x1a\n\0\0", 10),                                        // binary
        [&] {  // well-formed, but nested far deeper than any real list
            std::string s = std::string(head) + "<dict><key>a</key>";
            // A reader that called itself for each of the 200,000 levels without a limit could run
            // out of stack, so the depth has to be refused and reported like any other error.
            for (int k = 0; k < 200000; ++k) s += "<array>";
            for (int k = 0; k < 200000; ++k) s += "</array>";
            return s + "</dict></plist>";
        }(),
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.substr(0, 120));
        std::string path = writablePath() + "bad" + std::to_string(i++) + ".plist";
        writeRaw(path, c);
        clearLogs();
        EXPECT_TRUE(fu()->getValueMapFromFile(path).empty());
        EXPECT_TRUE(hasLogContaining("plist parse error!! => " + path));
        // Cleared again, or the line from the file read would also satisfy the looser check for
        // the read from memory.
        clearLogs();
        EXPECT_TRUE(fu()->getValueMapFromData(c.data(), c.size()).empty());
        EXPECT_TRUE(hasLogContaining("plist parse error!!"));
    }
    clearLogs();
    EXPECT_TRUE(fu()->getValueMapFromFile("missing.plist").empty());
    // A file that is not found has a log line of its own, apart from the one for a file that
    // cannot be parsed.
    EXPECT_TRUE(hasLogContaining("plist not found => missing.plist"));
    EXPECT_TRUE(fu()->getValueMapFromData(nullptr, 0).empty());
}

// A number element that holds no number reads as 0 with a log line; the rest of the list is kept.
TEST_F(FileUtilsTest, PlistBadNumbersReadAsZero) {
    const std::string text =
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>n</key><integer>12abc</integer><key>r</key><real>x</real><key>e</key><integer></integer>"
        "<key>ok</key><integer> 7 </integer><key>f</key><real>-2.5e1</real><key>s</key><string>kept</string>"
        "</dict></plist>";
    ValueMap m = fu()->getValueMapFromData(text.data(), text.size());
    ASSERT_EQ(m.size(), 6u);
    // Text after the digits spoils the whole number: 12abc reads as 0 and not as 12. Blanks around
    // the digits, as in " 7 ", are accepted.
    EXPECT_EQ(m["n"].asInt64(), 0);
    EXPECT_EQ(m["n"].getType(), Value::Type::INTEGER);
    EXPECT_EQ(m["r"].asDouble(), 0.0);
    EXPECT_EQ(m["e"].asInt64(), 0);
    EXPECT_EQ(m["ok"].asInt64(), 7);
    EXPECT_DOUBLE_EQ(m["f"].asDouble(), -25.0);
    EXPECT_EQ(m["s"].asString(), "kept");
    EXPECT_TRUE(hasLogContaining("plist bad number => <integer>12abc"));
    EXPECT_TRUE(hasLogContaining("plist bad number => <real>x"));
    // A bad number must not count as a parse error, as that would empty the map and lose the other
    // five keys.
    EXPECT_FALSE(hasLogContaining("plist parse error"));
}

// A number past what the reader asks for (a downloaded particle file's count as 1e999) stops at
// the end of the range instead of converting out of range; nan reads 0.
TEST_F(FileUtilsTest, PlistNumbersPastTheRangeStopAtItsEnds) {
    // Pairs an element with what it must read as in 64 and in 32 bits. -3e9 fits the first but not
    // the second, so one is exact and the other stops at INT_MIN. 42.9 loses its fraction and is
    // not rounded up.
    struct Case {
        const char* element;
        long long asInt64;
        int asInt;
    } cases[] = {
        {"<real>1e999</real>", LLONG_MAX, INT_MAX},
        {"<real>-1e999</real>", LLONG_MIN, INT_MIN},
        {"<real>nan</real>", 0, 0},
        {"<real>1e300</real>", LLONG_MAX, INT_MAX},
        {"<real>-3e9</real>", -3000000000LL, INT_MIN},
        {"<real>42.9</real>", 42, 42},
        {"<integer>99999999999</integer>", 99999999999LL, INT_MAX},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<plist version=\"1.0\"><dict><key>n</key>") + c.element + "</dict></plist>";
        ValueMap m = fu()->getValueMapFromData(text.data(), text.size());
        EXPECT_EQ(m["n"].asInt64(), c.asInt64) << c.element;
        // In C++ converting a double that does not fit the integer type is undefined, so the limit
        // has to be applied before the cast.
        EXPECT_EQ(m["n"].asInt(), c.asInt) << c.element;
    }
}

// The Java thread's first file read may come while the engine thread makes the instance too:
// both get the one instance.
TEST(FileUtilsThreadsTest, FirstUseFromTwoThreadsMakesOneInstance) {
    for (int i = 0; i < 100; ++i) {
        // Each round starts without an instance, so that both threads may find it missing and try
        // to make it.
        FileUtils::destroyInstance();
        std::atomic<bool> go{false};
        FileUtils* seen[2] = {nullptr, nullptr};
        std::thread other([&] {
            // Spinning on the flag lets the other thread start its lookup at nearly the same
            // moment as this one; thread start-up alone would make an overlap rare.
            while (!go) {
            }
            seen[1] = FileUtils::getInstance();
        });
        go = true;
        seen[0] = FileUtils::getInstance();
        // seen[1] is a plain pointer written by the other thread, so it may be read only after the
        // join.
        other.join();
        ASSERT_EQ(seen[0], seen[1]);
    }
    FileUtils::destroyInstance();
}
