// The episode event on the home fixture: the opening's timeline, the line lock and typing, the
// money change of every kind of answer on the real player row, what is saved at the choice tap, the
// magnet, the picture change and the way back to the room.
#include <sqlite3.h>

#include "story/EventsTest.h"
#include "shell/MessageLayer.h"

using namespace engine;

namespace {

int countRows(const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(Util::getUserDbPath().c_str(), &db) != SQLITE_OK) return -1;
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

}  // namespace

class EpisodeEventSceneTest : public EventsTest {};

TEST_F(EpisodeEventSceneTest, OpeningCurtainsTitleWindowAndMusicFollowTheirTimeline) {
    setEpisodes({standardEpisode()});
    Util::setBackgroundMusic("");
    EpisodeEventScene* event = openEvent();
    ASSERT_NE(event, nullptr);
    const Size vis = Director::getInstance()->getVisibleSize();
    Node* left = child(event, EpisodeEventScene::kTagCurtainLeft);
    ASSERT_NE(left, nullptr);
    const float half = left->getContentSize().width / 2;
    EXPECT_FLOAT_EQ(left->getPositionX(), vis.width / 2 - half);  // closed
    advance(0.75);
    EXPECT_FLOAT_EQ(left->getPositionX(), vis.width / 2 - half);  // still waiting
    advance(0.75);
    EXPECT_EQ(child(event, EpisodeEventScene::kTagCurtainLeft), nullptr);  // out and gone
    EXPECT_EQ(child(event, EpisodeEventScene::kTagCurtainRight), nullptr);

    // No tap shows a line before the window appears at 3.25 s.
    Node* title = child(bg(event), EpisodeEventScene::kTagTitle);
    ASSERT_NE(title, nullptr);
    advance(1.0);  // 2.5 s
    EXPECT_EQ(title->getOpacity(), 255);
    tapScreen();
    advance(0.625);  // 3.125 s
    EXPECT_LT(title->getOpacity(), 255);
    tapScreen();
    EXPECT_FALSE(window(event)->isVisible());
    EXPECT_EQ(lineLabel(event), nullptr);
    advance(0.125);  // 3.25 s
    EXPECT_TRUE(window(event)->isVisible());
    EXPECT_EQ(child(bg(event), EpisodeEventScene::kTagTitle), nullptr);
    EXPECT_EQ(Util::getCurrentBGM(), "");
    advance(0.25);  // 3.5 s
    EXPECT_EQ(Util::getCurrentBGM(), "home.mp3");
}

TEST_F(EpisodeEventSceneTest, LinesTypeOutUnderTheLockAndTheLastTapBringsTheChoices) {
    setEpisodes({standardEpisode()});
    EpisodeEventScene* event = openEvent();
    advance(3.25);

    tapScreen();
    RefPtr<LabelRPG> first(lineLabel(event));  // held: a next line would free it
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isMessageRemain());
    ASSERT_NE(child(window(event), EpisodeEventScene::kTagLinePicture), nullptr);  // the line's picture
    advance(0.25);
    tapScreen();  // within the lock: nothing
    EXPECT_TRUE(first->isMessageRemain());
    advance(0.25);
    tapScreen();  // still typing: the whole line at once
    EXPECT_EQ(lineLabel(event), first.get());
    EXPECT_FALSE(first->isMessageRemain());
    EXPECT_EQ(first->getString(), "the first line types slowly");
    expectInside(first.get(), window(event));
    tapScreen();
    EXPECT_EQ(lineText(event), "line two");
    EXPECT_EQ(child(window(event), EpisodeEventScene::kTagLinePicture), nullptr);  // "0": none
    advance(0.5);

    // No line left: the last line stays and the choices come 0.5 s later.
    tapScreen();
    EXPECT_EQ(event->getState(), EpisodeEventScene::kStateChoices);
    EXPECT_EQ(lineText(event), "line two");
    advance(0.375);
    EXPECT_EQ(choices(event), nullptr);
    advance(0.125);
    ASSERT_NE(choices(event), nullptr);
    EXPECT_EQ(choices(event)->getChildrenCount(), 3u);

    // Taps on the screen do nothing while the choices wait.
    tapScreen();
    advance(0.625);
    EXPECT_EQ(event->getState(), EpisodeEventScene::kStateChoices);
    EXPECT_EQ(lineText(event), "line two");
}

TEST_F(EpisodeEventSceneTest, AnEpisodeWithoutLinesGoesToTheChoicesAtTheFirstTap) {
    Episode bare = standardEpisode();
    bare.lines.clear();
    setEpisodes({bare});
    EpisodeEventScene* event = openEvent();
    advance(3.25);
    tapScreen();
    EXPECT_EQ(event->getState(), EpisodeEventScene::kStateChoices);
    advance(0.5);
    EXPECT_NE(choices(event), nullptr);
}

// The money change is the pure rule; every other cell goes through taps on the real player row.
TEST_F(EpisodeEventSceneTest, MoneyChangeOfEachStatus) {
    struct Case {
        const char* name;
        int level, money, status;
        int moneyAfter;
        const char* line;  // the money line; "" when none is shown
    };
    const Case cases[] = {
        {"half the instalment", 1, 10000, 1, 15000, "お金が 5,000円 ふえた!"},
        {"nothing", 3, 10000, 0, 10000, ""},
        {"half the money", 3, 10000, -2, 5000, "お金が 5,000円 へった…"},
        {"seventy per cent", 3, 10000, -3, 3000, "お金が 7,000円 へった…"},
        {"any other: thirty per cent", 3, 10000, 5, 7000, "お金が 3,000円 へった…"},
        {"thirty per cent, truncated", 3, 12345, -1, 8642, "お金が 3,703円 へった…"},
        {"no money, no loss", 3, 0, -3, 0, ""},
        {"a gain stops at the limit", 3, 1999990000, 1, 2000000000, "お金が 10,000円 ふえた!"},
        {"at the limit nothing is added", 3, 2000000000, 1, 2000000000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setLevel(c.level);
        Util::setMoney(c.money);
        Util::clearEpisodeStatus();
        Episode episode = standardEpisode(c.status, 0, 0);
        episode.lines.clear();
        episode.results.clear();  // the money line follows the answer at once
        setEpisodes({episode});
        EpisodeEventScene* event = openEvent();
        toChoices(event);
        answer(event, 1);
        EXPECT_EQ(Util::getMoney(), c.moneyAfter);
        EXPECT_EQ(event->getState(), EpisodeEventScene::kStateMoney);
        EXPECT_EQ(lineLabel(event) ? lineText(event) : "", c.line);
        EXPECT_NE(child(bg(event), EpisodeEventScene::kTagOkMenu), nullptr);
        EXPECT_EQ(intKey("episode_count"), 1);
    }
    EXPECT_EQ(EpisodeEventScene::moneyChangeFor(-1, 12345, 0), -3703);
    EXPECT_EQ(EpisodeEventScene::moneyChangeFor(1, 0, 30000), 15000);
}

TEST_F(EpisodeEventSceneTest, TheAnswerIsSavedAtTheTapAndOnlyThere) {
    setEpisodes({standardEpisode()});
    const int level = Util::getLevel();
    EpisodeEventScene* event = openEvent();
    toChoices(event);

    // A kill at the choices: the stores as they are on disk keep the episode pending.
    UserDefault::destroyInstance();
    EXPECT_EQ(Util::getCurrentEpisodeNo(level), 1);
    EXPECT_EQ(intKey("episode_count"), 0);
    EXPECT_EQ(Util::getMoney(), 10000);
    EXPECT_FALSE(Util::isEventDone(level, 1));

    tap(choice(event, 2));
    UserDefault::destroyInstance();
    EXPECT_EQ(intKey("episode_count"), 1);
    EXPECT_EQ(Util::getCurrentEpisodeNo(level), 0);
    EXPECT_EQ(Util::getAlreadyEpisodeNoOfLevel(level), 1);
    EXPECT_TRUE(Util::isEventDone(level, 1));
    EXPECT_FALSE(Util::checkEpisodeStatus());  // one a week

    // Next week the same episode again: still one history row.
    advance(1.5);
    Util::clearEpisodeStatus();
    event = openEvent();
    toChoices(event);
    tap(choice(event, 3));
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM event_history"), 1);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM episode_event_history"), 1);
}

// The app dies after the week's count, before the answer's money reached app.db (a trigger on the
// real file stops the write): the episode is still pending, unpaid and unrecorded, and its answer
// on return pays once.
TEST_F(EpisodeEventSceneTest, AKillBeforeTheAnswersMoneyLeavesTheEpisodePending) {
    setEpisodes({standardEpisode()});
    const int level = Util::getLevel();
    EpisodeEventScene* event = openEvent();
    toChoices(event);
    execOn(Util::getUserDbPath(),
           "CREATE TRIGGER stop_money BEFORE UPDATE OF money ON user_status BEGIN SELECT RAISE(ABORT, 'killed'); END;");
    tap(choice(event, 3));  // 70 % of the money lost
    execOn(Util::getUserDbPath(), "DROP TRIGGER stop_money;");
    UserDefault::destroyInstance();
    EXPECT_EQ(Util::getMoney(), 10000);
    EXPECT_EQ(Util::getCurrentEpisodeNo(level), 1);
    EXPECT_FALSE(Util::isEventDone(level, 1));
    EXPECT_EQ(intKey("episode_count"), 1);

    advance(1.5);
    event = openEvent();
    toChoices(event);
    tap(choice(event, 3));  // 70 % of the money lost
    EXPECT_EQ(Util::getMoney(), 3000);
    EXPECT_EQ(Util::getCurrentEpisodeNo(level), 0);
    EXPECT_TRUE(Util::isEventDone(level, 1));
    EXPECT_EQ(intKey("episode_count"), 2);
}

TEST_F(EpisodeEventSceneTest, FirstChoicesGiveOneMagnetAndShowTheHelpUntilTheMagnetIsUsed) {
    setEpisodes({standardEpisode(1, -2, 0)});
    Util::setUserDefaultInt("tutorial54", 0);
    ASSERT_EQ(Util::getUserItemNum(3), 0);
    EpisodeEventScene* event = openEvent();
    toChoices(event);
    EXPECT_EQ(Util::getUserItemNum(3), 1);
    EXPECT_NE(child(bg(event), EpisodeEventScene::kTagTutorial), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial54"), 0);
    auto* picker = dynamic_cast<ItemSelectLayer*>(child(bg(event), EpisodeEventScene::kTagItemPicker));
    ASSERT_NE(picker, nullptr);
    Node* arrow = child(picker, EpisodeEventScene::kTagArrow);
    ASSERT_NE(arrow, nullptr);

    // Not used: the next episode shows the help again, without a second free magnet.
    advance(1.0);
    tap(choice(event, 1));
    advance(1.5);
    Util::clearEpisodeStatus();
    event = openEvent();
    toChoices(event);
    EXPECT_EQ(Util::getUserItemNum(3), 1);
    EXPECT_NE(child(bg(event), EpisodeEventScene::kTagTutorial), nullptr);

    // Used through the picker once the help is tapped away: the step is done and the good choices
    // are marked.
    for (int i = 0; i < 10 && findByClass<MessageLayer>(bg(event)); ++i) {
        tapScreen();
        advance(0.875);
    }
    ASSERT_EQ(findByClass<MessageLayer>(bg(event)), nullptr);
    picker = dynamic_cast<ItemSelectLayer*>(child(bg(event), EpisodeEventScene::kTagItemPicker));
    tap(picker->getChildByTag(ItemSelectLayer::kTagBar)->getChildByTag(3));
    advance(0.5);
    Node* use = findByTagPath({ItemSelectLayer::kTagPopup, ItemSelectLayer::kTagPanel, ItemSelectLayer::kTagButtons,
                               ItemSelectLayer::kTagUse},
                              picker);
    ASSERT_NE(use, nullptr);
    tap(use);
    EXPECT_EQ(Util::getUserItemNum(3), 0);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial54"), 1);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(visiblePickers(event), 1u);
    for (int no : {1, 2, 3}) {
        SCOPED_TRACE(no);
        const bool good = no != 2;
        auto* normal = static_cast<Sprite*>(choice(event, no)->getNormalImage());
        EXPECT_EQ(normal->getColor() == Color3B(255, 255, 0), good);
        Node* mark = child(choice(event, no), EpisodeEventScene::kTagArrow);
        EXPECT_EQ(mark != nullptr, good);
        if (mark) {
            EXPECT_FALSE(mark->isVisible());
        }
    }
    advance(1.0);
    EXPECT_TRUE(child(choice(event, 1), EpisodeEventScene::kTagArrow)->isVisible());
}

TEST_F(EpisodeEventSceneTest, MagnetsMarkTheSameChoicesAndNoneSurvivesTheAnswer) {
    setEpisodes({standardEpisode(-3, 5, 0)});
    Util::setUserItem(3, 2);
    EpisodeEventScene* event = openEvent();
    toChoices(event);
    event->useMagnet();
    event->useMagnet();
    EXPECT_EQ(visiblePickers(event), 1u);
    EXPECT_EQ(choices(event)->getChildrenCount(), 3u);
    for (int no : {1, 2, 3})
        EXPECT_EQ(static_cast<Sprite*>(choice(event, no)->getNormalImage())->getColor() == Color3B(255, 255, 0),
                  no != 1);

    // At the tap every picker goes, and a magnet afterwards brings no choice back.
    tap(choice(event, 2));
    EXPECT_EQ(visiblePickers(event), 0u);
    EXPECT_FALSE(choice(event, 1)->isVisible());
    EXPECT_TRUE(choice(event, 2)->isVisible());
    EXPECT_FALSE(choice(event, 2)->isEnabled());
    event->useMagnet();
    advance(1.5);
    EXPECT_EQ(event->getState(), EpisodeEventScene::kStateResults);
    EXPECT_EQ(intKey("episode_count"), 1);
    EXPECT_EQ(Util::getMoney(), 7000);
}

TEST_F(EpisodeEventSceneTest, TheThirdEpisodeAtLevelEightMarksOnlyTheThirdChoice) {
    Util::setLevel(8);
    setEpisodes({{8, 3, 0, 0, -2, {"line"}, {}}});
    EpisodeEventScene* event = openEvent(3);
    toChoices(event);
    event->useMagnet();
    for (int no : {1, 2, 3})
        EXPECT_EQ(child(choice(event, no), EpisodeEventScene::kTagArrow) != nullptr, no == 3) << no;
}

TEST_F(EpisodeEventSceneTest, PictureChangeBehindBlackThenTheLineThenOkToTheRoom) {
    Util::setLevel(3);
    setEpisodes({standardEpisode()});
    EpisodeEventScene* event = openEvent();
    toChoices(event);
    tap(choice(event, 1));
    advance(1.5);
    // The first result line asks for the picture change; the line waits for the next tap.
    ASSERT_EQ(event->getState(), EpisodeEventScene::kStateResults);
    Node* black = child(event, EpisodeEventScene::kTagBlackCover);
    ASSERT_NE(black, nullptr);
    EXPECT_TRUE(event->isLineLocked());
    advance(1.75);
    EXPECT_EQ(choices(event), nullptr);
    EXPECT_EQ(lineLabel(event), nullptr);
    auto* picture = dynamic_cast<Sprite*>(child(bg(event), EpisodeEventScene::kTagResultPicture));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getImageName(), "event_result3_1_1.png");
    advance(0.75);
    EXPECT_EQ(child(event, EpisodeEventScene::kTagBlackCover), nullptr);
    tapScreen();
    EXPECT_EQ(lineLabel(event), nullptr);  // locked 0.5 s more
    advance(0.5);
    tapScreen();
    EXPECT_EQ(lineText(event), "after the change");
    advance(0.5);
    tapScreen();
    EXPECT_EQ(lineText(event), "last of one");
    advance(0.5);
    tapScreen();
    EXPECT_EQ(lineText(event), "お金が 25,000円 ふえた!");

    Node* okMenu = child(bg(event), EpisodeEventScene::kTagOkMenu);
    ASSERT_NE(okMenu, nullptr);
    auto* ok = static_cast<MenuItem*>(okMenu->getChildren().front());
    tapScreen();  // state 4: taps on the screen do nothing
    EXPECT_EQ(lineText(event), "お金が 25,000円 ふえた!");
    tap(ok);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(hasCommand("show_interstitial"));
    step();
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_NE(waitFor<RoomScene>(0.8), nullptr);
}

TEST_F(EpisodeEventSceneTest, WithNoEpisodeToPlayItReturnsToTheRoomAndWritesNothing) {
    setEpisodes({});
    Util::setCurrentEpisodeNo(Util::getLevel(), 2);
    runScene(EpisodeEventScene::createScene());
    EXPECT_TRUE(hasLogContaining("no episode for level 3"));
    EXPECT_NE(waitFor<RoomScene>(1.0), nullptr);
    EXPECT_EQ(Util::getCurrentEpisodeNo(Util::getLevel()), 2);
    EXPECT_EQ(Util::getMoney(), 10000);
    EXPECT_EQ(intKey("episode_count"), 0);
}
