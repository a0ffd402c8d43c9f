// The boss board: face windows, the score stars, the faces after a deal, and a deciding deal
// handing over to the story player.
#include "BoardPartsTest.h"
#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "engine/base/Ref.h"
#include "engine/node/Transition.h"
#include "shell/parts/BossBoard.h"
#include "story/StoryScene.h"

using namespace engine;

namespace {

// Each test puts windows, stars or a stored match on a plain layer, calls BossBoard, then finds
// the sprites by tag or reads the record back from the store.
class BossBoardTest : public BoardPartsTest {
protected:
    static constexpr int kTagPlayerFace = 33;
    static constexpr int kTagBossFace = 32;
    // Stars are tagged upwards from here, so five of them take 10001 to 10005 and no other child
    // may use those tags.
    static constexpr int kTagFirstStar = 10001;

    // Leaves a running match against boss 1 in the store with the given score. adoptRef takes over
    // the reference made by new, so the local one is dropped on return.
    static void storeRecord(int playerWin, int bossWin) {
        auto record = engine::adoptRef(new BossBattleInfo());
        record->setBossNo(1);
        record->setStatus(BossBattleInfo::STATUS_BATTLE);
        record->setBattleKind(2);
        record->setPlayerWin(playerWin);
        record->setBossWin(bossWin);
        Util::setBossBattleInfo(record.get());
    }

    static std::vector<std::string> images(const std::vector<Sprite*>& sprites) {
        std::vector<std::string> out;
        for (Sprite* s : sprites) out.push_back(s->getImageName());
        return out;
    }
};

TEST_F(BossBoardTest, WindowsStarsAndFacesFollowTheScore) {
    Layer* table = runPlainScreen();
    BossBoard::Window window;
    window.face = BossBoard::playerFace(5, BossBoard::kMoodStart);
    window.centre = Vec2(200, 400);
    window.z = 8;
    window.faceTag = kTagPlayerFace;
    Sprite* player = BossBoard::addWindow(table, window);
    ASSERT_EQ(table->getChildByTag(kTagPlayerFace), player);
    EXPECT_EQ(player->getImageName(), "wipe_oyaji5_1.png");
    // The face goes one above the window's own z, so 8 gives 9.
    EXPECT_EQ(player->getLocalZOrder(), 9);
    EXPECT_EQ(table->getChildrenCount(), 3u);  // background, face, frame

    // The struct is reused: z and the background and frame pictures stay as they were, and only
    // the face, its tag and the centre change.
    window.face = BossBoard::bossFace(1, BossBoard::kMoodStart);
    window.faceTag = kTagBossFace;
    window.centre = Vec2(80, 400);
    auto* boss = BossBoard::addWindow(table, window);

    BossBoard::Stars stars;
    stars.wins = 2;
    stars.centreX = 200;
    stars.topY = 340;
    stars.z = 11;
    stars.firstTag = kTagFirstStar;
    const std::vector<Sprite*> row = BossBoard::addStars(table, stars);
    // Two wins light the first two of the five stars (star1.png); the others stay dark
    // (star2.png).
    EXPECT_EQ(images(row), (std::vector<std::string>{"star1.png", "star1.png", "star2.png", "star2.png",
                                                      "star2.png"}));
    // Five touching stars centred on the window, their tops on the line.
    EXPECT_FLOAT_EQ(row[2]->getPositionX(), 200);
    // A star is 20 points wide, so the first centre lies two widths left of the middle one, at
    // 160.
    EXPECT_FLOAT_EQ(row[0]->getPositionX(), 200 - 2 * 20);
    // topY is the upper edge, so the centre is half a star lower: 340 - 10 = 330.
    EXPECT_FLOAT_EQ(row[0]->getPositionY(), 340 - 10);
    EXPECT_EQ(table->getChildByTag(kTagFirstStar + 4), row[4]);

    // The side's next star lights and pulses: 0.75, 1.5 after 0.2 s, back to 1.0.
    ASSERT_TRUE(BossBoard::lightNextStar(table, kTagFirstStar, 2));
    // The last argument is the number of stars already lit, which is also the index of the next
    // one: 2 lights row[2], the third star.
    EXPECT_EQ(row[2]->getImageName(), "star1.png");
    // The pulse starts from 0.75 at once, before any time has passed.
    EXPECT_FLOAT_EQ(row[2]->getScale(), 0.75f);
    advance(0.2);
    EXPECT_NEAR(row[2]->getScale(), 1.5f, 0.02f);
    advance(0.25);
    EXPECT_FLOAT_EQ(row[2]->getScale(), 1.0f);
    // With five lit there is no star tagged 10006, so the call reports false.
    EXPECT_FALSE(BossBoard::lightNextStar(table, kTagFirstStar, 5));

    // The winner's face shows mood 2, the loser's mood 3.
    BossBoard::changeFaces(player, 5, boss, 1, false);
    // The final flag says whether the player won. With false the player gets mood 3 and the boss
    // mood 2; with true they swap.
    EXPECT_EQ(player->getImageName(), "wipe_oyaji5_3.png");
    EXPECT_EQ(boss->getImageName(), "wipe_boss1_2.png");
    BossBoard::changeFaces(player, 5, boss, 1, true);
    EXPECT_EQ(player->getImageName(), "wipe_oyaji5_2.png");
    EXPECT_EQ(boss->getImageName(), "wipe_boss1_3.png");
    BossBoard::changeFaces(player, 5, nullptr, 1, false);  // a face missing: nothing changes
    EXPECT_EQ(player->getImageName(), "wipe_oyaji5_2.png");
}

TEST_F(BossBoardTest, AMissingFaceIsAnEmptyStandInWithOneLogLine) {
    Layer* table = runPlainScreen();
    BossBoard::Window window;
    // The sheet has no boss 9. The window must still return a sprite carrying the face tag,
    // because later face changes look it up or hold on to it.
    window.face = BossBoard::bossFace(9, BossBoard::kMoodStart);
    window.faceTag = kTagBossFace;
    Sprite* face = BossBoard::addWindow(table, window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(table->getChildByTag(kTagBossFace), face);
    EXPECT_EQ(countLog("picture missing => wipe_boss9_1.png"), 1u);
    // Changing to a mood that is missing keeps the picture and says which.
    Sprite* player = BossBoard::addWindow(table, {"wipe_boss_bg.png", BossBoard::playerFace(5, 1), "wipe_frame.png", Vec2::ZERO});
    // A win asks for mood 2 of player 7, which the sheet lacks, so the sprite keeps the start
    // picture of player 5.
    BossBoard::changeFaces(player, 7, face, 1, true);
    EXPECT_EQ(player->getImageName(), "wipe_oyaji5_1.png");
    EXPECT_TRUE(hasLog("picture missing => wipe_oyaji7_2.png"));
}

TEST_F(BossBoardTest, TheDecidingDealStoresTheEndAndFadesIntoTheStory) {
    Layer* screen = runPlainScreen();
    // Starting at 8 lets the level gained by the win show as 9.
    Util::setLevel(8);
    BossMatch::Rules rules;
    rules.winTrackingEvent = "tracking_event_id_kiriwada_win";

    // A deal that does not decide the match is only counted.
    storeRecord(3, 4);
    // The rules' default is five wins: 3 to 4 becomes 4 to 4, which decides nothing.
    EXPECT_EQ(BossBoard::scoreDeal(screen, true, rules), BossMatch::Outcome::GoesOn);
    // The getter hands over a reference that the caller must release, hence adoptRef.
    auto record = engine::adoptRef(Util::getBossBattleInfo());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getPlayerWin(), 4);
    EXPECT_EQ(record->getStatus(), BossBattleInfo::STATUS_BATTLE);
    // A scene change wrongly started by this deal would show after one step.
    step();
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);

    // At four all the next deal decides it, and the other side stays at four.
    EXPECT_EQ(BossBoard::scoreDeal(screen, true, rules), BossMatch::Outcome::Won);
    record = engine::adoptRef(Util::getBossBattleInfo());
    EXPECT_EQ(record->getPlayerWin(), 5);
    EXPECT_EQ(record->getBossWin(), 4);
    EXPECT_EQ(record->getStatus(), BossBattleInfo::STATUS_WON);
    EXPECT_EQ(Util::getLevel(), 9);
    EXPECT_TRUE(hasCommand("send_tracking_id", "71693"));
    // The new scene takes over on the next step, and until the fade ends the running scene is the
    // transition itself.
    step();
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), BossBoard::kFadeToStory);
    // The story player took the boss-won story.
    advance(0.6);
    // By now the fade is over, so the running scene is the story's own and its first child is the
    // story layer.
    Scene* scene = Director::getInstance()->getRunningScene();
    ASSERT_TRUE(scene && !scene->getChildren().empty());
    auto* story = dynamic_cast<StoryScene*>(scene->getChildren().front());
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getStoryType(), toInt(StoryType::BossWon));
}

TEST_F(BossBoardTest, TheSeriesFoundDecidedEndsAfterItsDelay) {
    Layer* screen = runPlainScreen();
    Util::setLevel(5);
    BossMatch::Rules rules;
    // Two wins are enough here, so the stored 0 to 2 is already lost. endIfDecided judges that
    // score without counting another deal.
    rules.winsNeeded = 2;
    rules.levelUpOnWin = false;
    rules.allClearOnWin = true;
    rules.clearSumoStatus = true;
    storeRecord(0, 2);
    EXPECT_EQ(BossBoard::endIfDecided(screen, rules, 1.5f), BossMatch::Outcome::Lost);
    // Turning levelUpOnWin off does not spare the loser: the level still drops from 5 to 4.
    EXPECT_EQ(Util::getLevel(), 4);
    // The level and the story to play are settled at once; only the fade waits for the 1.5 s.
    EXPECT_EQ(HandOver::peekStoryType(), StoryType::BossLost);
    // 1.45 s stops just short of the delay, and the further 0.1 s passes it.
    advance(1.45);
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    advance(0.1);
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);

    // No record: nothing happens.
    Util::setBossBattleInfo(nullptr);
    // GoesOn is also the answer when no match is stored, so it does not prove that a record
    // exists.
    EXPECT_EQ(BossBoard::endIfDecided(screen, rules), BossMatch::Outcome::GoesOn);
}

}  // namespace
