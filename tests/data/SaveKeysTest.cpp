// Both key stores: the app-db integers and every engine key with its type and default.
#include "SaveTest.h"
#include "data/HandOver.h"
#include "engine/platform/FileUtils.h"

// Exercises the two places where settings live: integer rows in the user_default_int table,
// reached through Util::getUserDefaultInt and setUserDefaultInt, and typed keys in
// engine::UserDefault. The tests start from a registered player. To check persistence they write,
// call restart() to drop the UserDefault singleton and read again, so the value has to come from
// the file. The hand-over test counts file writes through a hook, and the timer tests move now_ by
// hand instead of waiting.
class SaveKeysTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        registerPlayer();
    }
    // The next read comes from the file, as after a restart.
    void restart() { engine::UserDefault::destroyInstance(); }
};

TEST_F(SaveKeysTest, AppDbKeyStoreKeepsOneRowPerKey) {
    EXPECT_EQ(Util::getUserDefaultInt("tutorial5"), 0);
    EXPECT_FALSE(Util::isUserDefaultInt("tutorial5"));
    // Cleared so that the message checked next can only come from the write below.
    clearLogs();
    Util::setUserDefaultInt("tutorial5", 5);
    EXPECT_TRUE(logged("tutorial5 => 5"));
    EXPECT_EQ(Util::getUserDefaultInt("tutorial5"), 5);
    clearLogs();
    // The key has a row by now, so this write takes the update path; the row count of 1 further
    // down shows that no second row was inserted.
    Util::setUserDefaultInt("tutorial5", 7);
    EXPECT_TRUE(logged("sql update sccess"));
    EXPECT_TRUE(logged("tutorial5 => 7"));
    EXPECT_EQ(Util::getUserDefaultInt("tutorial5"), 7);
    EXPECT_EQ(rows("SELECT count(*) FROM user_default_int WHERE keyname='tutorial5'")[0], "1");
    EXPECT_EQ(Util::getUserDefaultInt("Tutorial5"), 0);  // names compare exactly
}

// Every app-db key of the game, through its accessor where it has one.
TEST_F(SaveKeysTest, EveryAppDbKeyRoundTripsFromZero) {
    // The order matters: values are handed out by position from 1, so renzoku_zolvat_bonus_count
    // gets 3, last_mitsugi_date 5, last_mitsugi_girl_no 6 and all_clear 9. The accessor checks
    // below rely on these numbers, so a new name belongs at the end of the list.
    std::vector<std::string> keys = {"is_send_data", "show_opening", "renzoku_zolvat_bonus_count",
                                     "sumo_play_count", "last_mitsugi_date", "last_mitsugi_girl_no",
                                     "lucky_visitor_count", "review_count", "all_clear", "clear_bonus",
                                     "item101", "item303"};
    for (int i = 1; i <= 55; ++i) keys.push_back("tutorial" + std::to_string(i));
    for (const std::string& key : keys) EXPECT_EQ(Util::getUserDefaultInt(key), 0) << key;
    int v = 1;
    // The whole set is written before anything is read back, and the values differ, so two keys
    // sharing a row would show up as a wrong number.
    for (const std::string& key : keys) Util::setUserDefaultInt(key, v++);
    v = 1;
    for (const std::string& key : keys) EXPECT_EQ(Util::getUserDefaultInt(key), v++) << key;

    EXPECT_EQ(Util::getRenzokuZolvatBonusCount(), 3);
    EXPECT_EQ(Util::getLastMistugiDate(), 5);
    EXPECT_EQ(Util::getLastMistugiGirlNo(), 6);
    EXPECT_FALSE(Util::isAllClear());  // holds 9, only 1 counts
    Util::setAllClear();
    EXPECT_TRUE(Util::isAllClear());
    // The setters are checked against values other than the 5 and 6 left by the loop, so a setter
    // that did nothing would fail.
    Util::setLastMistugiDate(20260101);
    Util::setLastMistugiGirlNo(4);
    EXPECT_EQ(Util::getLastMistugiDate(), 20260101);
    EXPECT_EQ(Util::getLastMistugiGirlNo(), 4);
}

// Engine keys: the default before any write, then the written value after a restart.
TEST_F(SaveKeysTest, EveryEngineKeyHasItsTypeAndDefault) {
    enum Type { Bool, Int, String };
    const struct {
        const char* key;
        Type type;
        // Also the base of the value the test writes, so that what is written differs from the
        // default.
        int intDefault;  // bool as 0/1
        // Read for String rows only; the other types use intDefault.
        const char* stringDefault;
    } keys[] = {
        {"bgm", Bool, 1, ""},                  {"se", Bool, 1, ""},
        {"current_bgm", String, 0, ""},        {"current_scene", Int, 0, ""},
        {"only_button_id", Int, 0, ""},        {"use_item_no", Int, 0, ""},
        {"current_work", Int, 0, ""},          {"work_start_time", Int, 0, ""},
        {"work_end_time", Int, -1, ""},        {"is_wife_force_work", Bool, 0, ""},
        {"wife_force_work_end_time", Int, -1, ""}, {"is_time_error", Bool, 0, ""},
        {"push_notification", Bool, 0, ""},    {"story_type", Int, 0, ""},
        {"isZolvat", Bool, 0, ""},             {"zolvat_result", Int, -1, ""},
        {"zolvat_money", Int, 0, ""},          {"is_level_up", Bool, 0, ""},
        {"is_level_down", Bool, 0, ""},        {"is_boss_lose", Bool, 0, ""},
        {"selected_sumo_no", Int, 0, ""},      {"race_no", Int, 0, ""},
        {"sheet_num", Int, 0, ""},             {"kyaba_no", Int, 0, ""},
        {"kyaba_ranking_shop_no", Int, 0, ""}, {"kyaba_ranking_type", Int, 2, ""},
        {"episode_count", Int, 0, ""},         {"already_10sp_purchase", Bool, 0, ""},
        {"last_scratch_day", Int, 0, ""},      {"last_lime_check_day", Int, 0, ""},
        {"last_lime_ad_check_day", Int, 0, ""}, {"lastdate_message_check", Int, 0, ""},
        {"logincnt", Int, 0, ""},              {"isReward", Bool, 0, ""},
        {"isYoyakuReward", Int, 0, ""},        {"isYoyakuUID", String, 0, ""},
        {"isAppDL", Bool, 0, ""},              {"uuid", String, 0, ""},
    };
    // Util's accessors read the defaults of the table.
    EXPECT_TRUE(Util::isBGM());
    // These accessor checks have to stay ahead of the loop below, which overwrites the keys they
    // read.
    EXPECT_TRUE(Util::isSE());
    EXPECT_EQ(Util::getCurrentBGM(), "");
    EXPECT_EQ(Util::getCurrentScene(), 0);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 0);
    EXPECT_EQ(Util::getCurrentWorkNo(), 0);
    EXPECT_FALSE(Util::isForceWork());
    // Without a stored end time the result is -1 itself, not a difference from the clock. A
    // running countdown passes through the same value one second after its end.
    EXPECT_EQ(Util::getForceWorkTimeRemainSec(), -1);
    EXPECT_FALSE(Util::isTimeError());

    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        switch (k.type) {
            case Bool:
                EXPECT_EQ(settings()->getBoolForKey(k.key, k.intDefault != 0), k.intDefault != 0);
                // Stores the opposite of the default: bgm, on by default, is written as false. A
                // key lost on the way to the file would then read as its default and fail the
                // second loop.
                settings()->setBoolForKey(k.key, k.intDefault == 0);
                break;
            case Int:
                // Same idea for integers: work_end_time with default -1 is written as 999,
                // kyaba_ranking_type with default 2 as 1002.
                settings()->setIntegerForKey(k.key, k.intDefault + 1000);
                break;
            case String:
                settings()->setStringForKey(k.key, std::string("v-") + k.key);
                break;
        }
    }
    // The values must be in the file before restart() drops the object holding them. A failed
    // flush ends the test here, because the reads below would only repeat that failure for key
    // after key.
    ASSERT_TRUE(settings()->flush());
    restart();
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        switch (k.type) {
            case Bool: EXPECT_EQ(settings()->getBoolForKey(k.key, k.intDefault != 0), k.intDefault == 0); break;
            case Int: EXPECT_EQ(settings()->getIntegerForKey(k.key, k.intDefault), k.intDefault + 1000); break;
            case String: EXPECT_EQ(settings()->getStringForKey(k.key, k.stringDefault), std::string("v-") + k.key); break;
        }
    }
}

// There is no flush() between the setters and restart(), so the values survive only if the setters
// write the file themselves.
TEST_F(SaveKeysTest, UtilSettersFlushAtOnce) {
    Util::setBGM(false);
    Util::setSE(false);
    Util::setCurrentScene(10);
    Util::setCurrentUseItemNo(4);
    Util::setForceWork(true);
    Util::setTimeError(true);
    Util::setPushNotification(true);
    Util::setOnlyButton(3);
    restart();
    EXPECT_FALSE(Util::isBGM());
    EXPECT_FALSE(Util::isSE());
    EXPECT_EQ(Util::getCurrentScene(), 10);
    EXPECT_EQ(Util::getCurrentUseItemNo(), 4);
    EXPECT_TRUE(Util::isForceWork());
    EXPECT_TRUE(Util::isTimeError());
    EXPECT_TRUE(settings()->getBoolForKey("push_notification", false));
    // Resets the item in use from 4 to 0, and the restart shows that the reset is stored too. The
    // button lock of 3 is not part of it, as the check on button 4 shows.
    Util::clearDataForChangeScene();
    restart();
    EXPECT_EQ(Util::getCurrentUseItemNo(), 0);
    // A new start lifts the button lock.
    EXPECT_FALSE(Util::isOnlyButton(4));
    Util::initApp();
    EXPECT_TRUE(Util::isOnlyButton(4));
}

// A hand-over's take rewrites the settings file only when it clears something it held.
TEST_F(SaveKeysTest, HandOverTakesWriteOnlyWhatTheyClear) {
    int writes = 0;
    // The hook holds a reference to the local counter, so it has to be removed before this test
    // returns.
    engine::FileUtils::setWriteStepHook([&writes](engine::FileUtils::WriteStep s) {
        // One write can report several steps; counting just the opening gives one per rewrite.
        if (s == engine::FileUtils::WriteStep::Opened) ++writes;
        return true;
    });
    EXPECT_EQ(HandOver::takeZolvatMoney(), 0);
    EXPECT_FALSE(HandOver::takeRepaymentDay());
    EXPECT_EQ(HandOver::takeStoryType(), StoryType::None);
    // Taking values that were not set costs no write. After this the two setters add one write
    // each, giving 2, the two takes that clear something bring it to 4, and repeating the takes
    // leaves it at 4.
    EXPECT_EQ(writes, 0);
    HandOver::setZolvatMoney(30000);
    HandOver::setRepaymentDay(true);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(HandOver::takeZolvatMoney(), 30000);
    EXPECT_TRUE(HandOver::takeRepaymentDay());
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(HandOver::takeZolvatMoney(), 0);
    EXPECT_FALSE(HandOver::takeRepaymentDay());
    EXPECT_EQ(writes, 4);
    engine::FileUtils::setWriteStepHook(nullptr);
    // Reads the file again to show that the cleared amount was stored, not just dropped in memory.
    restart();
    EXPECT_EQ(HandOver::takeZolvatMoney(), 0);
}

TEST_F(SaveKeysTest, ButtonLock) {
    // Removes the key altogether, which is a different state from a stored 0.
    settings()->deleteValueForKey("only_button_id");
    EXPECT_TRUE(Util::isOnlyButton(5));  // never written: no lock
    // A lock of 0 lets any id through and another lock admits its own id alone. Id 0 is no
    // wildcard: with lock 3 it is refused.
    const struct {
        int lock, id;
        bool allowed;
    } cases[] = {{0, 4, true}, {4, 4, true}, {3, 4, false}, {0, 0, true}, {3, 0, false}, {7, 8, false}};
    for (const auto& c : cases) {
        Util::setOnlyButton(c.lock);
        EXPECT_EQ(Util::isOnlyButton(c.id), c.allowed) << c.lock << " " << c.id;
    }
}

TEST_F(SaveKeysTest, WorkTimers) {
    // No job: -1 even with an end time stored.
    settings()->setIntegerForKey("work_end_time", static_cast<int>(now_) + 50);
    EXPECT_EQ(Util::getCurrentWorkRemainSec(), -1);
    // Removed so that the later check with job 3 really runs without an end time.
    settings()->deleteValueForKey("work_end_time");

    Util::setCurrentWorkNo(0);
    // The unusual default -7 tells a missing key from a stored 0.
    EXPECT_EQ(settings()->getIntegerForKey("work_start_time", -7), -7);  // 0 does not start a job
    Util::setCurrentWorkNo(3);
    EXPECT_EQ(settings()->getIntegerForKey("work_start_time", -7), static_cast<int>(now_));
    EXPECT_EQ(Util::getCurrentWorkRemainSec(), -1);  // end never set
    // The argument is a duration counted from now_, not a point in time: 600 leaves 500 after 100
    // seconds and -200 after 800.
    Util::setWorkEndTime(600);
    now_ += 100;
    EXPECT_EQ(Util::getCurrentWorkRemainSec(), 500);
    now_ += 700;
    EXPECT_EQ(Util::getCurrentWorkRemainSec(), -200);  // over, not clamped
}

TEST_F(SaveKeysTest, SharedKeysThroughTheirAccessors) {
    EXPECT_EQ(Util::getWorkEndTime(), -1);
    Util::shortenWork(1);  // no end stored: written as 0, as the figure's tap always did
    restart();
    EXPECT_EQ(settings()->getIntegerForKey("work_end_time", -7), 0);
    Util::setCurrentWorkNo(2);
    // Ends 3 seconds from now_; shortening by 1 leaves the 2 read after the restart.
    Util::setWorkEndTime(3);
    Util::shortenWork(1);
    restart();
    EXPECT_EQ(Util::getCurrentWorkRemainSec(), 2);
    // Takes off more than the stored end time holds, and the result stops at 0 instead of going
    // negative.
    Util::shortenWork(2000000000);
    EXPECT_EQ(Util::getWorkEndTime(), 0);

    EXPECT_FALSE(Util::takeAppNetworkRewardDue());
    Util::setAppNetworkRewardDue();
    restart();
    // Taking the mark also clears it. The restarts on both sides show that setting and clearing
    // each reach the file.
    EXPECT_TRUE(Util::takeAppNetworkRewardDue());
    restart();
    EXPECT_FALSE(Util::takeAppNetworkRewardDue());

    EXPECT_EQ(Util::tutorialKey(19), "tutorial19");
    EXPECT_FALSE(Util::isTutorialDone(19));
    Util::setTutorialDone(19);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial19"), 1);
    EXPECT_TRUE(Util::isTutorialDone(19));
    // Step 1 stays open although its key "tutorial1" is the beginning of "tutorial19".
    EXPECT_FALSE(Util::isTutorialDone(1));

    EXPECT_FALSE(Util::isClearBonusSeen());
    Util::setClearBonusSeen();
    EXPECT_EQ(Util::getUserDefaultInt("clear_bonus"), 1);
    Util::countEpisodeAnswered();
    Util::countEpisodeAnswered();
    restart();
    EXPECT_EQ(settings()->getIntegerForKey("episode_count", 0), 2);
}

TEST_F(SaveKeysTest, ForcedWorkKeepsCountingBelowZero) {
    Util::setForceWork(true);
    Util::setForceWorkEndTime(300);
    // One second before the end gives 1; 11 seconds later the end lies 10 seconds back and the
    // result is -10.
    now_ += 299;
    EXPECT_EQ(Util::getForceWorkTimeRemainSec(), 1);
    Util::setForceWork(false);  // the flag is not consulted
    now_ += 11;
    EXPECT_EQ(Util::getForceWorkTimeRemainSec(), -10);
}

TEST_F(SaveKeysTest, NativeAdNeedsTutorial28AndALoadReport) {
    // The load report alone is not enough while tutorial28 is 0. Once that is 1 the earlier report
    // counts without being repeated, and withdrawing it turns the ad off again.
    Util::setNativeAd(true);
    EXPECT_FALSE(Util::isNativeAd());
    Util::setUserDefaultInt("tutorial28", 1);
    EXPECT_TRUE(Util::isNativeAd());
    Util::setNativeAd(false);
    EXPECT_FALSE(Util::isNativeAd());
}
