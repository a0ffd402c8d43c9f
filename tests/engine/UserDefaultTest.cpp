/*
 * Checks that stored settings survive reloads, failed writes, damaged files and the death of the
 * process. Most tests set values through the singleton, flush, and then drop the instance with
 * reload(), so that the next reads come from disk and not from memory. Write failures and kills
 * are injected through the step hook of FileUtils, which sees each step of a write and can refuse
 * it by returning false. The hook is shared by the whole process, so tests that set it in the
 * parent clear it again.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EngineTest.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {
// Values not yet flushed are lost here, and pointers taken earlier must not be used again; callers
// go on with the returned one.
UserDefault* reload() {
    UserDefault::destroyInstance();
    return UserDefault::getInstance();
}
}  // namespace

class UserDefaultTest : public EngineTest {};

TEST_F(UserDefaultTest, TypedValuesDefaultsAndReload) {
    UserDefault* ud = UserDefault::getInstance();
    // Nothing is stored yet, so each getter has to hand back the default it was given.
    EXPECT_TRUE(ud->getBoolForKey("bgm", true));
    EXPECT_EQ(ud->getIntegerForKey("work_end_time", -1), -1);
    EXPECT_EQ(ud->getStringForKey("uuid", "none"), "none");

    ud->setBoolForKey("bgm", false);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int, so
    // it cannot be negated as one.
    ud->setIntegerForKey("work_end_time", -2147483647 - 1);
    ud->setIntegerForKey("current_scene", 10);
    // Neither 0.1f nor 1/3 is a short decimal, and both are compared exactly after the reload, so
    // the stored form must keep enough digits: 9 for a float, 17 for a double.
    ud->setFloatForKey("f", 0.1f);
    ud->setDoubleForKey("d", 1.0 / 3.0);
    // Mixes markup characters, both quotes, a carriage return that XML parsers turn into a newline
    // if left raw, a control byte XML 1.0 forbids, and a four-byte UTF-8 character. The space
    // before "end" is needed: without it the "e" would be read as part of the hex escape.
    const std::string tricky = "<a & \"b\"> '\t\r\n\x01 \xF0\x9F\x98\x80 end";
    ud->setStringForKey("tricky", tricky);
    // Text made only of blanks is easily dropped by an XML reader, and an empty value must stay
    // distinct from a missing key: after the reload "empty" gives "" while "gone" gives the
    // default.
    ud->setStringForKey("blanks", "   ");
    ud->setStringForKey("empty", "");
    ud->setStringForKey("gone", "x");
    ud->deleteValueForKey("gone");
    ASSERT_TRUE(ud->flush());

    ud = reload();
    EXPECT_FALSE(ud->getBoolForKey("bgm", true));
    EXPECT_EQ(ud->getIntegerForKey("work_end_time", -1), -2147483647 - 1);
    EXPECT_EQ(ud->getIntegerForKey("current_scene"), 10);
    EXPECT_EQ(ud->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(ud->getDoubleForKey("d"), 1.0 / 3.0);
    EXPECT_EQ(ud->getStringForKey("tricky"), tricky);
    EXPECT_EQ(ud->getStringForKey("blanks"), "   ");
    EXPECT_EQ(ud->getStringForKey("empty", "dflt"), "");
    EXPECT_EQ(ud->getStringForKey("gone", "dflt"), "dflt");
}

TEST_F(UserDefaultTest, UnflushedValuesAreNotOnDisk) {
    UserDefault::getInstance()->setIntegerForKey("a", 1);
    // The default 7 differs from both the set 1 and a plain 0, so only a key missing on disk can
    // give it.
    EXPECT_EQ(reload()->getIntegerForKey("a", 7), 7);
}

TEST_F(UserDefaultTest, FollowsAChangedWritableDirectory) {
    UserDefault::getInstance()->setIntegerForKey("a", 1);
    UserDefault::getInstance()->flush();
    char tmpl[] = "/tmp/svc_test_XXXXXX";
    std::string other = std::string(::mkdtemp(tmpl)) + "/";
    FileUtils::getInstance()->setWritablePath(other);
    // No reload() here: getInstance() itself has to notice the new directory, where no "a" was
    // stored. Going back must then find the 1 flushed before the switch.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("a", 0), 0);
    FileUtils::getInstance()->setWritablePath(writablePath());
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("a", 0), 1);
    FileUtils::getInstance()->removeDirectory(other);
}

TEST_F(UserDefaultTest, DamagedOrForeignFileReadsEmptyAndIsReplaced) {
    // The truncated case holds a complete entry a=1 before the cut, yet 42 is expected below, so a
    // partly readable file must count as wholly unreadable. The binary case passes its length, 3
    // bytes plus 7 letters, because its leading zero byte would otherwise end the string.
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><userDefaultRoot><value key=\"a\">1</value><val",  // truncated
        "<?xml version=\"1.0\"?><plist><dict/></plist>",                            // foreign root
        "<userDefaultRoot><other>1</other></userDefaultRoot>",                       // foreign element
        std::string("\x00\xff\x13garbage", 10),                                      // binary
        "",                                                                          // empty file
    };
    for (const auto& content : cases) {
        SCOPED_TRACE(content);
        clearLogs();
        writeRaw(UserDefault::getFilePath(), content);
        UserDefault* ud = reload();
        EXPECT_EQ(ud->getIntegerForKey("a", 42), 42);
        EXPECT_TRUE(hasLogContaining("unreadable settings file"));
        // The damaged bytes are kept aside, then the next flush writes a good store.
        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(UserDefault::getFilePath() + ".bad"), content);
        ud->setIntegerForKey("a", 5);
        ASSERT_TRUE(ud->flush());
        // Drops the warning of the first load, so that the last check speaks only of the file just
        // written.
        clearLogs();
        EXPECT_EQ(reload()->getIntegerForKey("a", 0), 5);
        EXPECT_FALSE(hasLogContaining("unreadable"));
    }
}

TEST_F(UserDefaultTest, LeftoverTemporaryFileIsIgnored) {
    UserDefault::getInstance()->setStringForKey("k", "old");
    UserDefault::getInstance()->flush();
    std::string tmp = FileUtils::temporaryPathFor(UserDefault::getFilePath());
    // The text breaks off inside the value, as an interrupted write would leave it. Loading must
    // keep "old" and also delete this file.
    writeRaw(tmp, "<userDefaultRoot><value key=\"k\">ne");
    EXPECT_EQ(reload()->getStringForKey("k"), "old");
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(tmp));
}

// The file is rewritten only when a value changed since it was read or written; a failed write
// is tried again by the next flush, and a damaged file is replaced by the next one.
TEST_F(UserDefaultTest, FlushWritesOnlyChanges) {
    using Step = FileUtils::WriteStep;
    // Counts files opened for writing, not calls of flush(), so a write that fails later and the
    // copy of a damaged file count too.
    int writes = 0;
    FileUtils::setWriteStepHook([&writes](Step s) {
        if (s == Step::Opened) ++writes;
        return true;
    });
    UserDefault* ud = UserDefault::getInstance();
    ud->setIntegerForKey("current_scene", 1);
    ud->setStringForKey("current_bgm", "home.mp3");
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(writes, 1);
    ud->setIntegerForKey("current_scene", 1);
    ud->setStringForKey("current_bgm", "home.mp3");
    // Deleting a key that does not exist must not count as a change either.
    ud->deleteValueForKey("never_set");
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(writes, 1) << "the same values again";
    ud = reload();
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(writes, 1) << "as read";
    ud->deleteValueForKey("current_scene");
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(writes, 2);

    FileUtils::setWriteStepHook([&writes](Step s) {
        if (s == Step::Opened) ++writes;
        // Refuses the write after the file was opened, so this failed attempt still raises the
        // count to 3.
        return s != Step::Written;
    });
    ud->setIntegerForKey("current_scene", 4);
    EXPECT_FALSE(ud->flush());
    FileUtils::setWriteStepHook([&writes](Step s) {
        if (s == Step::Opened) ++writes;
        return true;
    });
    // No value is set again: the change must still be pending after the failure, and this retry
    // makes the count 4.
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(reload()->getIntegerForKey("current_scene"), 4);

    writeRaw(UserDefault::getFilePath(), "<not a store");
    ud = reload();
    // Nothing was changed after this load, but the flush must write all the same. The kept copy
    // and the new store take the count from 4 to 6.
    EXPECT_TRUE(ud->flush());
    EXPECT_EQ(writes, 6) << "the damaged file replaced (and its copy kept)";
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(UserDefault::getFilePath()).find("not a store"), std::string::npos);
    // The hook refers to the local counter, so it must be gone before the test returns.
    FileUtils::setWriteStepHook(nullptr);
}

// A write that fails at any step before the rename leaves the old file and no temporary file.
TEST_F(UserDefaultTest, FailureAtEachStepKeepsOldContent) {
    using Step = FileUtils::WriteStep;
    UserDefault::getInstance()->setStringForKey("k", "old");
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    // The list ends before Renamed, since from that step on the new content is in place.
    for (Step failAt : {Step::Opened, Step::HalfWritten, Step::Written, Step::Synced, Step::Closed}) {
        SCOPED_TRACE(static_cast<int>(failAt));
        FileUtils::setWriteStepHook([failAt](Step s) { return s != failAt; });
        UserDefault* ud = UserDefault::getInstance();
        ud->setStringForKey("k", "new");
        EXPECT_FALSE(ud->flush());
        FileUtils::setWriteStepHook(nullptr);
        EXPECT_FALSE(FileUtils::getInstance()->isFileExist(FileUtils::temporaryPathFor(UserDefault::getFilePath())));
        // The reload also throws away the "new" left in memory, so the next round's set is a real
        // change again and its flush has something to write.
        EXPECT_EQ(reload()->getStringForKey("k"), "old");
    }
}

// The process is killed at each step of the write: a reload sees the whole old store or the whole
// new one, never a mix or an empty store.
TEST_F(UserDefaultTest, KillAtEachStepLeavesOldOrNew) {
    using Step = FileUtils::WriteStep;
    const int kKeys = 200;  // large enough that half a file is clearly a torn write
    auto fill = [&](UserDefault* ud, const std::string& tag) {
        for (int i = 0; i < kKeys; ++i) ud->setStringForKey(("key" + std::to_string(i)).c_str(), tag + std::to_string(i));
    };
    // Takes the tag from key0 and demands it of all keys: "old0" without its last character gives
    // "old", so key57 must be "old57". An empty store gives "none", hence the tag "non", and key0
    // then fails to match "non0", so it too is reported as "mixed".
    auto which = [&](UserDefault* ud) -> std::string {
        std::string first = ud->getStringForKey("key0", "none");
        std::string tag = first.substr(0, first.size() - 1);
        for (int i = 0; i < kKeys; ++i)
            if (ud->getStringForKey(("key" + std::to_string(i)).c_str(), "none") != tag + std::to_string(i)) return "mixed";
        return tag;
    };
    // The expected content flips at Renamed, the step that puts the finished temporary file in
    // place of the old one.
    const struct { Step step; const char* expect; } cases[] = {
        {Step::Opened, "old"}, {Step::HalfWritten, "old"}, {Step::Written, "old"}, {Step::Synced, "old"},
        {Step::Closed, "old"}, {Step::Renamed, "new"}, {Step::DirSynced, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // A round that ended with "new" on disk has to be brought back to "old" before the next
        // kill.
        fill(UserDefault::getInstance(), "old");
        ASSERT_TRUE(UserDefault::getInstance()->flush());
        // The child works on its own copy of memory, so its hook and its "new" values never reach
        // the parent; the two share only the files.
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Step killAt = c.step;
            FileUtils::setWriteStepHook([killAt](Step s) {
                // SIGKILL cannot be caught, so no destructor or exit handler gets to tidy up the
                // half-done write.
                if (s == killAt) ::raise(SIGKILL);
                return true;
            });
            fill(UserDefault::getInstance(), "new");
            UserDefault::getInstance()->flush();
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Proves the chosen step was reached: otherwise the child would have left through _exit(0)
        // and the round would show nothing.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(which(reload()), c.expect);
    }
}
