// The story player's hand-over: what each story type changes when it starts and ends, the
// screen that follows with its fade, and the ad or review request, on the home fixture (real
// app.db, the room's sheets, the Java side recorded).
#include <sqlite3.h>

#include <functional>
#include <string>

#include "casino/ChouhanScene.h"
#include "home/HomeTest.h"
#include "kabu/KabuScene.h"
#include "shell/TitleScene.h"
#include "story/StoryScene.h"
#include "sumo/SumoBattleScene.h"
#include "sumo/SumoScene.h"

using engine::Director;
using engine::Node;
using engine::Scene;
using engine::TransitionFade;

// Drives the story screen from outside: a test writes the saved state, opens a story through the
// "story_type" key, taps it on, and inspects the fade that follows. The incoming screen is read
// from the running fade, so nothing has to wait for the transition to finish first. State must be
// in place before the story opens, because some changes happen at creation and others only once a
// tap ends the story. The helpers share the director's running scene and the recorded message
// boxes, which keep adding up until they are cleared. A table covers the types one by one, and the
// later tests follow paths that need several steps.
class StoryTest : public HomeTest {
protected:
    StoryScene* openStory(int type) {
        // The key has to be written before the scene is created, since creation takes the type
        // from it and, for most types, leaves 0 behind.
        setKey("story_type", type);
        runScene(StoryScene::createScene());
        return screenOf<StoryScene>();
    }

    // Steps until the director runs a fade, at most `seconds`; null when none came.
    TransitionFade* waitForFade(double seconds) {
        // Time is counted as 60 steps a second, and the check comes before the step, so a fade
        // already running is returned without moving the game on. A limit of 0.2 gives i = 0 to
        // 12.
        for (int i = 0; i <= static_cast<int>(seconds * 60); ++i) {
            if (auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene())) return fade;
            step();
        }
        return nullptr;
    }

    static std::string screenName(Scene* scene) {
        if (!scene || scene->getChildren().empty()) return "<none>";
        // The screen itself is the first child of the scene wrapper, so the type test is made on
        // that child and not on the scene.
        Node* layer = scene->getChildren()[0];
        if (dynamic_cast<RoomScene*>(layer)) return "RoomScene";
        if (dynamic_cast<TitleScene*>(layer)) return "TitleScene";
        if (dynamic_cast<StoryScene*>(layer)) return "StoryScene";
        if (dynamic_cast<SumoBattleScene*>(layer)) return "SumoBattleScene";
        if (dynamic_cast<SumoScene*>(layer)) return "SumoScene";
        if (dynamic_cast<ChouhanScene*>(layer)) return "ChouhanScene";
        if (dynamic_cast<KabuScene*>(layer)) return "KabuScene";
        return "other";
    }

    size_t commands(const std::string& title) const {
        size_t n = 0;
        // Requests to the platform side are recorded as message boxes with the command as title.
        // The count covers everything since the last clear, so a test clears the record before the
        // part it measures.
        for (const auto& r : engine::recordedMessageBoxes()) n += r.title == title ? 1 : 0;
        return n;
    }

    // Reads the stored value through a separate connection, so it shows what reached the database
    // file and not a value held in memory. The result stays -1 when the file can't be opened, the
    // query fails or the table has no row.
    int missCount() const {
        sqlite3* db = nullptr;
        int value = -1;
        if (sqlite3_open((writablePath() + "app.db").c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT miss_count FROM user_status", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                value = sqlite3_column_int(st, 0);
            // Finalizing a null statement does nothing, so this also holds after a failed prepare.
            // The close below runs after a failed open too, because SQLite normally hands out a
            // handle even then.
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }
};

// Every type through a tap: the state at the start, the state after, the next screen and its fade.
TEST_F(StoryTest, EachTypeChangesItsStateAndLeadsToItsScreen) {
    // Passed to setBoss in this order, and the first three numbers of bossRecord() read the same
    // way: {3, 1, 3} becomes "3 2 3 0 0" once the boss mail has been read.
    struct Boss {
        int no, status, kind;
    };
    struct Case {
        const char* name;
        int type;
        int level;
        Boss boss;  // status 0: no record
        std::function<void()> arrange;
        std::function<void()> atStart;  // checked right after creation
        int taps;                       // taps before the fade (the cut-in takes a second one)
        double delay;                   // game time from the last tap to the fade
        const char* next;
        float fade;
        std::function<void()> after;  // checked once the fade has begun
        size_t interstitials;
    };
    // The rows share one fixture, so whatever the loop doesn't reset carries over to later rows.
    // That is why the second level-up row sets review_count itself: 2 leads to the interstitial it
    // counts, while 1 would ask for a review.
    const Case cases[] = {
        {"opening", 1, 3, {0, 0, 0}, nullptr, nullptr, 1, 0, "RoomScene", 0.75f,
         [] { EXPECT_EQ(bossRecord(), "none"); }, 0},
        {"game over", 2, 6, {0, 0, 0}, [] { Util::setMoney(90000); Util::setCurrentScene(8); },
         [] {
             // Opening the story is enough for this loss: level 6 falls to 3 and 90000 to 30000
             // before any tap.
             EXPECT_EQ(Util::getLevel(), 3);
             EXPECT_EQ(Util::getMoney(), 30000);
         },
         1, 0, "TitleScene", 0.75f, [] { EXPECT_EQ(Util::getCurrentScene(), 1); }, 0},
        {"boss mail", 3, 5, {3, 1, 3}, nullptr, nullptr, 1, 0, "RoomScene", 0.75f,
         [] { EXPECT_EQ(bossRecord(), "3 2 3 0 0"); }, 1},
        {"boss mail without a record", 3, 5, {0, 0, 0}, nullptr, nullptr, 0, 0.5, "RoomScene", 0.75f, nullptr, 0},
        {"battle start, then the cut-in into cho-han", 5, 8, {1, 2, 2}, nullptr, nullptr, 2, 0, "ChouhanScene", 0.5f,
         [] { EXPECT_EQ(bossRecord(), "1 4 2 0 0"); }, 0},
        {"cut-in into kabu", 6, 5, {3, 4, 3}, nullptr, nullptr, 1, 0, "KabuScene", 0.5f,
         [] { EXPECT_EQ(bossRecord(), "3 4 3 0 0"); }, 0},
        {"cut-in into the sumo screen", 6, 10, {2, 4, 1}, nullptr, nullptr, 1, 0, "SumoScene", 0.5f,
         [] { EXPECT_EQ(intKey("race_no"), 0); }, 0},
        {"cut-in without a record", 6, 10, {0, 0, 0}, nullptr, nullptr, 1, 0, "RoomScene", 0.5f, nullptr, 0},
        {"boss won below level 10", 7, 6, {3, 5, 3}, nullptr,
         [] { EXPECT_NE(Util::getClearBossBattleNo(3), 0); }, 1, 0, "StoryScene", 0.5f,
         [] { EXPECT_EQ(bossRecord(), "none"); }, 0},
        {"boss won without a record", 7, 6, {0, 0, 0}, nullptr, nullptr, 0, 0.5, "RoomScene", 0.75f, nullptr, 0},
        {"boss lost", 8, 7, {1, 6, 2}, [] { Util::setMissCount(3); },
         [] { EXPECT_TRUE(boolKey("is_boss_lose")); }, 1, 1.0, "RoomScene", 0.5f,
         [] { EXPECT_EQ(bossRecord(), "none"); }, 1},
        {"boss lost without a record", 8, 7, {0, 0, 0}, nullptr, [] { EXPECT_FALSE(boolKey("is_boss_lose")); }, 0,
         0.5, "RoomScene", 0.75f, nullptr, 0},
        {"level up into an armed boss", 9, 5, {3, 1, 3}, [] { Util::setLevelCount(5, 2); },
         [] {
             // The count goes from the arranged 2 to 3. A boss record still at status 1 also
             // queues story type 3, the boss mail, and the record itself stays unchanged until
             // that story plays.
             EXPECT_EQ(Util::getLevelCount(5), 3);
             EXPECT_EQ(intKey("story_type"), 3);
         },
         1, 0, "RoomScene", 0.2f, [] { EXPECT_EQ(bossRecord(), "3 1 3 0 0"); }, 1},
        {"level up, the mail already read", 9, 8, {1, 2, 2}, [] { Util::setUserDefaultInt("review_count", 2); },
         [] {
             // With the record already at status 2 no boss mail is queued, so the key ends at 0.
             EXPECT_EQ(Util::getLevelCount(8), 1);
             EXPECT_EQ(intKey("story_type"), 0);
         },
         1, 0, "RoomScene", 0.2f, nullptr, 1},
        {"level down", 10, 4, {0, 0, 0}, nullptr, [] { EXPECT_EQ(Util::getLevelCount(4), 1); }, 1, 0, "RoomScene",
         0.2f, nullptr, 1},
        {"unknown type", 4, 3, {0, 0, 0}, nullptr, nullptr, 0, 0.5, "RoomScene", 0.75f, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::clearRecordedMessageBoxes();
        Util::setLevel(c.level);
        // Clears the record of the previous row, so a row with status 0 really runs without one.
        Util::setBossBattleInfo(nullptr);
        setKey("is_boss_lose", false);
        if (c.boss.status != 0) setBoss(c.boss.no, c.boss.status, c.boss.kind);
        if (c.arrange) c.arrange();

        StoryScene* story = openStory(c.type);
        ASSERT_NE(story, nullptr);
        // A level-up story may write the key again for the story to come, so its rows check the
        // value in atStart instead.
        if (c.type != 9) {
            EXPECT_EQ(intKey("story_type", -1), 0);
        }
        if (c.atStart) c.atStart();
        // The row arranged a miss count of 3, so a 0 here shows that opening the lost-boss story
        // reset it.
        if (c.type == 8 && c.boss.status != 0) {
            EXPECT_EQ(missCount(), 0);
        }
        for (int i = 0; i < c.taps; ++i) {
            // Checked before each tap, so a story that leaves one tap too early fails here.
            EXPECT_EQ(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
            tap(engine::Vec2(160, 284));
            step();
        }
        // The battle-start story turns into the cut-in within the same scene object, so the
        // pointer from openStory still serves after both taps.
        if (c.type == 5) {
            EXPECT_EQ(story->getShownType(), StoryScene::kShownCutIn);
        }
        // Brackets the delay from both sides: for 0.5 there must be no fade after 0.45 s, and the
        // wait below must then find one within about 0.2 s.
        if (c.delay > 0) {
            advance(c.delay - 0.05);
            EXPECT_EQ(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
        }
        TransitionFade* fade = waitForFade(0.2);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(screenName(fade->getInScene()), c.next);
        EXPECT_FLOAT_EQ(fade->getDuration(), c.fade);
        EXPECT_EQ(fade->getCoverColor(), engine::Color3B::BLACK);
        EXPECT_EQ(commands("show_interstitial"), c.interstitials);
        if (c.after) c.after();
        // Runs past the end of the fade, so the next row starts from a settled screen and not in
        // the middle of a transition.
        advance(c.fade + 0.1);
        clearLogs();
    }
}

TEST_F(StoryTest, WithoutATapTheStoryLeadsOnAfterItsWait) {
    openStory(1);
    // Stops 0.1 s short of the delay, and the 0.2 s wait then reaches just beyond it, so a lead-on
    // that is too early or too late fails.
    advance(StoryScene::kLeadOnDelay - 0.1);
    EXPECT_EQ(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    TransitionFade* fade = waitForFade(0.2);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(screenName(fade->getInScene()), "RoomScene");
    EXPECT_NE(waitFor<RoomScene>(1.0), nullptr);
}

TEST_F(StoryTest, TheSumoCutInOpensTheBoutOfTheChosenWrestler) {
    Util::setLevel(10);
    setBoss(2, BossBattleInfo::STATUS_BATTLE, 1);
    // A chosen wrestler makes the difference to the table's sumo row, where the same boss at level
    // 10 leads to SumoScene with race_no 0.
    Util::setBossSumoStatus(7, 0);
    openStory(6);
    tap(engine::Vec2(160, 284));
    TransitionFade* fade = waitForFade(0.2);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(screenName(fade->getInScene()), "SumoBattleScene");
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // The bout has taken the hand-over keys and cleared them.
    auto* bout = dynamic_cast<SumoBattleScene*>(fade->getInScene()->getChildren()[0]);
    ASSERT_NE(bout, nullptr);
    EXPECT_EQ(bout->getSelectedSumoNo(), 7);
    EXPECT_EQ(bout->getRaceNo(), 4);
    EXPECT_EQ(bout->getSheetNum(), 1);
    EXPECT_EQ(intKey("selected_sumo_no", -1), 0);
    EXPECT_EQ(intKey("race_no", -1), 0);
}

TEST_F(StoryTest, TheLastBossWonPlaysTheEndingThenTheRoom) {
    Util::setLevel(10);
    setBoss(2, BossBattleInfo::STATUS_WON, 1);
    StoryScene* story = openStory(7);
    // The win is noted as soon as the story opens, while the boss record is removed only after the
    // tap.
    EXPECT_EQ(Util::getClearBossBattleNo(2), 1);
    tap(engine::Vec2(160, 284));
    step();
    EXPECT_EQ(bossRecord(), "none");
    EXPECT_EQ(story->getShownType(), StoryScene::kShownEnding);
    EXPECT_EQ(intKey("story_type"), 0);
    // The ending replaces the story inside the same scene and holds for at least this second, so a
    // second tap is needed to reach the room.
    EXPECT_EQ(waitForFade(1.0), nullptr);
    tap(engine::Vec2(160, 284));
    TransitionFade* fade = waitForFade(0.2);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(screenName(fade->getInScene()), "RoomScene");
}

TEST_F(StoryTest, TheBossWonStoryIsFollowedByTheLevelUpStory) {
    Util::setLevel(6);
    setBoss(3, BossBattleInfo::STATUS_WON, 3);
    StoryScene* won = openStory(7);
    tap(engine::Vec2(160, 284));
    ASSERT_NE(waitForFade(0.2), nullptr);
    StoryScene* next = waitFor<StoryScene>(1.0);
    // The old story is compared by address only, as it may be gone once the fade is over. Both
    // scenes exist during the fade, so the addresses can't coincide.
    EXPECT_NE(next, won);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getStoryType(), 9);
    EXPECT_EQ(Util::getLevelCount(6), 1);
}

TEST_F(StoryTest, AnAlbumReplayClearsItsLevelAndReturnsToTheAlbum) {
    openRoom();
    setKey("level", 7);
    setKey("story_type", 11);
    // Pushed, not replaced, so the room stays on the stack below: the size is 2 during the replay
    // and 1 after the tap takes it off.
    Director::getInstance()->pushScene(StoryScene::createScene());
    step();
    ASSERT_NE(screenOf<StoryScene>(), nullptr);
    EXPECT_EQ(intKey("level", -1), 0);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 2u);
    tap(engine::Vec2(160, 284));
    step();
    step();
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_NE(room(), nullptr);
}

// The end of a level-up story: with the tutorials seen, review_count 0..5 asks for an
// interstitial, a review, an interstitial, a review and then interstitials; before tutorial46 (or
// tutorial52 at level 10) only the interstitial, and the count stays.
TEST_F(StoryTest, LevelUpEndsAskForAReviewEveryOtherTime) {
    Util::setLevel(4);
    const char* want[] = {"show_interstitial", "request_review", "show_interstitial",
                          "request_review",    "show_interstitial", "show_interstitial"};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        engine::clearRecordedMessageBoxes();
        openStory(9);
        tap(engine::Vec2(160, 284));
        ASSERT_NE(waitForFade(0.2), nullptr);
        EXPECT_EQ(commands(want[c]), 1u);
        // Exactly one of the two requests may go out for each story, so the sum catches an extra
        // one of the other kind.
        EXPECT_EQ(commands("show_interstitial") + commands("request_review"), 1u);
        EXPECT_EQ(Util::getUserDefaultInt("review_count"), c + 1);
        advance(0.5);
    }
    for (int level : {4, 10}) {
        SCOPED_TRACE(level);
        Util::setLevel(level);
        Util::setUserDefaultInt(level == 4 ? "tutorial46" : "tutorial52", 0);
        // A count of 1 would ask for a review if the tutorial had been seen, so getting the
        // interstitial shows that the unseen tutorial holds it back.
        Util::setUserDefaultInt("review_count", 1);
        engine::clearRecordedMessageBoxes();
        openStory(9);
        tap(engine::Vec2(160, 284));
        ASSERT_NE(waitForFade(0.2), nullptr);
        EXPECT_EQ(commands("show_interstitial"), 1u);
        EXPECT_EQ(commands("request_review"), 0u);
        EXPECT_EQ(Util::getUserDefaultInt("review_count"), 1);
        advance(0.5);
        // Both flags are set again so that in the level 10 pass only tutorial52 is unseen.
        Util::setUserDefaultInt("tutorial46", 1);
        Util::setUserDefaultInt("tutorial52", 1);
    }
}
