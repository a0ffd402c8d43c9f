// The story player: each type played through its rows (or skipped) to its next screen, the taps
// and their locks, the scene-picture changes, the skip button, the music, the curtain, the VS
// cut-in and the ending with its cross-promotion page.
#include <sqlite3.h>

#include <functional>

#include "story/StoryTest.h"

using engine::Director;
using engine::Node;
using engine::TransitionFade;

namespace {

int missCount(const std::string& dbPath) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open(dbPath.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT miss_count FROM user_status", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

}  // namespace

// Every type through its rows (or its skip button): the state at creation, the state after the
// end, the next screen with its fade and the interstitials.
TEST_F(StoryTest, EachTypePlaysToItsScreen) {
    struct Boss {
        int no, status, kind;
    };
    struct Case {
        const char* name;
        int type;
        int level;
        Boss boss;  // status 0: no record
        std::function<void()> arrange;
        std::function<void()> atStart;
        bool skip;  // ended by the skip button instead of taps
        const char* next;
        float fade;
        std::function<void()> after;
        size_t interstitials;
    };
    const Case cases[] = {
        {"opening", 1, 3, {0, 0, 0}, nullptr, nullptr, false, "RoomScene", 0.75f, nullptr, 0},
        {"game over", 2, 6, {0, 0, 0}, [] { Util::setMoney(90000); Util::setCurrentScene(8); },
         [] {
             EXPECT_EQ(Util::getLevel(), 3);
             EXPECT_EQ(Util::getMoney(), 30000);
         },
         false, "TitleScene", 0.75f, [] { EXPECT_EQ(Util::getCurrentScene(), 1); }, 0},
        {"boss mail", 3, 5, {3, 1, 3}, nullptr, nullptr, false, "RoomScene", 0.75f,
         [] { EXPECT_EQ(bossRecord(), "3 2 3 0 0"); }, 1},
        {"battle start, then the cut-in into cho-han", 5, 8, {1, 2, 2}, nullptr, nullptr, false, "ChouhanScene",
         0.5f, [] { EXPECT_EQ(bossRecord(), "1 4 2 0 0"); }, 0},
        {"cut-in into kabu", 6, 5, {3, 4, 3}, nullptr, nullptr, false, "KabuScene", 0.5f,
         [] { EXPECT_EQ(bossRecord(), "3 4 3 0 0"); }, 0},
        {"boss won below level 10", 7, 6, {3, 5, 3}, nullptr, [] { EXPECT_NE(Util::getClearBossBattleNo(3), 0); },
         false, "StoryScene", 0.5f,
         [] { EXPECT_EQ(bossRecord(), "none"); }, 0},
        {"boss lost", 8, 7, {1, 6, 2}, [] { Util::setMissCount(3); }, [] { EXPECT_TRUE(boolKey("is_boss_lose")); },
         false, "RoomScene", 0.5f, [] { EXPECT_EQ(bossRecord(), "none"); }, 1},
        {"level up into an armed boss", 9, 8, {1, 1, 2}, [] { Util::setLevelCount(8, 2); },
         [] {
             EXPECT_EQ(Util::getLevelCount(8), 3);
             EXPECT_EQ(intKey("story_type"), 3);
         },
         true, "RoomScene", 0.2f, [] { EXPECT_EQ(bossRecord(), "1 1 2 0 0"); }, 1},
        {"level up, the mail already read", 9, 8, {1, 2, 2},
         [] {
             Util::setLevelCount(8, 0);
             Util::setUserDefaultInt("review_count", 2);
         },
         [] {
             EXPECT_EQ(Util::getLevelCount(8), 1);
             EXPECT_EQ(intKey("story_type"), 0);
         },
         false, "RoomScene", 0.2f, nullptr, 1},
        {"level down", 10, 2, {0, 0, 0}, nullptr, [] { EXPECT_EQ(Util::getLevelCount(2), 1); }, false, "RoomScene",
         0.2f, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::clearRecordedMessageBoxes();
        Util::setLevel(c.level);
        Util::setBossBattleInfo(nullptr);
        setKey("is_boss_lose", false);
        if (c.boss.status != 0) setBoss(c.boss.no, c.boss.status, c.boss.kind);
        if (c.arrange) c.arrange();

        StoryScene* story = openStory(c.type);
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->getStoryType(), c.type);
        if (c.type != 9) {
            EXPECT_EQ(intKey("story_type", -1), 0);
        }
        if (c.atStart) c.atStart();
        if (c.type == 8) {
            EXPECT_EQ(missCount(writablePath() + "app.db"), 0);
        }
        if (c.skip) {
            ASSERT_NE(skipButton(story), nullptr);
            tap(skipButton(story));
        }
        TransitionFade* fade = playToFade();
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(screenName(fade->getInScene()), c.next);
        EXPECT_FLOAT_EQ(fade->getDuration(), c.fade);
        EXPECT_EQ(fade->getCoverColor(), engine::Color3B::BLACK);
        EXPECT_EQ(commands("show_interstitial"), c.interstitials);
        if (c.after) c.after();
        advance(c.fade + 0.1);
        clearLogs();
    }
}

// A type that cannot play logs and builds nothing, then goes home; so does a story without rows
// (at once, without a fade, 1.0 s after it opened).
TEST_F(StoryTest, StoriesThatCannotPlayGoHome) {
    struct Case {
        const char* name;
        int type, level;
        bool boss;
        const char* log;
        double wait;
        float fade;  // 0: no fade
    };
    const Case cases[] = {
        {"unknown type", 4, 3, false, "unexpected !!", 0.5, 0.75f},
        {"no type", 0, 3, false, "unexpected !!", 0.5, 0.75f},
        {"boss mail without a record", 3, 5, false, "unexpected !!", 0.5, 0.75f},
        {"boss lost without a record", 8, 5, false, "unexpected !!", 0.5, 0.75f},
        {"level up without rows", 9, 7, false, "story without rows => 7", 1.0, 0.0f},
        {"battle start without rows", 5, 5, true, "story without rows => 202", 1.0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setLevel(c.level);
        Util::setBossBattleInfo(nullptr);
        setKey("is_boss_lose", false);
        if (c.boss) setBoss(2, 1, 1);
        execOn(writablePath() + "assets/data.db", "DELETE FROM story_data WHERE level = 202");
        StoryScene* story = openStory(c.type);
        ASSERT_NE(story, nullptr);
        EXPECT_TRUE(hasLog(c.log));
        EXPECT_FALSE(boolKey("is_boss_lose"));
        if (c.fade > 0) {
            EXPECT_EQ(stage(story), nullptr);
        }
        advance(c.wait - 0.05);
        EXPECT_EQ(screenOf<RoomScene>(), nullptr);
        tapStory();
        if (c.fade > 0) {
            TransitionFade* fade = waitForFade(0.2);
            ASSERT_NE(fade, nullptr);
            EXPECT_EQ(screenName(fade->getInScene()), "RoomScene");
            EXPECT_FLOAT_EQ(fade->getDuration(), c.fade);
            advance(1.0);
        } else {
            advance(0.1);
            EXPECT_EQ(fadeNow(), nullptr);
            EXPECT_NE(screenOf<RoomScene>(), nullptr);
        }
        clearLogs();
    }
}

// The opening: nothing before the first tap; a line locks taps for 0.5 s; a tap while typing
// completes the line; a row with another picture costs a tap and 1.5 s behind a cover.
TEST_F(StoryTest, TapsShowTheLinesAndChangeThePicture) {
    StoryScene* s = openStory(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(picture(scenePicture(s)), "opening1.png");
    ASSERT_NE(box(s), nullptr);
    EXPECT_EQ(message(s), "<none>");
    EXPECT_FALSE(s->isTapLocked());

    tapStory();
    ASSERT_NE(typing(s), nullptr);
    EXPECT_TRUE(typing(s)->isMessageRemain());
    EXPECT_NE(child(box(s), StoryScene::kTagFace), nullptr);
    EXPECT_TRUE(s->isTapLocked());
    advance(0.2);
    tapStory();  // locked: neither completes nor goes on
    EXPECT_TRUE(typing(s)->isMessageRemain());
    advance(0.35);
    EXPECT_FALSE(s->isTapLocked());
    tapStory();  // completes the typing
    EXPECT_EQ(message(s), "むかし むかし あるところに おとうさんが いました");
    expectInside(typing(s), box(s));
    EXPECT_EQ(s->getRowsLeft(), 2u);
    tapStory();  // the next row, the same picture: its line at once, without a face
    EXPECT_EQ(s->getRowsLeft(), 1u);
    EXPECT_EQ(child(box(s), StoryScene::kTagFace), nullptr);
    advance(0.6);
    tapStory();
    tapStory();  // row 3 asks for picture 2: the cover, the row stays
    EXPECT_EQ(message(s), "<none>");
    EXPECT_EQ(s->getRowsLeft(), 1u);
    Node* cover = child(s, StoryScene::kTagCover);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getOpacity(), 0);
    advance(0.76);
    EXPECT_EQ(s->getCurrentSceneImage(), "opening2.png");
    EXPECT_EQ(picture(scenePicture(s)), "opening2.png");
    tapStory();
    EXPECT_EQ(message(s), "<none>");
    advance(0.76);
    EXPECT_EQ(child(s, StoryScene::kTagCover), nullptr);
    EXPECT_FALSE(s->isTapLocked());
    tapStory();
    EXPECT_EQ(s->getRowsLeft(), 0u);
    EXPECT_NE(typing(s), nullptr);
}

// A level story's rows with Part 0 keep the picture and show their text at once; Part 1 brings
// the level's one picture.
TEST_F(StoryTest, LevelStoryRowsWithPartZeroKeepThePicture) {
    Util::setLevel(4);
    StoryScene* s = openStory(9);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(scenePicture(s), nullptr);
    EXPECT_EQ(picture(stage(s)), "level3_bg.png");
    tapStory();  // Part 1: the picture first
    EXPECT_EQ(message(s), "<none>");
    advance(1.6);
    EXPECT_EQ(picture(scenePicture(s)), "levelup4.png");
    tapStory();
    EXPECT_NE(typing(s), nullptr);
    for (int row = 2; row <= 3; ++row) {
        advance(1.0);
        tapStory();
        EXPECT_EQ(child(s, StoryScene::kTagCover), nullptr) << row;
        EXPECT_EQ(s->getRowsLeft(), static_cast<size_t>(3 - row));
    }
    EXPECT_EQ(picture(scenePicture(s)), "levelup4.png");
}

// The skip button: for level stories only when the level's story was played before, always for
// an album replay, never for the other types.
TEST_F(StoryTest, SkipButtonByTypeAndLevelCount) {
    struct Case {
        int type, level, countBefore;
        const char* frame;  // nullptr: none
    };
    const Case cases[] = {
        {9, 4, 0, nullptr}, {9, 4, 1, "button8.png"}, {10, 2, 0, nullptr}, {10, 2, 3, "button8.png"},
        {11, 3, 0, "button13.png"}, {1, 3, 5, nullptr}, {2, 3, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.countBefore);
        Util::setLevel(c.level);
        Util::setLevelCount(c.level, c.countBefore);
        setKey("level", 3);
        StoryScene* s = openStory(c.type);
        ASSERT_NE(s, nullptr);
        engine::MenuItem* skip = skipButton(s);
        if (!c.frame) {
            EXPECT_EQ(skip, nullptr);
            continue;
        }
        ASSERT_NE(skip, nullptr);
        auto* item = dynamic_cast<engine::MenuItemSprite*>(skip);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(picture(item->getNormalImage()), c.frame);
    }
}

// Skip under the line lock and during a picture change ends the story once: one cover, one
// fade, one review-rule request; the disabled button and later taps do nothing more.
TEST_F(StoryTest, SkipEndsTheStoryOnce) {
    Util::setLevel(4);
    for (bool duringPictureChange : {false, true}) {
        SCOPED_TRACE(duringPictureChange);
        engine::clearRecordedMessageBoxes();
        Util::setLevelCount(4, 1);
        StoryScene* s = openStory(9);
        ASSERT_NE(s, nullptr);
        tapStory();  // the picture change
        if (!duringPictureChange) {
            advance(1.6);
            tapStory();  // a line: taps locked
        }
        ASSERT_TRUE(s->isTapLocked());
        engine::MenuItem* skip = skipButton(s);
        ASSERT_NE(skip, nullptr);
        tap(skip);
        EXPECT_FALSE(skip->isEnabled());
        tap(skip);
        tapStory();
        advance(0.6);
        tapStory();
        EXPECT_TRUE(s->isTapLocked());
        TransitionFade* fade = waitForFade(1.0);
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.2f);
        EXPECT_EQ(commands("show_interstitial") + commands("request_review"), 1u);
        advance(0.5);
        EXPECT_EQ(commands("show_interstitial") + commands("request_review"), 1u);
        EXPECT_NE(room(), nullptr);
    }
}

// Level-up and level-down stories and a replay end behind a black cover that fades in 0.75 s.
TEST_F(StoryTest, LevelStoriesEndBehindACover) {
    Util::setLevel(2);
    Util::setLevelCount(2, 1);
    StoryScene* s = openStory(10);
    tap(skipButton(s));
    Node* cover = child(s, StoryScene::kTagCover);
    ASSERT_NE(cover, nullptr);
    advance(0.7);
    EXPECT_EQ(fadeNow(), nullptr);
    EXPECT_GT(cover->getOpacity(), 200);
    TransitionFade* fade = waitForFade(0.1);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(screenName(fade->getInScene()), "RoomScene");
    advance(0.3);

    // A replay played through its rows (button 3: the level-up story into level 4): the same
    // cover, and only then "home.mp3" and back to the album below.
    roomBelow();
    StoryScene* replay = pushReplay(3);
    ASSERT_NE(replay, nullptr);
    for (int i = 0; i < 20 && !(replay->getRowsLeft() == 0 && typing(replay)); ++i) {
        advance(1.6);
        tapStory();
    }
    ASSERT_NE(typing(replay), nullptr);
    advance(1.0);  // the last line typed, the lock released
    Util::setBackgroundMusic("zolvat.mp3");  // another tune, to see the end switch it
    EXPECT_EQ(child(replay, StoryScene::kTagCover), nullptr);
    tapStory();  // the end
    cover = child(replay, StoryScene::kTagCover);
    ASSERT_NE(cover, nullptr);
    advance(0.7);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 2u);
    EXPECT_EQ(Util::getCurrentBGM(), "zolvat.mp3");
    advance(0.1);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_EQ(Util::getCurrentBGM(), "home.mp3");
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
        Util::setLevelCount(4, 1);
        tap(skipButton(openStory(9)));
        ASSERT_NE(waitForFade(1.0), nullptr);
        EXPECT_EQ(commands(want[c]), 1u);
        EXPECT_EQ(commands("show_interstitial") + commands("request_review"), 1u);
        EXPECT_EQ(Util::getUserDefaultInt("review_count"), c + 1);
        advance(0.5);
    }
    for (int level : {4, 10}) {
        SCOPED_TRACE(level);
        Util::setLevel(level);
        Util::setLevelCount(level, 1);
        Util::setUserDefaultInt(level == 4 ? "tutorial46" : "tutorial52", 0);
        Util::setUserDefaultInt("review_count", 1);
        engine::clearRecordedMessageBoxes();
        tap(skipButton(openStory(9)));
        ASSERT_NE(waitForFade(1.0), nullptr);
        EXPECT_EQ(commands("show_interstitial"), 1u);
        EXPECT_EQ(commands("request_review"), 0u);
        EXPECT_EQ(Util::getUserDefaultInt("review_count"), 1);
        advance(0.5);
        Util::setUserDefaultInt("tutorial46", 1);
        Util::setUserDefaultInt("tutorial52", 1);
    }
}

// Creation switches through "ending_1.mp3" so the type's music restarts.
TEST_F(StoryTest, TheTypesMusicRestarts) {
    Util::setBackgroundMusic("home.mp3");
    engine::AudioEngine::getInstance()->clearCalls();
    Util::setLevel(4);
    openStory(9);
    EXPECT_EQ(musicPlayed(), (std::vector<std::string>{"ending_1.mp3", "home.mp3"}));
    EXPECT_EQ(engine::AudioEngine::getInstance()->callsOf("stopMusic").size() >= 1, true);
    EXPECT_EQ(Util::getCurrentBGM(), "home.mp3");
}

// The boss mail: closed curtains, silent; open at 1.75 s; 3.0 s later the music, the picture,
// the box and the taps; the first tap then shows the first line.
TEST_F(StoryTest, TheCurtainOpensTheBossMail) {
    Util::setLevel(5);
    setBoss(3, 1, 3);
    engine::AudioEngine::getInstance()->clearCalls();
    StoryScene* s = openStory(3);
    ASSERT_NE(s, nullptr);
    Node* left = child(s, StoryScene::kTagCurtainLeft);
    Node* right = child(s, StoryScene::kTagCurtainRight);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(left->getBoundingBox().getMaxX(), 160);
    EXPECT_FLOAT_EQ(right->getBoundingBox().getMinX(), 160);
    EXPECT_GT(left->getLocalZOrder(), stage(s)->getLocalZOrder());
    EXPECT_FALSE(scenePicture(s)->isVisible());
    EXPECT_FALSE(box(s)->isVisible());
    EXPECT_EQ(Util::getCurrentBGM(), "");
    advance(1.0);
    EXPECT_FLOAT_EQ(left->getBoundingBox().getMaxX(), 160);
    advance(0.75);
    step();
    EXPECT_EQ(child(s, StoryScene::kTagCurtainLeft), nullptr);
    EXPECT_EQ(child(s, StoryScene::kTagCurtainRight), nullptr);
    tapStory();
    EXPECT_EQ(message(s), "<none>");
    advance(2.9);
    EXPECT_TRUE(s->isTapLocked());
    EXPECT_EQ(Util::getCurrentBGM(), "");
    advance(0.15);
    EXPECT_FALSE(s->isTapLocked());
    EXPECT_EQ(Util::getCurrentBGM(), "zolvat.mp3");
    EXPECT_TRUE(scenePicture(s)->isVisible());
    EXPECT_TRUE(box(s)->isVisible());
    EXPECT_EQ(picture(scenePicture(s)), "mail_from_boss3.png");
    tapStory();
    EXPECT_NE(typing(s), nullptr);
}

// The VS cut-in's timeline and the game each battle kind opens.
TEST_F(StoryTest, TheCutInOpensTheBossGame) {
    struct Case {
        const char* name;
        int kind;  // 0: no record
        int wrestler;
        const char* next;
    };
    const Case cases[] = {
        {"sumo, a wrestler picked", 1, 7, "SumoBattleScene"},
        {"sumo, none picked", 1, 0, "SumoScene"},
        {"cho-han", 2, 0, "ChouhanScene"},
        {"kabu", 3, 0, "KabuScene"},
        {"no record", 0, 0, "RoomScene"},
        {"a kind of no game", 7, 0, "RoomScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setLevel(10);
        Util::setBossBattleInfo(nullptr);
        Util::clearBossSumoStatus();
        if (c.kind) setBoss(2, 4, c.kind);
        if (c.wrestler) Util::setBossSumoStatus(c.wrestler, 0);
        engine::AudioEngine::getInstance()->clearCalls();
        StoryScene* s = openStory(6);
        ASSERT_NE(s, nullptr);
        Node* bg = stage(s);
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(picture(bg), "boss_cutin_bg.png");
        EXPECT_EQ(box(s), nullptr);
        Node* boss = child(bg, StoryScene::kTagVsBoss);
        Node* father = child(bg, StoryScene::kTagVsFather);
        ASSERT_NE(boss, nullptr);
        ASSERT_NE(father, nullptr);
        EXPECT_EQ(picture(father), "boss_cutin_level10_oyaji.png");
        if (c.kind) {
            EXPECT_LT(boss->getBoundingBox().getMaxX(), 0);
        }
        EXPECT_GT(father->getBoundingBox().getMinX(), bg->getContentSize().width);
        EXPECT_NE(child(bg, StoryScene::kTagVsEffect), nullptr);
        advance(1.5);
        step();
        if (c.kind) {
            EXPECT_FLOAT_EQ(boss->getBoundingBox().getMinX(), 0);
        }
        EXPECT_FLOAT_EQ(father->getBoundingBox().getMaxX(), bg->getContentSize().width);
        EXPECT_EQ(effectsPlayed("drum-japanese2.mp3"), 1u);
        Node* logo = child(bg, StoryScene::kTagVsLogo);
        ASSERT_NE(logo, nullptr);
        EXPECT_FALSE(logo->isVisible());
        advance(0.75);
        EXPECT_TRUE(logo->isVisible());
        EXPECT_EQ(effectsPlayed("bj_cut_in.mp3"), 1u);
        EXPECT_NE(child(bg, StoryScene::kTagVsLogoEffect), nullptr);
        advance(0.3);
        EXPECT_FLOAT_EQ(logo->getScale(), 1.0f);
        EXPECT_EQ(musicPlayed(), (std::vector<std::string>{"ending_1.mp3"}));
        EXPECT_EQ(Util::getCurrentBGM(), "");
        advance(1.95);
        EXPECT_EQ(fadeNow(), nullptr);
        TransitionFade* fade = waitForFade(0.1);
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(screenName(fade->getInScene()), c.next);
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
        if (c.wrestler) {
            auto* bout = dynamic_cast<SumoBattleScene*>(fade->getInScene()->getChildren()[0]);
            ASSERT_NE(bout, nullptr);
            EXPECT_EQ(bout->getSelectedSumoNo(), c.wrestler);
            EXPECT_EQ(bout->getRaceNo(), 4);
            EXPECT_EQ(bout->getSheetNum(), 1);
        }
        advance(0.6);
    }
}

// The battle start ends into the cut-in from its black cover, without fading back in.
TEST_F(StoryTest, TheBattleStartEndsInTheCutIn) {
    Util::setLevel(8);
    setBoss(1, 2, 2);
    StoryScene* s = openStory(5);
    advance(4.8);
    tapStory();
    advance(0.6);
    tapStory();
    tapStory();  // the end: the cover fades in
    EXPECT_EQ(bossRecord(), "1 4 2 0 0");
    ASSERT_NE(child(s, StoryScene::kTagCover), nullptr);
    advance(0.76);
    EXPECT_EQ(child(s, StoryScene::kTagCover), nullptr);
    EXPECT_EQ(picture(stage(s)), "boss_cutin_bg.png");
    EXPECT_EQ(fadeNow(), nullptr);
}

// The last boss won at level 10: the won story, then the ending in place (its music switches at
// pictures 3 and 4), then the cross-promotion page; back leads to the title with the music off.
TEST_F(StoryTest, TheLastBossLeadsToTheEndingAndTheCrossPromotion) {
    Util::setLevel(10);
    setBoss(2, 5, 1);
    StoryScene* s = openStory(7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Util::getClearBossBattleNo(2), 1);
    tapStory();
    advance(0.6);
    tapStory();
    tapStory();  // the end of the won story: the ending follows in place
    EXPECT_EQ(s->getPlayingType(), toInt(StoryScene::kTypeEnding));
    EXPECT_EQ(bossRecord(), "none");
    EXPECT_EQ(intKey("story_type"), 0);
    std::vector<std::string> bgm;
    std::vector<std::string> pictures;
    for (int i = 0; i < 40 && s->getRowsLeft() > 0; ++i) {
        advance(1.6);
        tapStory();
        if (pictures.empty() || pictures.back() != s->getCurrentSceneImage()) pictures.push_back(s->getCurrentSceneImage());
        if (bgm.empty() || bgm.back() != Util::getCurrentBGM()) bgm.push_back(Util::getCurrentBGM());
    }
    EXPECT_EQ(pictures, (std::vector<std::string>{"ending1.png", "ending2.png", "ending3.png", "ending4.png"}));
    EXPECT_EQ(bgm, (std::vector<std::string>{"home.mp3", "ending_1.mp3", "ending_2.mp3"}));
    // A boss armed meanwhile is dropped by the way into the cross-promotion.
    setBoss(1, 1, 2);
    advance(1.0);
    tapStory();
    tapStory();
    ASSERT_NE(child(s, StoryScene::kTagCover), nullptr);
    EXPECT_EQ(bossRecord(), "none");
    advance(1.6);
    EXPECT_EQ(Util::getCurrentBGM(), "home_1st.mp3");
    EXPECT_EQ(scenePicture(s), nullptr);
    ASSERT_NE(box(s), nullptr);
    EXPECT_NE(child(box(s), StoryScene::kTagFace), nullptr);
    advance(0.2);
    tapStory();  // taps do nothing now, not even complete the text
    ASSERT_NE(typing(s), nullptr);
    EXPECT_TRUE(typing(s)->isMessageRemain());
    expectInside(typing(s), box(s));
    EXPECT_EQ(child(stage(s), StoryScene::kTagRozirMenu), nullptr);
    advance(0.6);
    Node* siblings = child(stage(s), StoryScene::kTagRozirMenu);
    ASSERT_NE(siblings, nullptr);
    ASSERT_EQ(siblings->getChildrenCount(), 2u);

    auto& java = engine::JniHelper::recorder();
    java.setAnswer(AppPlatform::kActivityClass, "checkIntalledApp_Java", engine::JavaValue::ofBool(false));
    tap(siblings->getChildren()[0]);
    tap(siblings->getChildren()[1]);
    java.setAnswer(AppPlatform::kActivityClass, "checkIntalledApp_Java", engine::JavaValue::ofBool(true));
    tap(siblings->getChildren()[0]);
    EXPECT_EQ(commands("show_site", "http://sibling1.example/store.php"), 1u);
    EXPECT_EQ(commands("show_site", "http://sibling2.example/store.php"), 1u);
    EXPECT_EQ(commands("show_site", "com.ulvenq.app.pelmorin5.tolvane"), 1u);
    EXPECT_EQ(fadeNow(), nullptr);

    Node* back = child(stage(s), StoryScene::kTagRozirBack);
    ASSERT_NE(back, nullptr);
    auto* backItem = dynamic_cast<engine::MenuItem*>(back->getChildren()[0]);
    tap(backItem);
    EXPECT_FALSE(backItem->isEnabled());
    TransitionFade* fade = waitForFade(0.1);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(screenName(fade->getInScene()), "TitleScene");
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.75f);
    EXPECT_EQ(Util::getCurrentBGM(), "");
}

// The ending replayed from the album: the cross-promotion keeps the recorded boss, and back pops
// to the album with "home.mp3"; skipping a replay pops at once.
TEST_F(StoryTest, AnEndingReplayReturnsToTheAlbum) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        roomBelow();
        setBoss(1, 1, 2);
        StoryScene* s = pushReplay(10);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(intKey("level", -1), 0);
        EXPECT_EQ(s->getScenario(), StoryScene::kScenarioEnding);
        EXPECT_EQ(picture(scenePicture(s)), "ending1.png");
        if (skip) {
            tap(skipButton(s));
            step();
        } else {
            for (int i = 0; i < 40 && !child(stage(s), StoryScene::kTagRozirBack); ++i) {
                tapStory();
                advance(0.8);
            }
            Node* back = child(stage(s), StoryScene::kTagRozirBack);
            ASSERT_NE(back, nullptr);
            tap(back->getChildren()[0]);
            step();
        }
        EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
        EXPECT_NE(room(), nullptr);
        EXPECT_EQ(Util::getCurrentBGM(), "home.mp3");
        EXPECT_EQ(bossRecord(), "1 1 2 0 0");
    }
}

// A replay that finds no rows, or no level to play, pops back to the album after 1.0 s.
TEST_F(StoryTest, AReplayWithoutRowsPopsBack) {
    for (int level : {6, 0, 11}) {
        SCOPED_TRACE(level);
        roomBelow();
        ASSERT_NE(pushReplay(level), nullptr);
        advance(0.95);
        EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 2u);
        advance(0.1);
        EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
        EXPECT_NE(room(), nullptr);
    }
}

// The boss won below level 10 is followed by the level-up story of that level, counted again.
TEST_F(StoryTest, TheBossWonStoryIsFollowedByTheLevelUpStory) {
    Util::setLevel(6);
    Util::setLevelCount(6, 1);
    setBoss(3, BossBattleInfo::STATUS_WON, 3);
    StoryScene* won = openStory(7);
    ASSERT_NE(playToFade(), nullptr);
    StoryScene* next = waitFor<StoryScene>(1.0);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, won);
    EXPECT_EQ(next->getStoryType(), 9);
    EXPECT_EQ(Util::getLevelCount(6), 2);
    EXPECT_NE(skipButton(next), nullptr);
}

// The game over plays one of its three stories, drawn from 1 to 3, with that story's picture.
TEST_F(StoryTest, TheGameOverDrawsOneOfThreeStories) {
    for (int r : {1, 2, 3}) {
        SCOPED_TRACE(r);
        scriptRand({r});
        StoryScene* s = openStory(2);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getScenario(), 90 + r);
        EXPECT_EQ(picture(stage(s)), "level1_bg.png");
        EXPECT_EQ(picture(scenePicture(s)), "gameover" + std::to_string(r) + ".png");
        tapStory();
        EXPECT_EQ(child(s, StoryScene::kTagCover), nullptr);  // the same picture: the line at once
        EXPECT_NE(typing(s), nullptr);
    }
}
