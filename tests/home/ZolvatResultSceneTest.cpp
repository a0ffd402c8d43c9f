// The repayment result: the dialogue and its timing, every outcome applied to the player row and
// the boss record with the routing that follows, the forced work of a give-up, and the history
// upload's body and signature as the server receives them.
#include "HomeTest.h"
#include "shell/ModalLayer.h"
#include "story/StoryScene.h"

using namespace engine;

// Stores an outcome code and a paid amount, opens the result scene on them, taps through it and
// compares the player's saved state and the next screen with expectations. The codes are 1 for
// cash, 2 for the helper, 3 for gold wings and -1 for giving up. Level, money, wings and boss
// record are set before the scene opens. playThrough chains the dialogue, the optional popup and
// the wait for the next screen; tests that inspect the popup run those steps themselves, in the
// same order.
class ResultTest : public HomeTest {
protected:
    ZolvatResultScene* openResult(int outcome, int paid) {
        // Both keys are written before the scene is created, as they are how the outcome and the
        // amount reach it.
        setKey("zolvat_result", outcome);
        setKey("zolvat_money", paid);
        runScene(ZolvatResultScene::createScene());
        return result();
    }
    Node* backdrop(ZolvatResultScene* res) { return child(res, ZolvatResultScene::kTagBackdrop); }
    Node* popupPanel(ZolvatResultScene* res) {
        return child(child(backdrop(res), ZolvatResultScene::kTagPopup), ZolvatResultScene::kTagPopupPanel);
    }
    // Taps through every line; the tap after the last applies the outcome.
    void finishDialogue(ZolvatResultScene* res) {
        for (int i = 0; i < 10; ++i) {
            // A line ignores taps for its first three quarters of a second, so 0.8 s makes each
            // tap count.
            advance(0.8);
            // Read before the tap, because that tap may be the one that ends the dialogue. With 2
            // lines left at the start, the loop sees 2, 1 and 0 and makes three taps.
            const bool last = res->linesLeft() == 0;
            tapEmpty();
            if (last) break;
        }
    }
    // The screen that replaced the result screen, once no fade is running (bounded).
    Node* nextScreen(double seconds = 4.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            step();
            Scene* running = Director::getInstance()->getRunningScene();
            // Skips frames with no scene, with a fade running or with an empty scene; the last
            // check also keeps front() below from being called on an empty list.
            if (!running || dynamic_cast<TransitionScene*>(running) || running->getChildren().empty()) continue;
            Node* layer = running->getChildren().front();
            if (!dynamic_cast<ZolvatResultScene*>(layer)) return layer;
        }
        return nullptr;
    }
    // The dialogue, the popup's button (if any) and the next screen.
    Node* playThrough(ZolvatResultScene* res) {
        finishDialogue(res);
        // Not each outcome has to bring a popup, so a missing panel goes straight on to the next
        // screen. The 0.6 s lets the popup open before its button is tapped.
        if (Node* panel = popupPanel(res)) {
            advance(0.6);
            tapMenuItem(panel, ZolvatResultScene::kTagPopupMenu);
        }
        return nextScreen();
    }
};

TEST_F(ResultTest, DialogueWaitsThreeQuartersOfASecondPerLine) {
    ZolvatResultScene* res = openResult(1, 50000);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getLineCount(), 1);
    // One line is shown and two wait, so this dialogue has three lines.
    EXPECT_EQ(res->linesLeft(), 2u);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial36"), 1);
    auto* line = dynamic_cast<Label*>(child(backdrop(res), ZolvatResultScene::kTagLine));
    ASSERT_NE(line, nullptr);
    advance(0.5);
    tapEmpty();
    EXPECT_EQ(res->getLineCount(), 1);
    advance(0.3);
    tapEmpty();
    EXPECT_EQ(res->getLineCount(), 2);
    advance(1.0);
    auto* second = dynamic_cast<Label*>(child(backdrop(res), ZolvatResultScene::kTagLine));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getString(), resultText(45));
}

TEST_F(ResultTest, HistoryUploadBodyAndSignature) {
    // A fixed answer from the platform's hash call makes the sid field of the body predictable.
    engine::JniHelper::recorder().setAnswer(AppPlatform::kActivityClass, "createSha256",
                                            engine::JavaValue::ofString("5f2a9c"));
    Util::setMoney(70000);
    Util::setGoldWing(4);
    Util::setSyakin(1234567);
    for (int outcome : {3, -1}) {
        SCOPED_TRACE(outcome);
        // Both records are emptied for each pass, so that the counts of one request and one
        // signing call below belong to this outcome alone.
        server.clearRequests();
        engine::JniHelper::recorder().clearCalls();
        openResult(outcome, outcome == -1 ? 0 : 50000);
        ASSERT_TRUE(server.waitForRequests(1));
        // The server having the request does not mean the client is done with it; the queue must
        // be empty before the next pass clears the records.
        ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->getPendingCount() == 0; }));
        const auto reqs = server.requestsTo("/api/history_upload.php");
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0].method, "POST");
        const std::string paid = outcome == -1 ? "0" : "50000";
        const std::string ih = outcome == -1 ? "0" : "1";
        const std::string cl = std::to_string(Util::getClearCount());
        // Paying with wings reports the instalment as h although m, the money, stays at 70000.
        // Giving up reports 0 for both h and ih.
        EXPECT_EQ(reqs[0].body, "uno=42&m=70000&l=3&h=" + paid + "&s=1234567&cl=" + cl + "&g=4&ih=" + ih + "&sid=5f2a9c");
        const auto signs = engine::JniHelper::recorder().callsOf("createSha256");
        ASSERT_EQ(signs.size(), 1u);
        ASSERT_EQ(signs[0].args.size(), 1u);
        // The signed text is the salt followed by the body's values in the body's order, without
        // names or separators and without sid itself. Changing the order of either side alone
        // breaks this match.
        EXPECT_EQ(signs[0].args[0].text, std::string(kSalt) + "42" + "70000" + "3" + paid + "1234567" + cl + "4" + ih);
    }
}

TEST_F(ResultTest, FailedUploadStillAppliesTheOutcome) {
    server.post("/api/history_upload.php", HttpTestServer::text("-999", 500));
    Util::setMoney(100000);
    ZolvatResultScene* res = openResult(1, 50000);
    // The request has reached the server before the dialogue goes on, so the outcome is applied
    // with a failing upload really under way or answered.
    ASSERT_TRUE(server.waitForRequests(1));
    playThrough(res);
    EXPECT_EQ(Util::getMoney(), 50000);
    EXPECT_EQ(Util::getLevel(), 4);
}

// The cash payment's write fails part-way (a trigger on the real save file stops the money): no
// part of it is stored and the week stays to be repaid; repaid again, it is paid once.
TEST_F(ResultTest, ACashPaymentIsStoredWholeOrNotAtAll) {
    Util::setMoney(100000);
    Util::setActionCount(7);
    // Kept from before the payment, so that the checks hold whatever level and streak the fixture
    // starts with.
    const int level = Util::getLevel(), streak = Util::getRenzokuZolvat();
    // RAISE(ABORT) undoes just the failing statement in SQLite; earlier writes of the same
    // transaction survive unless the caller rolls back. The level, streak and action count checked
    // below would show such leftovers.
    execOn(Util::getUserDbPath(),
           "CREATE TRIGGER stop_money BEFORE UPDATE OF money ON user_status BEGIN SELECT RAISE(ABORT, 'killed'); END;");
    finishDialogue(openResult(1, 50000));
    execOn(Util::getUserDbPath(), "DROP TRIGGER stop_money;");
    // Drops the singleton, so that the reads below are not answered by values the old instance
    // held from the failed payment.
    UserDefault::destroyInstance();
    EXPECT_EQ(Util::getMoney(), 100000);
    EXPECT_EQ(Util::getLevel(), level);
    EXPECT_EQ(Util::getRenzokuZolvat(), streak);
    EXPECT_EQ(Util::getActionCount(), 7);

    setKey("zolvat_result", 1);
    setKey("zolvat_money", 50000);
    show(ZolvatResultScene::createScene());
    playThrough(result());
    // One payment takes 100,000 to 50,000; had the failed attempt also counted, 0 would be left.
    EXPECT_EQ(Util::getMoney(), 50000);
    EXPECT_EQ(Util::getLevel(), level + 1);
    EXPECT_EQ(Util::getRenzokuZolvat(), streak + 1);
    EXPECT_EQ(Util::getActionCount(), 0);
}

struct OutcomeCase {
    const char* name;
    int outcome, level;
    int bossStatus;  // of the record before (0: none), boss of the level reached or held
    bool bossBeaten;
    // Stored for level2 before the scene opens. 0 makes the arrival there a first one, which is
    // what brings the story in the rows that expect type 9 or 10; 1 makes it a return.
    int levelCountOfNewLevel;
    // expected
    int level2, wings2, streak2;  // level2 0: left to the game-over story, which restarts the game
    // In the form bossRecord prints: boss, status and kind come first, so "3 1 3 0 0" is boss 3
    // with status 1 and kind 3.
    const char* record2;
    int storyType;  // 0: the home room follows
    bool levelUp, levelDown;
};

TEST_F(ResultTest, EveryOutcomeAppliedAndRouted) {
    // Each row starts with 12 wings and a streak of 3. Wings cost as many as the level in the rows
    // here: 12 - 3 = 9 at level 3 and 12 - 10 = 2 at level 10. A payment makes the streak 4, a
    // give-up makes it 0, and the game over leaves it at 3.
    const OutcomeCase cases[] = {
        // cash: the level rises; a story the first time above level 3
        {"cash 2 to 3", 1, 2, 0, false, 0, 3, 12, 4, "none", 0, true, false},
        {"cash 3 to 4", 1, 3, 0, false, 0, 4, 12, 4, "none", 9, true, false},
        {"cash 3 to 4 again", 1, 3, 0, false, 1, 4, 12, 4, "none", 0, true, false},
        {"cash 4 to 5 first", 1, 4, 0, false, 0, 5, 12, 4, "3 1 3 0 0", 9, true, false},
        {"cash 4 to 5 again: mail", 1, 4, 0, false, 1, 5, 12, 4, "3 1 3 0 0", 3, true, false},
        {"cash 4 to 5 beaten", 1, 4, 0, true, 1, 5, 12, 4, "none", 0, true, false},
        {"cash 7 to 8", 1, 7, 0, false, 1, 8, 12, 4, "1 1 2 0 0", 3, true, false},
        {"cash 9 to 10", 1, 9, 0, false, 0, 10, 12, 4, "2 1 1 0 0", 9, true, false},
        {"cash 9 to 10 beaten", 1, 9, 0, true, 1, 10, 12, 4, "none", 0, true, false},
        {"cash at 10", 1, 10, 0, false, 1, 10, 12, 4, "none", 0, false, false},
        // the boss comes instead of the level change
        {"cash at 5, mail read", 1, 5, 2, false, 1, 5, 12, 4, "3 2 3 0 0", 5, false, false},
        {"helper at 5, mail read", 2, 5, 2, false, 1, 5, 12, 4, "3 2 3 0 0", 0, false, false},
        {"helper at 10, mail read", 2, 10, 2, false, 1, 10, 12, 4, "2 2 1 0 0", 5, false, false},
        {"wings at 3", 3, 3, 0, false, 1, 3, 9, 4, "none", 0, false, false},
        {"wings at 10, mail read", 3, 10, 2, false, 1, 10, 2, 4, "2 2 1 0 0", 5, false, false},
        // give-ups: two levels down, at least 1; the story only at 1 or 2 the first time
        {"give up at 4", -1, 4, 0, false, 0, 2, 12, 0, "none", 10, false, true},
        {"give up at 3", -1, 3, 0, false, 1, 1, 12, 0, "none", 0, false, true},
        {"give up at 2", -1, 2, 0, false, 0, 1, 12, 0, "none", 10, false, true},
        {"give up at 5: no story", -1, 5, 0, false, 0, 3, 12, 0, "none", 0, false, true},
        {"give up at 6 with boss", -1, 6, 2, false, 0, 4, 12, 0, "none", 0, false, true},
        {"give up at 1: game over", -1, 1, 1, false, 0, 0, 12, 3, "none", 2, false, false},
    };
    // Indexed by level: none up to 4, boss 3 for levels 5 to 7, boss 1 for 8 and 9, boss 2 for 10.
    // The table below is indexed by boss and gives its kind.
    const int bossOfLevel[] = {0, 0, 0, 0, 0, 3, 3, 3, 1, 1, 2};
    const int kindOfBoss[] = {0, 2, 1, 3};
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one save, so what an earlier row may have changed is put back first; a
        // beaten boss or a leftover story_type would otherwise alter the next row's route.
        Util::setLevel(c.level);
        Util::setGoldWing(12);
        Util::setRenzokuZolvat(3);
        Util::setActionCount(7);
        Util::setBossBattleInfo(nullptr);
        Util::initClearBossBattleNo(1);
        Util::initClearBossBattleNo(2);
        Util::initClearBossBattleNo(3);
        setKey("story_type", 0);
        setKey("is_level_up", false);
        setKey("is_level_down", false);
        Util::setForceWork(false);
        const int reached = c.outcome == 1 ? std::min(10, c.level + 1) : c.level;
        // An existing record belongs to the level held, a new one to the level reached. Cash from
        // 4 without a record looks up level 5 and finds boss 3; cash at 5 with status 2 looks up
        // 5, not 6.
        const int boss = bossOfLevel[c.bossStatus ? c.level : reached];
        if (c.bossStatus) setBoss(boss, c.bossStatus, kindOfBoss[boss]);
        if (c.bossBeaten) Util::setClearBoss(boss, kindOfBoss[boss]);
        if (c.level2) Util::setLevelCount(c.level2, c.levelCountOfNewLevel);
        // Set to 1 so that the check after a rise to level 10 can tell a reset to 0 from a value
        // that was 0 before.
        if (c.level2 == 10) Util::setBossSumoStatus(4, 1);

        // Cash takes the instalment; nothing else changes the money.
        const int paid = c.outcome == -1 ? 0 : Util::getReturnMoneyOfMonth(c.level);
        // Cash rows start with the instalment on top, so the expected end is 120,000 whatever the
        // outcome. At level 3 that is 170,000 - 50,000.
        Util::setMoney(120000 + (c.outcome == 1 ? paid : 0));

        ZolvatResultScene* res = openResult(c.outcome, paid);
        ASSERT_NE(res, nullptr);
        Node* next = playThrough(res);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(Util::getActionCount(), 0);
        if (c.level2) {
            EXPECT_EQ(Util::getLevel(), c.level2);
            EXPECT_EQ(Util::getMoney(), 120000);
        }
        EXPECT_EQ(Util::getGoldWing(), c.wings2);
        EXPECT_EQ(Util::getRenzokuZolvat(), c.streak2);
        EXPECT_EQ(bossRecord(), c.record2);
        // A room that follows takes the follow-up flags over at once, unless the boss mail waits;
        // a story leaves them set.
        const bool toRoom = dynamic_cast<RoomScene*>(next) != nullptr && c.storyType != 3;
        EXPECT_EQ(boolKey("is_level_up"), c.levelUp && !toRoom);
        EXPECT_EQ(boolKey("is_level_down"), c.levelDown && !toRoom);
        if (c.level2 == 10 && c.levelUp) {
            EXPECT_EQ(Util::getBossSumoStatus(4), 0);
        }
        // Types 0 and 3 both end in the home room, so the screen cannot tell them apart and the
        // stored story_type has to. Other types open the story directly.
        if (c.storyType == 0 || c.storyType == 3) {
            EXPECT_NE(dynamic_cast<RoomScene*>(next), nullptr) << dump();
            EXPECT_EQ(intKey("story_type"), c.storyType);
        } else {
            auto* story = dynamic_cast<StoryScene*>(next);
            ASSERT_NE(story, nullptr) << dump();
            EXPECT_EQ(story->getStoryType(), c.storyType);
        }
    }
}

TEST_F(ResultTest, LevelPopupNamesTheLevelAndTheNewInstalmentInBlue) {
    Util::setLevel(9);
    // Equal to the 3,000,000 in the popup by coincidence: that figure is the new instalment at
    // level 10, while the money is down to 1,000,000 after paying 2,000,000.
    Util::setMoney(3000000);
    ZolvatResultScene* res = openResult(1, 2000000);
    finishDialogue(res);
    Node* panel = popupPanel(res);
    ASSERT_NE(panel, nullptr);
    auto* label = dynamic_cast<Label*>(child(panel, ZolvatResultScene::kTagPopupLabel));
    ASSERT_NE(label, nullptr);
    const std::string name = Util::getLifeLevelName(10);
    EXPECT_EQ(label->getString(), resultText(65) + "\n[" + name + "]\n\n" +
                                      Util::formatText(resultText(68), {Util::formatNumber(3000000)}));
    // The first letter of the name is blue, the headline's first letter black.
    const size_t at = Util::getOneChara(label->getString()).size() - Util::getOneChara(name + "]\n\n" +
                      Util::formatText(resultText(68), {Util::formatNumber(3000000)})).size();
    // The index is the whole text's length less the part from the name onwards, which is the
    // headline's length plus 2 for the line break and bracket. getOneChara splits by character;
    // byte sizes would point too far into Japanese text.
    Sprite* letter = label->getLetter(static_cast<int>(at));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getColor(), Color3B(0, 0, 255));
    EXPECT_NE(label->getLetter(0)->getColor(), Color3B(0, 0, 255));
}

TEST_F(ResultTest, GiveUpSendsTheWifeToForcedWorkForThreeHundredSeconds) {
    Util::setLevel(4);
    Util::setCurrentWorkNo(2);
    // The job under way has 100 s left. The forced work's 300 s come on top of it, which gives the
    // 400 expected further down.
    Util::setWorkEndTime(100);
    Util::loadSpriteFrame({"zolvat1.plist"});
    ZolvatResultScene* res = openResult(-1, 0);
    Node* bd = backdrop(res);
    EXPECT_EQ(child(bd, ZolvatResultScene::kTagWife), nullptr);
    advance(0.8);
    tapEmpty();  // line 2
    advance(0.8);
    tapEmpty();  // line 3: the wife
    auto* wife = dynamic_cast<Sprite*>(child(bd, ZolvatResultScene::kTagWife));
    ASSERT_NE(wife, nullptr);
    EXPECT_EQ(wife->getImageName(), "level4_wife_3.png");
    // Her appearance alone does not start the forced work; that happens one line later, together
    // with the change of picture.
    EXPECT_FALSE(Util::isForceWork());
    advance(0.8);
    tapEmpty();  // line 4: she is taken
    EXPECT_EQ(wife->getImageName(), "level4_wife_5.png");
    EXPECT_TRUE(Util::isForceWork());
    EXPECT_EQ(Util::getForceWorkTimeRemainSec(), 300);
    EXPECT_EQ(Util::getCurrentWorkRemainSec(), 400);
    advance(3.6);
    EXPECT_EQ(child(bd, ZolvatResultScene::kTagWife), nullptr);

    Node* next = nullptr;
    finishDialogue(res);
    if (Node* panel = popupPanel(res)) {
        advance(0.6);
        tapMenuItem(panel, ZolvatResultScene::kTagPopupMenu);
    }
    next = nextScreen();
    // Level 2 the first time: the level-down story, then the room from its tap.
    auto* story = dynamic_cast<StoryScene*>(next);
    ASSERT_NE(story, nullptr);
    RoomScene* r = tapThroughTo<RoomScene>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(child(bgOf(r), RoomScene::kTagWife)->isVisible());
    // One second short of the 300 s, the forced work still holds and the room shows no popup. At
    // exactly 300 it ends and a popup opens, so the limit itself counts as over.
    setNow(kNoon + 299);
    advance(1.0);
    EXPECT_TRUE(Util::isForceWork());
    EXPECT_EQ(roomPanel(r), nullptr);
    setNow(kNoon + 300);
    advance(0.6);
    EXPECT_FALSE(Util::isForceWork());
    EXPECT_NE(roomPanel(r), nullptr);
}

TEST_F(ResultTest, GameOverAtLevelOneShakesEachLineAndEndsInTheStory) {
    Util::setLevel(1);
    Util::setRenzokuZolvat(4);
    setBoss(3, 2, 3);
    ZolvatResultScene* res = openResult(-1, 0);
    EXPECT_TRUE(res->isGameOver());
    Node* panel = child(backdrop(res), ZolvatResultScene::kTagPanel);
    // Taken before any frame runs, because the shake moves the panel from the first step;
    // afterwards it must return to exactly this position.
    const Vec2 rest = panel->getPosition();
    step();
    EXPECT_NE(panel->getPosition(), rest);  // shaking
    advance(1.0);
    EXPECT_EQ(panel->getPosition(), rest);
    EXPECT_EQ(res->linesLeft(), 2u);
    Node* next = playThrough(res);
    auto* story = dynamic_cast<StoryScene*>(next);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getStoryType(), 2);
    // The record set at the start is removed, and unlike a give-up at level 4 this one sends
    // nobody to forced work.
    EXPECT_EQ(bossRecord(), "none");
    EXPECT_FALSE(Util::isForceWork());
    // The result screen leaves the streak (and level and money) to the game-over story.
    EXPECT_EQ(Util::getRenzokuZolvat(), 4);
}

TEST_F(ResultTest, LevelPopupRoutesOnceWhenTappedTwice) {
    Util::setMoney(60000);
    // Level 4 counts as reached before, so no story comes in between and the popup's button leads
    // to the room.
    Util::setLevelCount(4, 1);
    ZolvatResultScene* res = openResult(1, 50000);
    finishDialogue(res);
    Node* panel = popupPanel(res);
    ASSERT_NE(panel, nullptr);
    advance(0.6);
    Node* button = child(panel, ZolvatResultScene::kTagPopupMenu)->getChildren().front();
    tap(button);
    advance(0.3);
    // The second tap falls 0.3 s after the first, while the screen is still on its way out.
    // Routing twice would show as a second interstitial.
    tap(button);
    ASSERT_NE(nextScreen(), nullptr);
    // Leaves time for a late second routing to show itself before the count is taken.
    advance(2.0);
    size_t interstitials = 0;
    for (const auto& m : engine::recordedMessageBoxes()) interstitials += m.title == "show_interstitial" ? 1 : 0;
    EXPECT_EQ(interstitials, 1u);
    EXPECT_EQ(Util::getMoney(), 10000);
}

// A damaged asset update leaves the result's popups without their pictures: the line and an OK
// are still there and lead on (before, the cover stayed with no button and the screen was stuck).
TEST_F(ResultTest, WithoutThePopupPicturesTheResultStillLeadsOn) {
    struct Case {
        int outcome;
        int paid;
    };
    for (const Case c : {Case{1, 50000}, Case{2, 0}}) {
        SCOPED_TRACE(c.outcome);
        Util::setMoney(60000);
        Util::setLevelCount(4, 1);
        // Both frames are taken out of the cache before the scene opens, so the popup finds
        // neither its panel picture nor its button picture when the dialogue ends.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("popup.png");
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("button3.png");
        ZolvatResultScene* res = openResult(c.outcome, c.paid);
        finishDialogue(res);
        Node* panel = popupPanel(res);
        ASSERT_NE(panel, nullptr);
        // The line must be a direct child of the panel and a real Label, and the button must still
        // answer the tap that follows.
        EXPECT_NE(dynamic_cast<Label*>(panel->getChildByTag(ZolvatResultScene::kTagPopupLabel)), nullptr);
        advance(0.6);
        tapMenuItem(panel, ZolvatResultScene::kTagPopupMenu);
        EXPECT_NE(nextScreen(), nullptr);
    }
}
