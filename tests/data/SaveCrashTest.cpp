// A writer killed at random moments never leaves a broken or mixed save behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "SaveTest.h"
#include "data/BossBattleInfo.h"
#include "engine/base/Log.h"

namespace {

std::string textFor(int v) { return "value-" + std::to_string(v) + std::string(200, 'x'); }

// The child: writes the player row, both key stores and a replace, in a loop, until killed.
// It starts at a different one of the four writes each time, so that every kind of write is
// cut short often, whatever the disk's speed.
[[noreturn]] void writeForever(int base, int firstStep, int readyFd) {
    engine::setLogSink([](const std::string&) {});
    const char ready = 1;
    if (write(readyFd, &ready, 1) != 1) _exit(1);
    int step = firstStep;
    for (int v = base; v < base + 1000000; ++v, step = (step + 1) % 4) {
        switch (step) {
            case 0: Util::setMoney(v); break;
            case 1: Util::setUserDefaultInt("crash_key", v); break;
            case 2: {
                auto* ud = engine::UserDefault::getInstance();
                ud->setIntegerForKey("crash_int", v);
                ud->setStringForKey("crash_text", textFor(v));
                ud->flush();
                break;
            }
            default: {
                BossBattleInfo info;
                info.setBossNo(v);
                info.setStatus(v);
                info.setBattleKind(v);
                info.setPlayerWin(v);
                info.setBossWin(v);
                Util::setBossBattleInfo(&info);
            }
        }
    }
    _exit(0);
}

}  // namespace

class SaveCrashTest : public SaveTest {};

TEST_F(SaveCrashTest, KilledWriterLeavesOldOrNewValuesNeverAMix) {
    registerPlayer();
    engine::UserDefault::destroyInstance();

    std::mt19937 pick(12345);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    // About 4 s of kills; on a loaded machine (sanitizers, parallel suites) it goes on until the
    // writer has been caught in its work often enough, up to 30 s.
    const auto start = std::chrono::steady_clock::now();
    const auto enough = [&](int kills, int lastMoney, bool bossSeen, int lastInt) {
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent >= std::chrono::seconds(30)) return true;
        return spent >= std::chrono::seconds(4) && kills >= 50 && lastMoney > 30000 && bossSeen && lastInt != -1;
    };
    int kills = 0;
    int lastMoney = 30000, lastKey = 0, lastInt = -1, lastBoss = 0;
    bool bossSeen = false;
    while (kills < 300 && !enough(kills, lastMoney, bossSeen, lastInt)) {
        const int base = (kills + 1) * 1000000;
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever(base, kills % 4, ready[1]);
        // The random moment counts from the start of the writing, not from the fork.
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        close(ready[1]);
        ASSERT_TRUE(started);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(pick)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        ++kills;
        SCOPED_TRACE("kill " + std::to_string(kills));

        ASSERT_EQ(rows("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));

        // Every value read is one that was written, and nothing written before goes back.
        const int money = Util::getMoney();
        EXPECT_GE(money, lastMoney);
        lastMoney = money;
        ASSERT_LE(std::stoi(rows("SELECT count(*) FROM user_default_int WHERE keyname='crash_key'")[0]), 1);
        const int key = Util::getUserDefaultInt("crash_key");
        EXPECT_GE(key, lastKey);
        lastKey = key;

        engine::UserDefault::destroyInstance();
        auto* ud = engine::UserDefault::getInstance();
        const int stored = ud->getIntegerForKey("crash_int", -1);
        EXPECT_GE(stored, lastInt);
        if (stored != -1) {
            EXPECT_EQ(ud->getStringForKey("crash_text", ""), textFor(stored));
        }
        lastInt = stored;
        engine::UserDefault::destroyInstance();

        const std::vector<std::string> boss = rows("SELECT * FROM boss_battle_info");
        if (bossSeen) {
            ASSERT_EQ(boss.size(), 1u);  // a replace never loses the row
        }
        ASSERT_LE(boss.size(), 1u);
        if (!boss.empty()) {
            bossSeen = true;
            BossBattleInfo* info = Util::getBossBattleInfo();
            ASSERT_NE(info, nullptr);
            const int v = info->getBossNo();
            EXPECT_EQ(info->getStatus(), v);
            EXPECT_EQ(info->getBattleKind(), v);
            EXPECT_EQ(info->getPlayerWin(), v);
            EXPECT_EQ(info->getBossWin(), v);
            EXPECT_GE(v, lastBoss);
            lastBoss = v;
            info->release();
        }
    }
    EXPECT_GE(kills, 50);
    // The writer got far enough to be killed inside its work, not only before it.
    EXPECT_GT(lastMoney, 30000);
    EXPECT_TRUE(bossSeen);
    EXPECT_NE(lastInt, -1);
}
