/*
 * Drives the job screen with a local test server, a settable clock and taps, and reads the result
 * from the node tree, the saved player values and the log. Opening the screen starts a time check;
 * once it passes, the job picture shows a forced shift, a running job or an offer. A running job
 * leads through its timer or the quick end to the pay-out and on to the room. The view is built
 * from the clock and the save as they stand, so the tests set both before they call openWork.
 */
#include "JobTest.h"

#include "data/ItemData.h"
#include "data/RandSource.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/app/Director.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "home/RoomScene.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/MessageLayer.h"
#include "work/OtherScene.h"
#include "work/WorkRules.h"

using namespace engine;

namespace {

// Short paths to nodes of the job screen. They start from work() or the popup lookup on each call
// and keep no pointer, so they can be used again after openWork has put up a new screen.
class WorkSceneTest : public JobTest {
protected:
    Node* picture() const { return child(work(), WorkScene::kTagJobPicture); }
    std::string popupText(int popupTag, int labelTag) const { return labelOf(child(popupPanel(popupTag), labelTag)); }
    std::string offerText() const { return popupText(WorkScene::kTagOffer, WorkScene::kTagOfferText); }
    bool hasTimePopup() const { return child(picture(), WorkScene::kTagTimePopup) != nullptr; }
    // An absolute time on the scale of now(), not a number of seconds left: a job with 600 s to go
    // has now() + 600 here, and a tap on the figure lowers it by one.
    int endTime() const { return intKey("work_end_time"); }
    void tapFigure() { tap(child(picture(), WorkScene::kTagFigure)); }
};

// Time check.

TEST_F(WorkSceneTest, TimeRepliesDecideBetweenOfferPopupAndNothing) {
    // Mismatch and Failure both raise the error flag and the popup and differ only in the message,
    // text 4 against text 2. Nothing shows no popup and raises no flag, yet like them it gives no
    // offer and leaves the check pending.
    enum Outcome { InTime, Mismatch, Failure, Nothing };
    struct Case {
        const char* name;
        int ahead;          // seconds the server is ahead, when body is null
        const char* body;   // a fixed reply instead
        bool refused;
        Outcome outcome;
    } cases[] = {
        {"659 s ahead", 659, nullptr, false, InTime},
        {"659 s behind", -659, nullptr, false, InTime},
        {"660 s ahead", 660, nullptr, false, Mismatch},
        {"660 s behind", -660, nullptr, false, Mismatch},
        {"refused port", 0, nullptr, true, Failure},
        {"no data", 0, "-1", false, Nothing},
        {"maintenance", 0, "-999", false, Failure},
        {"garbage", 0, "2026-13-99 xx", false, Failure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag outlives a screen, so each case starts with it cleared; the one raised by the
        // refused port could otherwise show up in the no data case, which expects none.
        Util::setTimeError(false);
        if (c.body)
            serverSays(c.body);
        else
            serverAhead(c.ahead);
        // The refused case points at a local port other than the test server's, so that the
        // request fails without a reply. The address is set again for each case, which brings the
        // next one back to the test server.
        AppSettings::set(AppSettings::kGameServerUrl, c.refused ? "http://127.0.0.1:9" : server.baseUrl());
        WorkScene* screen = openWork();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->hasOffer(), c.outcome == InTime);
        EXPECT_EQ(screen->isTimeCheckPending(), c.outcome != InTime);
        EXPECT_EQ(Util::isTimeError(), c.outcome == Mismatch || c.outcome == Failure);
        EXPECT_EQ(hasTimePopup(), c.outcome == Mismatch || c.outcome == Failure);
        if (hasTimePopup()) {
            EXPECT_EQ(popupText(WorkScene::kTagTimePopup, WorkScene::kTagPopupTitle), workText(3));
            EXPECT_EQ(popupText(WorkScene::kTagTimePopup, WorkScene::kTagPopupMessage),
                      workText(c.outcome == Mismatch ? 4 : 2));
            EXPECT_EQ(screen->getTimeErrorText(), workText(c.outcome == Mismatch ? 4 : 2));
        }
        if (c.outcome == InTime) {
            // The log counts whole minutes and ignores the direction: 659 s is 10 min 59 s and
            // still passes as 10, while 660 s is exactly 11 and does not.
            EXPECT_TRUE(hasLog("Time OK!! past min 10"));
        }
        if (c.outcome == Mismatch) {
            EXPECT_TRUE(hasLog("Time ERROR!! past min 11"));
        }
        // The log would otherwise carry over: the line from the 659 s ahead case would also
        // satisfy the 659 s behind case.
        clearLogs();
    }
}

TEST_F(WorkSceneTest, ThePopupsOkSlidesItOutOnceAndLeavesTheScreenEmpty) {
    serverSays("-999");
    WorkScene* screen = openWork();
    advance(0.6);
    Node* ok = popupButton(WorkScene::kTagTimePopup, WorkScene::kTagOkButton);
    ASSERT_NE(ok, nullptr);
    tap(ok);
    tap(ok);  // sliding out: nothing more
    // One sound for two taps shows that the second was ignored; the popup would be gone in either
    // case.
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    advance(0.6);
    EXPECT_FALSE(hasTimePopup());
    EXPECT_FALSE(screen->hasOffer());
    // Closing the popup does not count as a passed check, so no job panel may appear behind it.
    EXPECT_EQ(child(picture(), WorkScene::kTagPanel), nullptr);
}

// The flag neither blocks the view nor is cleared by a passing check: the offer is built and the
// earlier error stays readable.
TEST_F(WorkSceneTest, APassingCheckLeavesAnEarlierErrorFlagSet) {
    Util::setTimeError(true);
    EXPECT_TRUE(openWork()->hasOffer());
    EXPECT_TRUE(Util::isTimeError());
}

// The first case has a forced shift and a running job at once, so the missing figure shows that
// the shift wins. The second drops the shift and the third the job as well, which leaves the
// offer.
TEST_F(WorkSceneTest, APassingCheckShowsTheForcedShiftBeforeTheJobAndTheJobBeforeTheOffer) {
    struct Case {
        bool forced, job;
        int shown;  // tag on the job picture that only that view has
    } cases[] = {
        {true, true, WorkScene::kTagForceStart},
        {false, true, WorkScene::kTagFigure},
        {false, false, WorkScene::kTagOffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Util::setForceWork(c.forced);
        Util::setForceWorkEndTime(120);
        if (c.job)
            runningJob(1, 600);
        else
            Util::setCurrentWorkNo(0);
        openWork();
        for (int tag : {WorkScene::kTagForceStart, WorkScene::kTagFigure, WorkScene::kTagOffer})
            EXPECT_EQ(child(picture(), tag) != nullptr, tag == c.shown) << tag;
        // The title bar exists in all three views and is merely hidden in the first two, so its
        // visibility is tested and not its presence.
        EXPECT_EQ(child(picture(), WorkScene::kTagTitleBar)->isVisible(), c.shown == WorkScene::kTagOffer);
    }
}

// The reply is held back 200 ms so that the room has replaced the job screen before it arrives. On
// a live screen the reply -999 raises the error flag, so a clear flag shows that the late reply
// was dropped.
TEST_F(WorkSceneTest, AReplyAfterTheScreenWasReplacedBuildsNothing) {
    server.route("GET", "/api/gettime.php", [](const HttpTestServer::Request&) {
        HttpTestServer::Reply r = HttpTestServer::text("-999");
        r.delayMs = 200;
        return r;
    });
    runScene(WorkScene::createScene());
    Util::setCurrentScene(1);
    Director::getInstance()->replaceScene(RoomScene::createScene());
    // The replacement takes effect at the next step, so this has to run before the replies are
    // awaited.
    step();
    awaitReplies();
    step();
    EXPECT_FALSE(Util::isTimeError());
    EXPECT_FALSE(hasLogContaining("time check error"));
}

// For 9 and 11 only the current scene id changes and the job screen stays in place; 15 is a real
// push on the scene stack. In each case the offer must already be built while the screen is
// covered.
TEST_F(WorkSceneTest, AReplyUnderTheShopOrAPushedScreenShowsOnReturn) {
    for (int covering : {9, 11, 15}) {
        SCOPED_TRACE(covering);
        // The server answers with the test clock's own time, which passes the check, but 200 ms
        // late, so that the cover is in place first.
        server.route("GET", "/api/gettime.php", [this](const HttpTestServer::Request&) {
            HttpTestServer::Reply r = HttpTestServer::text(utcText(now()));
            r.delayMs = 200;
            return r;
        });
        runScene(WorkScene::createScene());
        WorkScene* screen = work();
        if (covering != 15) {
            Util::setCurrentScene(covering);  // as the shop overlay or the status menu holds it
        } else {
            Util::setCurrentScene(11);  // the status menu pushes the options screen
            Director::getInstance()->pushScene(OtherScene::createScene());
            step();
            ASSERT_EQ(Util::getCurrentScene(), 15);
        }
        awaitReplies();
        step();
        EXPECT_TRUE(screen->hasOffer());
        if (covering == 15) {
            Director::getInstance()->popScene();
            step();
            // The pop must bring back the same screen object with the offer it built while
            // covered, not a new screen with a check of its own.
            EXPECT_EQ(work(), screen);
        }
        EXPECT_TRUE(screen->hasOffer());
        // The two overlay cases leave the id at 9 or 11, so it is put back before the next round.
        Util::setCurrentScene(8);
    }
}

// Offer and start.

TEST_F(WorkSceneTest, TheOfferNamesTheJobOfTheLifeLevelAndItsPay) {
    const struct {
        int level;
        const char* text;
    } cases[] = {
        {1, "Job Job1 for 30 min pays [1,200]"},
        {5, "Job Job5 for 30 min pays [25,000]"},
        {10, "Job Job10 for 30 min pays [375,000]"},
    };
    for (const auto& c : cases) {
        Util::setLevel(c.level);
        openWork();
        EXPECT_EQ(offerText(), c.text);
    }
    // Blue exactly inside the brackets.
    auto* label = dynamic_cast<Label*>(child(popupPanel(WorkScene::kTagOffer), WorkScene::kTagOfferText));
    const std::vector<std::string> chars = Util::getOneChara(label->getString());
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        // The label is that of the last case, level 10. Counting from 0, its opening bracket is
        // character 26 and its closing one, character 34, is the last, so 27 to 33, the text
        // 375,000, must be blue and both brackets not.
        const bool inside = i > 26 && i < static_cast<int>(chars.size()) - 1;
        EXPECT_EQ(label->getLetter(i)->getColor() == Color3B(0, 0, 255), inside) << i << " " << chars[i];
    }
}

TEST_F(WorkSceneTest, NoJobForTheLevelMeansNoOffer) {
    exec("DELETE FROM work_data WHERE level = 1;");
    WorkScene* screen = openWork();
    EXPECT_FALSE(screen->hasOffer());
    // The check itself has passed, so nothing is pending: the offer is absent for want of a job
    // record, not for want of a reply.
    EXPECT_FALSE(screen->isTimeCheckPending());
}

TEST_F(WorkSceneTest, StartWritesTheJobBeforeTheSwitchSpendsOneActionAndASecondTapIsIdle) {
    // With tutorial19 unseen the start button carries an arrow and a window lies on the job
    // picture.
    Util::setUserDefaultInt("tutorial19", 0);
    WorkScene* screen = openWork();
    Node* start = popupButton(WorkScene::kTagOffer, WorkScene::kTagStartButton);
    ASSERT_NE(start, nullptr);
    EXPECT_NE(child(static_cast<MenuItemSprite*>(start)->getNormalImage(), WorkScene::kTagArrow), nullptr);
    Node* window = child(picture(), WorkScene::kTagTutorial);
    ASSERT_NE(window, nullptr);
    // The window is read first.
    advance(1.0);
    tap(window);
    advance(1.0);
    ASSERT_EQ(child(picture(), WorkScene::kTagTutorial), nullptr);
    tap(start);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 0u);
    EXPECT_EQ(Util::getCurrentWorkNo(), 1);
    // The end is stored as an absolute time, 30 x 60 = 1800 s after the tap. Job number, end and
    // used action must all be readable here, while the old screen still runs, because the next
    // screen builds its view from them.
    EXPECT_EQ(endTime(), static_cast<int>(now()) + 30 * 60);
    EXPECT_EQ(Util::getActionCount(), 1);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial19"), 1);
    EXPECT_EQ(work(), screen);  // still the old screen: the switch comes at the next step
    // The old screen still takes taps until the switch, so the start button itself has to ignore a
    // second one; otherwise two actions would be spent on one job.
    tap(start);
    EXPECT_EQ(Util::getActionCount(), 1);
    step();
    WorkScene* next = waitFor<WorkScene>(3.0);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, screen);
    // The new screen makes its own time check, and the figure is there only after that has passed.
    awaitReplies();
    EXPECT_NE(child(next->jobPicture(), WorkScene::kTagFigure), nullptr);
}

TEST_F(WorkSceneTest, StartedAsTheSeventhActionTheWeekEndsAtTheNextHeader) {
    Util::setActionCount(6);
    openWork();
    tap(popupButton(WorkScene::kTagOffer, WorkScene::kTagStartButton));
    WorkScene* next = waitFor<WorkScene>(3.0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Util::getActionCount(), 7);
    // The start took the count from 6 to 7, yet the screen that follows directly does not end the
    // week; the end comes with the header of the screen opened after it.
    EXPECT_EQ(child(child(next, WorkScene::kTagHeader), HeaderMenuLayer::kTagEndOfWeek), nullptr);
    runScene(WorkScene::createScene());
    EXPECT_NE(child(child(work(), WorkScene::kTagHeader), HeaderMenuLayer::kTagEndOfWeek), nullptr);
    EXPECT_EQ(Util::getCurrentWorkNo(), 1);  // the job keeps running
}

// Job view.

TEST_F(WorkSceneTest, RemainingTimeTexts) {
    WorkScene* screen = openWork();
    // 3725 is 3600 + 2 x 60 + 5. Units ahead of the first non-zero one are left out, while zeros
    // after it stay: 3600 gives 1h0m0s, but 45 only 45s.
    EXPECT_EQ(screen->getRemainString(3725), "1h2m5s");
    EXPECT_EQ(screen->getRemainString(3600), "1h0m0s");
    EXPECT_EQ(screen->getRemainString(45), "45s");
    EXPECT_EQ(screen->getRemainString(600), "10m0s");
}

TEST_F(WorkSceneTest, TheGaugeShowsTheElapsedShareOfTheJob) {
    // The frame is 200 points wide; the gauge fills 194 of it.
    struct Case {
        // The job lasts 1800 s. With 600 left, 1200 have passed: 194 x 1200 / 1800 = 129.3, cut to
        // 129. With 2400 left, more than the whole job, the share would be negative and the width
        // stops at 1. A done job has width 200 and its frame is hidden.
        int remaining;
        float width;
        bool frameShown;
    } cases[] = {{600, 129, true}, {2400, 1, true}, {0, 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        runningJob(1, c.remaining);
        openWork();
        EXPECT_EQ(gaugeWidth(), c.width);
        EXPECT_EQ(gaugeFrame()->isVisible(), c.frameShown);
        EXPECT_EQ(labelOf(child(panel(), WorkScene::kTagJobLine)), "Job1(1,200 yen/30min)");
    }
}

TEST_F(WorkSceneTest, TheRefreshEndsTheJobAndSwapsTheButtons) {
    runningJob(1, 2);
    WorkScene* screen = openWork();
    EXPECT_EQ(remainText(), "2s");
    EXPECT_TRUE(quickButton()->isVisible());
    EXPECT_FALSE(endButton()->isVisible());
    EXPECT_TRUE(screen->isScheduled("updateWorkTime"));
    // setNow moves the clock that the remaining seconds are counted from, and advance then lets
    // the scheduled refresh run and show them; the test needs both, in this order.
    setNow(now() + 1);
    advance(1.0);
    EXPECT_EQ(remainText(), "1s");
    setNow(now() + 1);
    advance(1.0);
    EXPECT_EQ(remainText(), workText(9));
    EXPECT_TRUE(endButton()->isVisible());
    EXPECT_FALSE(quickButton()->isVisible());
    EXPECT_FALSE(gaugeFrame()->isVisible());
    // The refresh takes itself off the schedule once the job is done, since the texts and buttons
    // no longer change with time.
    EXPECT_FALSE(screen->isScheduled("updateWorkTime"));
}

TEST_F(WorkSceneTest, ADoneUnpaidJobShowsTheEndButtonAtOnce) {
    runningJob(1, -50);
    WorkScene* screen = openWork();
    EXPECT_EQ(remainText(), workText(9));
    EXPECT_TRUE(endButton()->isVisible());
    // The quick button is not created at all for a job that was over before the screen opened,
    // whereas a job that ends on the screen only hides it. Code that reaches for the button must
    // therefore allow for null.
    EXPECT_EQ(quickButton(), nullptr);
    EXPECT_FALSE(screen->isScheduled("updateWorkTime"));
}

TEST_F(WorkSceneTest, TapsOnTheWorkingFigureTakeASecondEach) {
    runningJob(1, 600);
    openWork();
    const int end = endTime();
    tap(Vec2(20, 200));  // beside the figure
    EXPECT_EQ(endTime(), end);
    for (int i = 0; i < 10; ++i) tapFigure();
    // Each tap moves the stored end one second earlier, with no pause needed between taps: 600 -
    // 10 leaves 590 s, which the label shows as 9m50s.
    EXPECT_EQ(endTime(), end - 10);
    EXPECT_EQ(remainText(), "9m50s");  // refreshed by the tap itself
    // Once done, taps change nothing.
    setKey("work_end_time", static_cast<int>(now()));
    tapFigure();
    // With zero seconds left a further tap must not push the end into the past.
    EXPECT_EQ(endTime(), static_cast<int>(now()));
}

TEST_F(WorkSceneTest, SweatDropsSitByTheJobLevelAndGoAfterAMoment) {
    // The drop is 20 x 24 points; the job picture's centre is (160, 284).
    struct Case {
        // Measured from the picture's centre the four places are (10, 96), (60, 96), (-40, 96) and
        // (50, 72), so the drop of level 9 sits one drop height, 24 points, below the others.
        int level;
        bool mirrored;
        Vec2 at;
    } cases[] = {{1, false, Vec2(170, 380)}, {2, true, Vec2(220, 380)}, {8, false, Vec2(120, 380)},
                 {9, true, Vec2(210, 356)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        runningJob(c.level, 600);
        openWork();
        tapFigure();
        auto* drop = dynamic_cast<Sprite*>(child(picture(), WorkScene::kTagSweatDrop));
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->isFlippedX(), c.mirrored);
        EXPECT_EQ(drop->getPosition(), c.at);
        // The drop removes itself within this time, with no further tap or refresh by the test.
        advance(0.35);
        EXPECT_EQ(child(picture(), WorkScene::kTagSweatDrop), nullptr);
    }
}

TEST_F(WorkSceneTest, ARunningJobWithoutItsRecordIsClearedAndTheOfferComesBack) {
    // Without a record there is no job to choose the background, so the picture falls back to the
    // life level, here 3.
    Util::setLevel(3);
    runningJob(77, 600);
    WorkScene* screen = openWork();
    EXPECT_EQ(static_cast<Sprite*>(picture())->getImageName(), "job3_bg.png");
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(child(picture(), WorkScene::kTagFigure), nullptr);
    EXPECT_TRUE(hasLog("no record of job 77: job cleared"));
    EXPECT_EQ(Util::getCurrentWorkNo(), 0);
    EXPECT_TRUE(screen->hasOffer());
    // Clearing the job pays nothing: the money is still the 50,000 the player began with.
    EXPECT_EQ(Util::getMoney(), 50000);
}

// Quick end.

TEST_F(WorkSceneTest, QuickEndSpendsTheCostFixedWhenItOpened) {
    // 301 s cost 2 wings. With 2 in hand they are spent and the job ends; with 1 nothing is taken
    // and the purchase prompt opens. In the last case the popup opens with 5 s left and Yes comes
    // 6 s later, when the job is already over, so both wings are kept.
    struct Case {
        const char* name;
        int remaining, wings, waitBeforeYes;
        int wingsAfter;
        bool ended, prompt;
    } cases[] = {
        {"exactly enough", 301, 2, 0, 0, true, false},
        {"short", 301, 1, 0, 1, false, true},
        {"ended meanwhile", 5, 2, 6, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runningJob(1, c.remaining);
        Util::setGoldWing(c.wings);
        openWork();
        tap(quickButton());
        advance(0.6);
        EXPECT_EQ(popupText(WorkScene::kTagQuickConfirm, WorkScene::kTagCost), std::to_string(WorkRules::quickEndCost(c.remaining)));
        setNow(now() + c.waitBeforeYes);
        tap(popupButton(WorkScene::kTagQuickConfirm, WorkScene::kTagYesButton));
        EXPECT_EQ(Util::getGoldWing(), c.wingsAfter);
        EXPECT_EQ(child(work(), WorkScene::kTagBuyWing) != nullptr, c.prompt);
        // Long enough for the popup to slide out and for the timer to refresh the buttons.
        advance(1.1);
        // Short of wings, the question stays open below the prompt and can be answered again.
        EXPECT_EQ(popupPanel(WorkScene::kTagQuickConfirm) != nullptr, c.prompt);
        EXPECT_EQ(endButton()->isVisible(), c.ended);
    }
}

TEST_F(WorkSceneTest, QuickEndNoClosesWithoutSpending) {
    runningJob(1, 600);
    openWork();
    tap(quickButton());
    tapPopup(WorkScene::kTagQuickConfirm, WorkScene::kTagNoButton);
    tap(popupButton(WorkScene::kTagQuickConfirm, WorkScene::kTagYesButton));  // closing: ignored
    advance(0.6);
    EXPECT_EQ(popupPanel(WorkScene::kTagQuickConfirm), nullptr);
    EXPECT_EQ(Util::getGoldWing(), 2);
    // The job still has about the time it started with; a quick end would have brought it down to
    // zero.
    EXPECT_GT(Util::getCurrentWorkRemainSec(), 500);
}

// Pay-out.

class PayOutTest : public WorkSceneTest {
protected:
    // A done level-5 job at life level 5 with two headbands; the end button tapped.
    void endJob(int headbands = 2) {
        Util::setLevel(5);
        runningJob(5, 0);
        // The stock decides what the end button opens: with headbands the question whether to use
        // one, with none the pay-out directly. It therefore has to be stored before the tap.
        Util::setUserItem(5, headbands);
        openWork();
        tap(endButton());
    }
    std::string payText() const { return popupText(WorkScene::kTagPayOut, WorkScene::kTagPopupMessage); }
};

TEST_F(PayOutTest, UsingTheHeadbandDoublesThePay) {
    endJob();
    ASSERT_NE(popupPanel(WorkScene::kTagItemConfirm), nullptr);
    EXPECT_TRUE(hasLogContaining("itemNo:5   ") && hasLogContaining(" => 2個"));
    tapPopup(WorkScene::kTagItemConfirm, WorkScene::kTagYesButton);
    tap(popupButton(WorkScene::kTagItemConfirm, WorkScene::kTagNoButton));  // too late: one pay-out
    // Yes only starts the slide of the question; the pay is booked when that is over, so the
    // values are read after this wait. Level 5 pays 25,000, doubled 50,000, and with the 50,000
    // already there the player has 100,000.
    advance(0.6);
    EXPECT_EQ(Util::getUserItemNum(5), 1);
    EXPECT_EQ(Util::getMoney(), 100000);
    EXPECT_EQ(Util::getCurrentWorkNo(), 0);
    EXPECT_EQ(payText(), "Earned 50,000");
}

TEST_F(PayOutTest, DecliningKeepsTheHeadbands) {
    endJob();
    tapPopup(WorkScene::kTagItemConfirm, WorkScene::kTagNoButton);
    advance(0.6);
    EXPECT_EQ(Util::getUserItemNum(5), 2);
    EXPECT_EQ(Util::getMoney(), 75000);
    EXPECT_EQ(payText(), "Earned 25,000");
}

// The question needs the item's record as well as a stock of headbands. Without the record the
// plain 25,000 is booked at the tap itself, and the two headbands stay.
TEST_F(PayOutTest, WithoutTheHeadbandsRecordThePayOutOpensDirectly) {
    exec("DELETE FROM item_data WHERE no = 5;");
    endJob();
    EXPECT_EQ(popupPanel(WorkScene::kTagItemConfirm), nullptr);
    EXPECT_EQ(Util::getMoney(), 75000);
    EXPECT_EQ(Util::getUserItemNum(5), 2);
}

TEST_F(PayOutTest, TheJobPaysByItsOwnLevel) {
    // endJob is not used here because it sets the life level to 5. Background, job line and pay
    // must all follow the job's level 5 and not the player's 3.
    Util::setLevel(3);
    runningJob(5, 0);
    openWork();
    EXPECT_EQ(labelOf(child(panel(), WorkScene::kTagJobLine)), "Job5(25,000 yen/30min)");
    EXPECT_EQ(static_cast<Sprite*>(picture())->getImageName(), "job5_bg.png");
    tap(endButton());
    EXPECT_EQ(Util::getMoney(), 75000);
}

TEST_F(PayOutTest, MoneyStopsAtTheLimitAndThePopupShowsWhatWasCredited) {
    // 1,999,990,000 has room for only 10,000 of the 25,000, and the popup names that credited sum,
    // not the full pay. At the limit itself nothing is credited, yet the job is still cleared and
    // the popup still opens.
    const int cases[][2] = {{1999990000, 10000}, {2000000000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        Util::setMoney(c[0]);
        endJob(0);
        EXPECT_EQ(Util::getMoney(), 2000000000);
        EXPECT_EQ(Util::getCurrentWorkNo(), 0);
        EXPECT_EQ(payText(), "Earned " + Util::formatNumber(c[1]));
    }
}

TEST_F(PayOutTest, TheOkLeadsIntoTheRoom) {
    endJob(0);
    tapPopup(WorkScene::kTagPayOut, WorkScene::kTagOkButton);
    ASSERT_NE(waitFor<RoomScene>(4.0), nullptr);
}

// The pay and the used headband go into app.db before the job number is cleared in the settings
// file. A stop between the two leaves a job that looks unpaid, and the next visit has to recognise
// it as paid.
TEST_F(PayOutTest, AKillBetweenThePayAndTheJobsClearLeavesItPaidOnce) {
    endJob();
    tapPopup(WorkScene::kTagItemConfirm, WorkScene::kTagYesButton);
    // The app dies once the pay is in app.db: the settings file takes no write after it.
    FileUtils::setWriteStepHook([](FileUtils::WriteStep) { return false; });
    advance(0.6);
    FileUtils::setWriteStepHook(nullptr);
    // Drops the settings held in memory, so that the next read comes from the file as it does
    // after a restart. The file still names job 5, although the money and the headband count
    // already show the pay.
    UserDefault::destroyInstance();
    ASSERT_EQ(Util::getCurrentWorkNo(), 5);
    EXPECT_EQ(Util::getMoney(), 100000);
    EXPECT_EQ(Util::getUserItemNum(5), 1);

    // Opening the screen clears the paid job and goes straight to the offer; a second pay-out
    // would raise the money above 100,000.
    openWork();
    EXPECT_EQ(Util::getCurrentWorkNo(), 0);
    EXPECT_TRUE(work()->hasOffer());
    EXPECT_EQ(Util::getMoney(), 100000);
    EXPECT_EQ(Util::getUserItemNum(5), 1);
    // A later job of the same save is paid as usual.
    runningJob(5, 0);
    // The same job number is used again and must not be taken for the one already paid: its end
    // button has to appear.
    openWork();
    ASSERT_NE(endButton(), nullptr);
    EXPECT_TRUE(endButton()->isVisible());
}

// The back key over the item question and over the gold-wing prompt: the exit confirmation
// comes on top and takes its taps; its cancel leaves the popup below as it was.
TEST_F(PayOutTest, TheExitConfirmationComesAboveTheScreensPopups) {
    // A popup lying above the confirmation would take the tap meant for cancel, and the
    // confirmation would still be there at the last check. The waits let it slide in before the
    // tap and out after it.
    auto cancelExit = [this] {
        backKey();
        advance(0.6);
        Node* header = child(work(), WorkScene::kTagHeader);
        ASSERT_NE(child(header, HeaderMenuLayer::kTagExitConfirm), nullptr);
        tap(findTagged(header, HeaderMenuLayer::kTagCancelButton));
        advance(0.6);
        EXPECT_EQ(child(header, HeaderMenuLayer::kTagExitConfirm), nullptr) << "the cancel was not reached";
    };
    endJob();
    ASSERT_NE(popupPanel(WorkScene::kTagItemConfirm), nullptr);
    cancelExit();
    EXPECT_NE(popupPanel(WorkScene::kTagItemConfirm), nullptr);
    tapPopup(WorkScene::kTagItemConfirm, WorkScene::kTagNoButton);
    advance(0.6);
    EXPECT_EQ(Util::getMoney(), 75000);

    // With no wings, Yes in the quick-end question leads to the purchase prompt and not to the end
    // of the job.
    Util::setGoldWing(0);
    runningJob(1, 600);
    openWork();
    tap(quickButton());
    tapPopup(WorkScene::kTagQuickConfirm, WorkScene::kTagYesButton);
    ASSERT_NE(child(work(), WorkScene::kTagBuyWing), nullptr);
    cancelExit();
    EXPECT_NE(child(work(), WorkScene::kTagBuyWing), nullptr);
}

// Headband, money and job number change together at the end of the slide. Replacing the screen
// before that must cancel all three, and job 5 stays stored so that a later visit can pay it.
TEST_F(PayOutTest, TheHeadbandIsSpentOnlyWithThePay) {
    endJob();
    tapPopup(WorkScene::kTagItemConfirm, WorkScene::kTagYesButton);
    // Left during the panel's slide: nothing is spent and the job still waits for its pay.
    runScene(WorkScene::createScene());
    advance(0.6);
    EXPECT_EQ(Util::getUserItemNum(5), 2);
    EXPECT_EQ(Util::getMoney(), 50000);
    EXPECT_EQ(Util::getCurrentWorkNo(), 5);
}

TEST_F(WorkSceneTest, TheWorkSheetGoesWithTheLastScreenThatUsesIt) {
    auto loaded = [] { return SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("work.plist"); };
    openWork();
    // The new work screen is made before the old one goes, so the old one's exit must not unload
    // the sheet that its successor already uses.
    show(WorkScene::createScene());  // a work screen replacing one
    settle();
    EXPECT_TRUE(loaded());
    Director::getInstance()->pushScene(OtherScene::createScene());
    advance(0.1);
    Director::getInstance()->popScene();
    advance(0.1);
    EXPECT_TRUE(loaded()) << "the options screen leaves the work screen's sheet";
    // Neither a work screen nor an options screen is left now, so the sheet has to go.
    runPlainScreen();
    advance(0.1);
    EXPECT_FALSE(loaded());
    // The frames it shares with the bars' sheets stay for them.
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("button1.png"), nullptr);
    // Over a plain screen the options screen has to load the sheet itself, and as its only user it
    // takes the sheet along when popped.
    Director::getInstance()->pushScene(OtherScene::createScene());
    advance(0.1);
    EXPECT_TRUE(loaded());
    Director::getInstance()->popScene();
    advance(0.1);
    EXPECT_FALSE(loaded());
}

// Forced shift.

TEST_F(WorkSceneTest, ForcedShiftRunsItsCourseAndTheJobComesBackNextVisit) {
    // An ordinary job lies below the shift and must survive it. The shift is given as seconds from
    // now, not as a clock time: 60 s later the view shows 1m0s.
    runningJob(1, 900);
    Util::setForceWork(true);
    Util::setForceWorkEndTime(120);
    scriptRand({3});  // the fourth of the six lines
    WorkScene* screen = openWork();
    EXPECT_EQ(scriptedRandLeft(), 0u);
    EXPECT_EQ(static_cast<Sprite*>(picture())->getColor(), Color3B(0, 0, 0));
    const std::string line = labelOf(child(child(picture(), WorkScene::kTagBalloon), WorkScene::kTagBalloonLabel));
    EXPECT_EQ(line, workText(19));
    RandSource::set(nullptr);  // the room draws its own
    EXPECT_EQ(labelOf(child(panel(), WorkScene::kTagJobLine)), workText(22));
    // With 120 of the 300 s left, 180 have passed. The first drawing scales to the full 200 points
    // at x 4, while the refresh scales to 194 at x 3, so width and position are checked both
    // before and after it.
    EXPECT_EQ(gaugeWidth(), 120);  // 200 x 180 / 300
    EXPECT_EQ(child(gaugeFrame(), WorkScene::kTagGauge)->getPositionX(), 4);
    EXPECT_FALSE(endButton()->isVisible());
    setNow(now() + 60);
    advance(0.5);
    EXPECT_EQ(remainText(), "1m0s");
    EXPECT_EQ(gaugeWidth(), 155);  // 194 x 240 / 300
    EXPECT_EQ(child(gaugeFrame(), WorkScene::kTagGauge)->getPositionX(), 3);
    setNow(now() + 60);
    advance(0.5);
    // The flag falls as soon as the time is up and not at the tap on the end button, so leaving
    // the screen at this point would not bring the shift back.
    EXPECT_FALSE(Util::isForceWork());
    EXPECT_EQ(remainText(), workText(23));
    EXPECT_TRUE(endButton()->isVisible());
    EXPECT_FALSE(screen->isScheduled("updateForceWorkTime"));
    // The balloon keeps the line drawn at opening; the refreshes must not draw another.
    EXPECT_EQ(labelOf(child(child(picture(), WorkScene::kTagBalloon), WorkScene::kTagBalloonLabel)), line);
    tap(endButton());
    ASSERT_NE(waitFor<RoomScene>(4.0), nullptr);
    // With the flag gone the next visit finds job 1 again, which ran on during the shift: 120 of
    // its 900 s have passed.
    openWork();
    EXPECT_NE(child(picture(), WorkScene::kTagFigure), nullptr) << dump();
}

// Tutorials.

TEST_F(WorkSceneTest, TutorialTwentyComesThreeSecondsAfterTheJobView) {
    // With both steps unseen, step 20 goes first and step 30 waits for another visit, still
    // unmarked. The window is absent at 2.9 s and present at 3.1 s, and step 20 is marked once it
    // shows.
    Util::setUserDefaultInt("tutorial20", 0);
    Util::setUserDefaultInt("tutorial30", 0);
    Util::setOnlyButton(7);
    runningJob(1, 600);
    openWork();
    EXPECT_EQ(child(picture(), WorkScene::kTagTutorial), nullptr);  // not step 30 either
    advance(2.9);
    EXPECT_EQ(child(picture(), WorkScene::kTagTutorial), nullptr);
    advance(0.2);
    EXPECT_NE(child(picture(), WorkScene::kTagTutorial), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial20"), 1);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial30"), 0);
}

TEST_F(WorkSceneTest, ACheckThatDoesNotPassFreesTheFirstJobsLock) {
    struct Case {
        const char* name;
        const char* body;  // null: the port refuses
    } cases[] = {{"no connection", nullptr}, {"maintenance", "-999"}, {"no data", "-1"}, {"clock mismatch", ""}};
    // While step 20 is unseen, the footer may still be locked to one button. If the check does not
    // pass, no job view is built, and the lock would hold the player on an empty picture; so each
    // of the four outcomes must lift it.
    Util::setUserDefaultInt("tutorial20", 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setOnlyButton(7);  // tutorial 19 left only the footer's work button
        runningJob(1, 600);
        // The empty text marks the clock mismatch: it sends no fixed reply but a server time 900 s
        // ahead, 15 minutes and so beyond the 10 that pass.
        if (c.body && *c.body)
            serverSays(c.body);
        else
            serverAhead(c.body ? 900 : 0);
        AppSettings::set(AppSettings::kGameServerUrl, c.body ? server.baseUrl() : "http://127.0.0.1:9");
        openWork();
        EXPECT_EQ(child(picture(), WorkScene::kTagPanel), nullptr);
        EXPECT_TRUE(Util::isOnlyButton(3)) << "the room button is free again";
        EXPECT_EQ(Util::getCurrentWorkNo(), 1);
        // The step stays unmarked, so it can still come with the first job view that is really
        // built.
        EXPECT_EQ(Util::getUserDefaultInt("tutorial20"), 0);
    }
    // Once the job view's tutorial has been seen the check leaves a lock alone.
    Util::setUserDefaultInt("tutorial20", 1);
    Util::setOnlyButton(7);
    serverSays("-999");
    openWork();
    EXPECT_FALSE(Util::isOnlyButton(3));
}

TEST_F(WorkSceneTest, TutorialThirtyComesAtOnceWhileAJobRuns) {
    Util::setUserDefaultInt("tutorial30", 0);
    runningJob(1, 600);
    openWork();
    EXPECT_NE(dynamic_cast<MessageLayer*>(child(picture(), WorkScene::kTagTutorial)), nullptr);
    // The step is marked when it is shown. With zero seconds left the job is done, so the step is
    // neither shown nor marked.
    EXPECT_EQ(Util::getUserDefaultInt("tutorial30"), 1);
    // A done job does not show it.
    Util::setUserDefaultInt("tutorial30", 0);
    runningJob(1, 0);
    openWork();
    EXPECT_EQ(child(picture(), WorkScene::kTagTutorial), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial30"), 0);
}

TEST_F(WorkSceneTest, TutorialFifteenIsMarkedOnTheFirstVisitOnly) {
    Util::setUserDefaultInt("tutorial15", 0);
    Util::setOnlyButton(5);
    runScene(WorkScene::createScene());
    // Both values are read without waiting for the time reply: marking the step and lifting the
    // lock belong to the opening of the screen and do not depend on the check.
    EXPECT_EQ(Util::getUserDefaultInt("tutorial15"), 1);
    EXPECT_EQ(intKey("only_button_id"), 0);
    Util::setOnlyButton(5);
    runScene(WorkScene::createScene());
    EXPECT_EQ(intKey("only_button_id"), 5);  // a later visit keeps the lock
    // The replies to both screens may still be on their way and are taken in here, before the test
    // ends.
    awaitReplies();
}

}  // namespace
