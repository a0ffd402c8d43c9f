// Satisfaction, the thanks with their follow-ups, and the quiz.
#include "KyabaFloorTest.h"

using namespace engine;

// Opens a floor through the fixture, then either calls the screen's methods directly or gives a
// present, and reads back the stored values, the nodes found by tag and the scheduled talk. Random
// draws are queued ahead, so their order must match the order in which the screen takes them. Time
// moves only through the advance() steps, which are cut to land just before or just after a
// deadline. The quiz fixture brings the floor to the point where the answers can be tapped, and
// its two tests go on from there with the right or the wrong choice.
TEST_F(KyabaFloorTest, SatisfactionUpdateTurnsEveryHundredIntoALevel) {
    struct Case {
        int rate, gain;
        int levels, newRate, items, seen, mark;
    };
    // Worked through: 95 + 5 = 100 makes one level with 0 left over, 99 + 60 = 159 makes one level
    // and keeps 59, and 94 + 5 = 99 stays one short, so no item, no seen flag and no mark are
    // written.
    const std::vector<Case> cases = {
        {95, 5, 1, 0, 1, 1, 1},
        {99, 60, 1, 59, 1, 1, 1},
        {94, 5, 0, 99, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " + " + std::to_string(c.gain));
        // The stored values outlive a screen, so every case sets them again before open(). Without
        // the reset of item 101 the second case would count 2 items instead of 1.
        Util::setKyabaManzokuRate(1, c.rate);
        Util::setKyabaManzokuLevel(1, 0);
        Util::setNewKyabaStatus(1, 0);
        Util::setUserItem(101, 0);
        Util::setUserDefaultInt("item101", 0);
        Floor* screen = open(1);
        EXPECT_EQ(screen->updateMitsugiData(c.gain), c.levels);
        EXPECT_EQ(Util::getKyabaManzokuRate(1), c.newRate);
        EXPECT_EQ(Util::getKyabaManzokuLevel(1), c.levels);
        EXPECT_EQ(Util::getUserItemNum(101), c.items);
        EXPECT_EQ(Util::getUserDefaultInt("item101"), c.seen);
        EXPECT_EQ(Util::getNewKyabaStatus(1), c.mark);
        EXPECT_EQ(screen->isLevelUp(), c.levels > 0);
    }
}

TEST_F(KyabaFloorTest, ASecondLevelUpAddsAnItemAndASeenMarkStays) {
    Util::setKyabaManzokuRate(1, 95);
    Floor* screen = open(1);
    EXPECT_EQ(screen->updateMitsugiData(5), 1);
    Util::setNewKyabaStatus(1, 2);  // the album has shown her
    // The first call took the rate from 95 to 100 and left 0, so this gain of 100 makes exactly
    // one more level and the total becomes 2.
    EXPECT_EQ(screen->updateMitsugiData(100), 1);
    EXPECT_EQ(Util::getKyabaManzokuLevel(1), 2);
    EXPECT_EQ(Util::getUserItemNum(101), 2);
    EXPECT_EQ(Util::getUserDefaultInt("item101"), 1);
    // A level-up sets the mark to 1 only where there was none; the 2 written above must not fall
    // back to 1.
    EXPECT_EQ(Util::getNewKyabaStatus(1), 2);
}

TEST_F(KyabaFloorTest, QuizChanceTwoInFiveAboveRateFiftyOrAfterALevel) {
    struct Case {
        int hostess, level, rate;
        std::vector<int> draws;  // queued for the draw
        bool quiz;
        size_t left;  // draws not taken
    };
    // At level 0 the rate has to be above 50, and 50 itself does not even use up the draw. Past
    // that condition one draw is taken, and of the values 1 to 5 only 2 and 4 bring the quiz. A
    // level of 1 meets the condition even at rate 0.
    const std::vector<Case> cases = {
        {1, 0, 50, {2}, false, 1},  // never a quiz, no draw
        {1, 0, 51, {2}, true, 0},   {1, 0, 51, {4}, true, 0},  {1, 0, 51, {1}, false, 0},
        {1, 0, 51, {3}, false, 0},  {1, 0, 51, {5}, false, 0}, {1, 1, 0, {2}, true, 0},
        {5, 0, 51, {2}, false, 0},  // no question: no quiz, the draw still taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hostess) + " level " + std::to_string(c.level) + " rate " +
                     std::to_string(c.rate) + " draw " + std::to_string(c.draws[0]));
        Util::setKyabaManzokuLevel(c.hostess, c.level);
        Util::setKyabaManzokuRate(c.hostess, c.rate);
        Floor* screen = open(c.hostess);
        // Queued after open(), so that the draw is there for checkQuestion() and not for anything
        // the opening does.
        scriptRand(c.draws);
        EXPECT_EQ(screen->checkQuestion(), c.quiz);
        EXPECT_EQ(scriptedRandLeft(), c.left);
        // Leaves no scripted draw behind: the first case does not take its own, and it must not
        // reach the next case.
        scriptRand({});
    }
}

TEST_F(KyabaFloorTest, ALikedPresentToTheHostessWithoutQuestionsBringsNoQuiz) {
    Util::setKyabaManzokuRate(5, 51);
    scriptRand({0, 2});  // the welcome, the quiz draw
    open(5);
    advance(3.1);
    give(11);  // her second favourite
    // Both draws are gone, so the quiz draw was made and came out as a hit; only the missing
    // question kept the quiz away.
    EXPECT_EQ(scriptedRandLeft(), 0u);
    // The second favourite is worth 20, so 51 becomes 71 with the plain gain.
    EXPECT_EQ(Util::getKyabaManzokuRate(5), 71);
    advance(0.55);
    Node* cutIn = onFloor(Floor::kTagPopup);
    ASSERT_NE(cutIn, nullptr);
    EXPECT_EQ(cutIn->getChildByTag(Floor::kTagQuizPanel), nullptr);
    advance(2.5);
    EXPECT_EQ(balloon(), floorText(6));  // no thanks lines of her own
}

class KyabaQuizTest : public KyabaFloorTest {
protected:
    // Hostess 1 at rate 51 is given her second favourite and asked the quiz; its start button is
    // tapped and the answers have come.
    void startQuiz() {
        // 51 is just above the limit of 50, so the queued 2 brings the quiz. The helper returns
        // void because ASSERT macros need that; a failed one ends this helper, not the test that
        // called it.
        Util::setKyabaManzokuRate(1, 51);
        scriptRand({0, 2});  // the welcome, the quiz draw
        open(1);
        advance(3.1);
        give(2);
        // The floor's music stops as soon as the present is given, while the quiz music starts
        // only with the quiz panel, checked 1.8 s later.
        EXPECT_EQ(Util::getCurrentBGM(), "");
        ASSERT_NE(onFloor(Floor::kTagPopup), nullptr);
        EXPECT_NE(onFloor(Floor::kTagPopup)->getChildByTag(Floor::kTagPanel), nullptr);  // the banner
        EXPECT_EQ(onFloor(Floor::kTagConfirm), nullptr);
        advance(1.8);
        EXPECT_EQ(Util::getCurrentBGM(), "quiz.mp3");
        Node* panel = quiz()->getChildByTag(Floor::kTagQuizPanel);
        ASSERT_NE(panel, nullptr);
        Node* start = panel->getChildByTag(Floor::kTagStartMenu);
        ASSERT_NE(start, nullptr);
        tap(start->getChildByTag(Floor::kTagButton));
        Node* answers = quiz()->getChildByTag(Floor::kTagAnswerMenu);
        ASSERT_NE(answers, nullptr);
        // The answer menu already exists right after the start tap but stays hidden until its 0.55
        // s have passed, so finding the node is not enough to know it can be used.
        EXPECT_FALSE(answers->isVisible());
        advance(0.55);
        EXPECT_TRUE(answers->isVisible());
        clearLogs();
    }
    Node* quiz() const { return onFloor(Floor::kTagPopup); }
    void answer(int choice) {
        Node* answers = quiz()->getChildByTag(Floor::kTagAnswerMenu);
        ASSERT_NE(answers, nullptr);
        tap(answers->getChildByTag(choice));
        // The second tap must change nothing: the tests expect one gain or one loss, not two.
        tap(answers->getChildByTag(choice));
    }
};

TEST_F(KyabaQuizTest, ARightAnswerDoublesTheGainAndPlacesThePresent) {
    startQuiz();
    answer(2);
    // The plain gain of 20 is doubled: 51 + 40 = 91.
    EXPECT_EQ(Util::getKyabaManzokuRate(1), 91);
    EXPECT_NE(onFloor(Floor::kTagGoodsBase + 2), nullptr);
    EXPECT_FALSE(quiz()->getChildByTag(Floor::kTagAnswerMenu)->getChildByTag(1)->isVisible());
    advance(0.8);
    EXPECT_EQ(effectsPlayed("kyaba_cutin.mp3"), 1u);
    advance(2.5);  // 3.3 s after the tap
    EXPECT_EQ(quiz(), nullptr);
    EXPECT_EQ(Util::getCurrentBGM(), "onaga.mp3");
    EXPECT_EQ(balloon(), "Right!");
    advance(3.0);
    EXPECT_EQ(countLog("heart action start"), 0u);
}

TEST_F(KyabaQuizTest, AWrongAnswerLosesTheGain) {
    startQuiz();
    answer(1);
    // The rate is back at 51, without even the plain 20 that the present would have brought.
    EXPECT_EQ(Util::getKyabaManzokuRate(1), 51);
    advance(0.8);
    EXPECT_EQ(effectsPlayed("gameover.mp3"), 1u);
    advance(2.5);
    EXPECT_EQ(quiz(), nullptr);
    EXPECT_EQ(onFloor(Floor::kTagGoodsBase + 2), nullptr);
    EXPECT_EQ(balloon(), "Wrong...");
    EXPECT_TRUE(floorScreen()->isScheduled(Floor::kTalkKey));
    awaitUploads();
    EXPECT_EQ(uploads().size(), 1u);  // the report stays sent
}

TEST_F(KyabaFloorTest, ThanksFollowUpsAndTheirGuard) {
    // Levels 0 after step 27: small talk again after 1.0 s.
    Floor* screen = open(1);
    advance(3.1);
    // Small talk is stopped first, so that a scheduled talk key seen later can only come from the
    // thanks.
    SpeechBalloon::stopTalk(screen, Floor::kTalkKey);
    screen->showThanks(1, 0, "Nice");
    EXPECT_EQ(balloon(), "Nice");
    ASSERT_NE(screen->getChildByTag(Floor::kTagGuard), nullptr);
    advance(0.9);
    EXPECT_NE(screen->getChildByTag(Floor::kTagGuard), nullptr);
    EXPECT_FALSE(screen->isScheduled(Floor::kTalkKey));
    // 0.9 s and 0.2 s lie on either side of the 1.0 s deadline: the guard goes and the talk
    // returns between the two checks.
    advance(0.2);
    EXPECT_EQ(screen->getChildByTag(Floor::kTagGuard), nullptr);
    EXPECT_TRUE(screen->isScheduled(Floor::kTalkKey));

    // Levels 0 before step 27: the step and the arrow on the return button at 1.5 s, then silence.
    Util::setUserDefaultInt("tutorial27", 0);
    SpeechBalloon::stopTalk(screen, Floor::kTalkKey);
    screen->showThanks(1, 0, "Nice");
    advance(1.4);
    EXPECT_NE(screen->getChildByTag(Floor::kTagGuard), nullptr);
    advance(0.2);
    EXPECT_EQ(screen->getChildByTag(Floor::kTagGuard), nullptr);
    EXPECT_NE(findByClass<MessageLayer>(floor()), nullptr);
    Node* arrow = onFloor(Floor::kTagArrow);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getLocalZOrder(), 17);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), onFloor(Floor::kTagReturnMenu)->getPositionX());
    EXPECT_TRUE(Util::isTutorialDone(27));
    EXPECT_FALSE(screen->isScheduled(Floor::kTalkKey));

    // A level gained: her words at 2.0 s, the reward message at 4.5 s.
    screen->showThanks(1, 1, "Nice");
    // The guard covers both follow-ups. At 2.05 s her words and the talk are back but the guard is
    // still there; at 4.55 s it has gone and the popup has come.
    advance(2.05);
    EXPECT_EQ(balloon(), "A new level!");
    EXPECT_TRUE(screen->isScheduled(Floor::kTalkKey));
    EXPECT_NE(screen->getChildByTag(Floor::kTagGuard), nullptr);
    advance(2.5);
    EXPECT_EQ(screen->getChildByTag(Floor::kTagGuard), nullptr);
    auto* popup = dynamic_cast<Popup*>(onFloor(Floor::kTagPopup));
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(findLabel("Aya gives you 塩 for 1 levels", popup), nullptr);
    EXPECT_NE(popup->panel()->getChildByTag(Floor::kTagItemPicture), nullptr);
}

TEST_F(KyabaFloorTest, ARewardWithoutItemRecordHasNoNameNorPicture) {
    Floor* screen = open(7);
    advance(3.1);
    screen->showThanks(1, 1, "Nice");
    advance(4.6);
    auto* popup = dynamic_cast<Popup*>(onFloor(Floor::kTagPopup));
    ASSERT_NE(popup, nullptr);
    // The two spaces in a row are where the empty item name was put in.
    EXPECT_NE(findLabel("Nao gives you  for 1 levels", popup), nullptr);
    EXPECT_EQ(popup->panel()->getChildByTag(Floor::kTagItemPicture), nullptr);
}

TEST_F(KyabaFloorTest, EveryThanksWritesANewCapture) {
    Floor* screen = open(1);
    advance(3.1);
    auto* files = FileUtils::getInstance();
    const std::string capture = SharePost::capturePath();
    for (int thanks = 0; thanks < 2; ++thanks) {
        // With the old file deleted, finding one after the thanks proves that this round wrote it.
        files->removeFile(capture);
        screen->showThanks(1, 0, "Nice");
        EXPECT_TRUE(files->isFileExist(capture)) << thanks;
        // Runs past the 1.0 s follow-up, so the next thanks starts without the guard of this one.
        advance(1.1);
    }
}
