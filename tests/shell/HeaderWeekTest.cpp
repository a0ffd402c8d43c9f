// The end of the week: which headers end it, the message and its timing, the hand-over into the
// room, and the boss battle that suspends it; the back key's exit confirmation.
#include "BarsTest.h"
#include "casino/CasinoScene.h"
#include "engine/ads/NativeMovieAd.h"
#include "data/BossBattleInfo.h"
#include "engine/node/Transition.h"
#include "home/RoomScene.h"
#include "shell/ModalLayer.h"

using namespace engine;

namespace {

// Puts a boss battle record in the given status into Util. The other fields stay the same between
// calls, so tests that call it twice compare the status alone. The reference from new is released
// at the end.
void armBossBattle(int status) {
    BossBattleInfo* info = new BossBattleInfo();
    info->setBossNo(1);
    info->setStatus(status);
    info->setBattleKind(1);
    Util::setBossBattleInfo(info);
    info->release();
}

}  // namespace

// Goes through every pairing of twelve scene ids and three action counts, and checks that a bar
// either ends the week, runs the daily checks or does neither.
TEST_F(BarsTest, EndOfWeekOnEverySceneIdAtSixSevenAndEightActions) {
    const int ids[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15};
    for (int id : ids) {
        // One below the limit, on it and past it; 8 shows that the week also ends when the count
        // has overshot seven.
        for (int actions : {6, 7, 8}) {
            SCOPED_TRACE("scene " + std::to_string(id) + ", actions " + std::to_string(actions));
            Util::setActionCount(actions);
            // A pending reward tells whether the daily checks ran.
            setKey("isYoyakuReward", -1);
            HeaderMenuLayer* header = openHeader(id);
            // On these ids the bar neither ends the week nor runs the checks, whatever the count.
            const bool quiet = id == 9 || id == 10 || id == 11 || id == 15;
            const bool ends = !quiet && actions >= 7;
            EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagEndOfWeek) != nullptr, ends);
            // The checks and the end of the week exclude each other. Scene 4 with 6 actions runs
            // the checks, with 7 it ends the week; scene 9 with 8 actions does neither.
            const bool checksRan = !quiet && actions < 7;
            EXPECT_EQ(intKey("isYoyakuReward"), checksRan ? 0 : -1);
            EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagGoldWingPopup) != nullptr, checksRan);
        }
    }
}

TEST_F(BarsTest, BossBattleUnderWaySuspendsTheWeekAndTheChecks) {
    Util::setActionCount(7);
    // A value other than 0, so it would be seen if the checks ran and reset it.
    setKey("isYoyakuReward", 2);
    armBossBattle(BossBattleInfo::STATUS_BATTLE);
    HeaderMenuLayer* header = openHeader(6);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagEndOfWeek), nullptr);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagGoldWingPopup), nullptr);
    EXPECT_EQ(intKey("isYoyakuReward"), 2);
    // Only the week and the checks are held back; the bar itself is still built.
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagBackground), nullptr);

    // Any other stage of the challenge does not suspend it.
    armBossBattle(BossBattleInfo::STATUS_MAIL_READ);
    header = openHeader(6);
    EXPECT_NE(header->getChildByTag(HeaderMenuLayer::kTagEndOfWeek), nullptr);
}

// Walks the message along its whole timeline: the first line arrives, then the second, a pause
// follows, and the room takes over through a fade.
TEST_F(BarsTest, EndOfWeekMessageWaitsThenFadesIntoRepaymentDay) {
    Util::setActionCount(7);
    HeaderMenuLayer* header = openHeader(4);
    Node* cover = header->getChildByTag(HeaderMenuLayer::kTagEndOfWeek);
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(dynamic_cast<ModalLayer*>(cover), nullptr);
    EXPECT_EQ(dynamic_cast<ModalLayer*>(cover)->getBackgroudSprite()->getOpacity(), 200);
    // The cover lies on the visible area although it is the header's child.
    EXPECT_EQ(cover->convertToWorldSpace(Vec2(0, 0)), Vec2(0, 0));
    auto* first = cover->getChildByTag<Label*>(HeaderMenuLayer::kTagMessage);
    auto* second = cover->getChildByTag<Label*>(HeaderMenuLayer::kTagMessage + 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getString(), text(5));
    EXPECT_EQ(second->getString(), text(6));
    // The first line starts beyond the right edge of the 320 point wide area and slides to the
    // middle.
    EXPECT_GT(first->getPositionX(), 320);

    advance(0.8);
    EXPECT_FLOAT_EQ(first->getPositionX(), 160);
    // The second line is still on its way when the first has arrived, so the two come in one after
    // the other.
    EXPECT_GT(second->getPositionX(), 160);
    advance(0.75);
    EXPECT_FLOAT_EQ(second->getPositionX(), 160);
    // One full line height below the middle of the screen, 284, which keeps it clear of the first
    // line.
    EXPECT_FLOAT_EQ(second->getPositionY(), 284 - second->getContentSize().height);

    // Taps go nowhere while the message is shown.
    tap(findTagged(header, HeaderMenuLayer::kTagShopButton));
    // About 0.8 + 0.75 + 2.9 = 4.45 s since the bar opened, just before the hand-over, which the
    // next 0.2 s must bring.
    advance(2.9);
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
    // The room is built at once: it takes the hand-over key and becomes repayment day.
    advance(0.2);
    EXPECT_EQ(Util::getCurrentScene(), 10);
    EXPECT_FALSE(keys()->getBoolForKey("isZolvat", false));
    // The new scene takes over on the next frame, so one step is needed before the transition is
    // the running scene.
    step();
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    // Long enough for the fade to finish. The running scene is then the room's own scene and no
    // longer the transition.
    advance(2.6);
    Scene* scene = Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // Guards the front() below, which must not be called on an empty list.
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<RoomScene*>(scene->getChildren().front()), nullptr);
}

TEST_F(BarsTest, EndOfWeekAtLevelTenUsesItsOwnLines) {
    Util::setLevel(10);
    // Nine is past the limit of seven, so the message appears here too; the level decides only
    // which texts it uses.
    Util::setActionCount(9);
    HeaderMenuLayer* header = openHeader(1);
    Node* cover = header->getChildByTag(HeaderMenuLayer::kTagEndOfWeek);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getChildByTag<Label*>(HeaderMenuLayer::kTagMessage)->getString(), text(19));
    EXPECT_EQ(cover->getChildByTag<Label*>(HeaderMenuLayer::kTagMessage + 1)->getString(), text(20));
}

// Takes the confirmation through both answers: cancel removes it and the game goes on, end stops
// the game.
TEST_F(BarsTest, BackKeyAsksBeforeEnding) {
    HeaderMenuLayer* header = openHeader(1);
    backKey();
    Node* cover = header->getChildByTag(HeaderMenuLayer::kTagExitConfirm);
    ASSERT_NE(cover, nullptr);
    Node* panel = cover->getChildByTag(HeaderMenuLayer::kTagPanel);
    EXPECT_EQ(popupMessage(header, HeaderMenuLayer::kTagExitConfirm), text(12));
    // 1.3 times the 200 x 150 panel, sliding in from above the visible area.
    EXPECT_EQ(panel->getContentSize(), Size(260, 150));
    EXPECT_FLOAT_EQ(panel->getPositionY(), 568 + 150);
    advance(0.55);
    EXPECT_EQ(panel->getPosition(), Vec2(160, 284));

    // Cancel: the panel leaves and the cover goes; nothing else is shown again off the casino.
    clearLogs();
    tap(findTagged(panel, HeaderMenuLayer::kTagCancelButton));
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    advance(0.55);
    EXPECT_EQ(header->getChildByTag(HeaderMenuLayer::kTagExitConfirm), nullptr);
    EXPECT_FALSE(hasLogContaining("showNativeAd_ext"));
    EXPECT_FALSE(Director::getInstance()->isEnded());

    // Asking again after a cancel must work, and this time the end button is pressed.
    backKey();
    advance(0.55);
    tap(findTagged(header, HeaderMenuLayer::kTagEndButton));
    EXPECT_EQ(effectsPlayed("infl.mp3"), 2u);
    // The game ends at once on the tap, with no waiting for a pulse or slide.
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(BarsTest, ExitConfirmationOverTheCasinoRestoresItsAdOnlyOutsideTheShop) {
    // The ad comes back when the current scene is still 4 at the cancel, and stays hidden when it
    // is 9, the id that the shop sets.
    for (int sceneAtCancel : {4, 9}) {
        SCOPED_TRACE(sceneAtCancel);
        // Set again on each pass, because the pass before may have left another scene id behind.
        Util::setCurrentScene(4);
        for (const char* t : {"tutorial2", "tutorial10", "tutorial28"}) Util::setUserDefaultInt(t, 1);
        Util::setNativeAd(true);
        HeaderMenuLayer* header = openHeaderOn<CasinoScene>(CasinoScene::createScene());
        advance(1.5);  // the menu's own ad is up
        // Cleared once the casino's ad is up, so the counts below belong to the confirmation
        // alone.
        AdKit::NativeMovieAd::clearCalls();
        auto calls = [](const char* op) { return AdKit::NativeMovieAd::callsOf(op).size(); };
        backKey();
        EXPECT_EQ(calls("pauseVideo"), 1u);
        EXPECT_EQ(calls("hideVideo"), 1u);
        advance(0.55);
        // Changed between opening and cancelling, so the result shows that the scene is looked at
        // when the confirmation closes and not when it opens.
        Util::setCurrentScene(sceneAtCancel);
        tap(findTagged(header, HeaderMenuLayer::kTagCancelButton));
        advance(0.55);
        EXPECT_EQ(calls("showVideo"), sceneAtCancel == 9 ? 0u : 1u);
    }
}
