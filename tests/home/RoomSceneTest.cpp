// The home room: family and bars on an ordinary day and on repayment day, its timers, the
// follow-up steps of level changes, the boss-mail wait, and the end of the wife's forced work.
#include "HomeTest.h"
#include "engine/node/ParticleSystem.h"
#include "shell/FooterMenuLayer.h"
#include "shell/HeaderMenuLayer.h"
#include "shell/ItemSelectLayer.h"
#include "shell/MessageLayer.h"
#include "shell/ModalLayer.h"
#include "story/StoryScene.h"

using namespace engine;

// Opens a room on default state and checks it in two passes: what was built at once, then what
// changes as time runs. Every cast is followed by a null check before the pointer is used, so a
// wrong node type ends the test instead of crashing it.
TEST_F(HomeTest, OrdinaryDayBuildsFamilyBarsTitleAndTimers) {
    RoomScene* r = openRoom();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Util::getCurrentScene(), 1);
    EXPECT_FALSE(r->isRepaymentDay());
    EXPECT_EQ(r->getMonthlyInstalment(), 50000);
    EXPECT_EQ(r->getHelperTriesLeft(), 5);
    EXPECT_GE(r->getLuckyHelper(), 1);
    EXPECT_LE(r->getLuckyHelper(), 6);
    // The space after the number closes it, so a lucky helper of 1 cannot be matched by a longer
    // number that merely starts with 1.
    EXPECT_TRUE(hasLogContaining("valid helper => " + std::to_string(r->getLuckyHelper()) + " "));

    // Two parents are in play: family, title and item bar hang under the background, while header
    // and footer are direct children of the room. A tag looked up under the wrong parent would
    // come back null.
    Node* bg = bgOf(r);
    ASSERT_NE(bg, nullptr);
    auto* father = dynamic_cast<Sprite*>(child(bg, RoomScene::kTagFather));
    auto* wife = dynamic_cast<Sprite*>(child(bg, RoomScene::kTagWife));
    auto* kid = dynamic_cast<Sprite*>(child(bg, RoomScene::kTagChild));
    ASSERT_TRUE(father && wife && kid);
    EXPECT_EQ(father->getImageName(), "level3_oyaji_1.png");
    // Level 3: father at (S.w/2 + 10, B.h/2 - S.h/8), child z 4.
    EXPECT_EQ(father->getPosition(), Vec2(40, 284 - 10));
    EXPECT_EQ(kid->getLocalZOrder(), 4);
    EXPECT_TRUE(wife->isVisible() && kid->isVisible());

    EXPECT_NE(dynamic_cast<HeaderMenuLayer*>(r->getChildByTag(RoomScene::kTagHeader)), nullptr);
    auto* footer = dynamic_cast<FooterMenuLayer*>(r->getChildByTag(RoomScene::kTagFooter));
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_NE(dynamic_cast<ItemSelectLayer*>(child(bg, RoomScene::kTagItemBar)), nullptr);
    Node* title = child(bg, RoomScene::kTagTitle);
    ASSERT_NE(title, nullptr);
    EXPECT_NE(findLabel(Util::getLifeLevelName(3), title), nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_TRUE(r->isScheduled("visitorTimer"));
    EXPECT_TRUE(r->isScheduled("wifeTalkTimer"));
    // This timer belongs to forced work only; ForcedWorkEndsWithAPopupAndTheWifeComesBack checks
    // that it runs when that state is set.
    EXPECT_FALSE(r->isScheduled("checkWifeForceWork"));

    // The father's loop: two frames of 0.75 s, back to the first, 3 s pause.
    advance(1.0);
    // The second frame shows from 0.75 to 1.5 s, so 1.0 s lands well inside it. The next look, at
    // 2.0 s, falls in the pause on the first frame, which lasts until about 4.5 s.
    EXPECT_EQ(father->getImageName(), "level3_oyaji_2.png");
    advance(1.0);
    EXPECT_EQ(father->getImageName(), "level3_oyaji_1.png");
    advance(1.2);
    // The three advances add up to 3.2 s since the room opened; the title, visible at the start,
    // must be hidden by then.
    EXPECT_FALSE(title->isVisible());
}

// Compares position and draw order of the three figures for ten levels. The formulas use half of
// the 320 x 568 background plus offsets and sprite sizes: the level 3 father is at x = 60/2 + 10 =
// 40 and y = 284 - 80/8 = 274.
TEST_F(HomeTest, FamilyLayoutFollowsTheLevel) {
    struct Case {
        int level;
        Vec2 father, wife, kid;
        int fatherZ, kidZ;
    };
    // B = 320 x 568; father 60 x 80, wife 50 x 80, child 40 x 50 (points).
    const Case cases[] = {
        {1, {35, 254}, {160 + 25, 284 + 10}, {160, 284}, 7, 5},
        {2, {35, 257}, {285, 297}, {173, 296}, 7, 5},
        {3, {40, 274}, {290, 300}, {150, 309}, 7, 4},
        {4, {145, 257}, {290, 292}, {160, 309}, 7, 5},
        {5, {160, 257}, {275, 300}, {30, 271}, 7, 5},
        {6, {286, 264}, {172, 300}, {30, 234}, 7, 5},
        {7, {30, 244}, {278, 316}, {120, 304}, 7, 5},
        {9, {160, 284 + 4}, {320 - 25, 284 + 32}, {26, 284 - 50}, 7, 5},
        {10, {160, 284 + 26}, {320 - 25, 284 - 20}, {26, 250}, 5, 5},
        {8, {40, 274}, {176, 297}, {295, 271}, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The level must be set before the room is opened, because each row checks a freshly built
        // room rather than one that is rearranged.
        Util::setLevel(c.level);
        Node* bg = bgOf(openRoom());
        ASSERT_NE(bg, nullptr);
        EXPECT_EQ(child(bg, RoomScene::kTagFather)->getPosition(), c.father);
        EXPECT_EQ(child(bg, RoomScene::kTagWife)->getPosition(), c.wife);
        EXPECT_EQ(child(bg, RoomScene::kTagChild)->getPosition(), c.kid);
        EXPECT_EQ(child(bg, RoomScene::kTagFather)->getLocalZOrder(), c.fatherZ);
        EXPECT_EQ(child(bg, RoomScene::kTagChild)->getLocalZOrder(), c.kidZ);
    }
}

// Samples the frame names at chosen moments instead of at every step. The moments keep clear of
// frame changes: at 5.6 s the level 3 child is in his eighth frame (5.6 / 0.75 = 7.47), an even
// one, so the second picture shows.
TEST_F(HomeTest, WifeAndChildLoopTheirTwoFramesThenPause) {
    struct Probe {
        double at;  // seconds after creation
        const char *wife, *kid;
    };
    // Level 3: the wife ten frames of 0.375 s, back to the first, 2 s pause; the child ten frames
    // of 0.75 s, back to the first, 1.75 s pause.
    const Probe level3[] = {{0.2, "level3_wife_1.png", "level3_child_1.png"},
                            {0.5, "level3_wife_2.png", "level3_child_1.png"},
                            {1.0, "level3_wife_1.png", "level3_child_2.png"},
                            {4.0, "level3_wife_1.png", "level3_child_2.png"},   // her pause
                            {5.6, "level3_wife_1.png", "level3_child_2.png"},
                            {6.3, "level3_wife_2.png", "level3_child_1.png"},   // her second loop
                            {8.1, "level3_wife_1.png", "level3_child_1.png"},   // his pause
                            {9.6, "level3_wife_1.png", "level3_child_1.png"},
                            {10.2, "level3_wife_1.png", "level3_child_2.png"}};  // his second loop
    // Level 2: the wife twenty frames of 0.075 s, then 2 s on the first.
    const Probe level2[] = {{0.1, "level2_wife_2.png", "level2_child_1.png"},
                            {0.2, "level2_wife_1.png", "level2_child_1.png"},
                            {1.0, "level2_wife_2.png", "level2_child_2.png"},
                            {1.6, "level2_wife_1.png", "level2_child_1.png"},
                            {3.4, "level2_wife_1.png", "level2_child_1.png"}};
    for (int level : {3, 2}) {
        SCOPED_TRACE(level);
        Util::setLevel(level);
        Node* bg = bgOf(openRoom());
        auto* wife = dynamic_cast<Sprite*>(child(bg, RoomScene::kTagWife));
        auto* kid = dynamic_cast<Sprite*>(child(bg, RoomScene::kTagChild));
        ASSERT_TRUE(wife && kid);
        double now = 0;
        // The two tables differ in length, so choosing between the bare arrays would give a
        // pointer, which a range loop cannot walk. Copying the chosen one into a vector keeps its
        // size.
        for (const Probe& p : level == 3 ? std::vector<Probe>(std::begin(level3), std::end(level3))
                                         : std::vector<Probe>(std::begin(level2), std::end(level2))) {
            // Probe times count from creation, so only the difference is advanced: 0.2 s, then 0.3
            // s, then 0.5 s. Rows must therefore stay in ascending order.
            advance(p.at - now);
            now = p.at;
            // At 6.3 s the level 3 wife is 0.55 s into her second loop, since one loop with its
            // pause takes 3.75 + 2 = 5.75 s; that is past 0.375 s, hence her second picture.
            EXPECT_EQ(wife->getImageName(), p.wife) << p.at;
            EXPECT_EQ(kid->getImageName(), p.kid) << p.at;
        }
    }
}

// The flag isZolvat together with seven actions makes a repayment day. Opening the room uses the
// flag up, so a later room needs it set again.
TEST_F(HomeTest, RepaymentDayRoomHasNoFooterTitleChildOrTimers) {
    setKey("isZolvat", true);
    Util::setActionCount(7);
    // Forced work is left running on purpose: on any other day it would hide the wife and start
    // checkWifeForceWork, and here it must do neither.
    Util::setForceWork(true);
    Util::setForceWorkEndTime(100);
    RoomScene* r = openRoom();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isRepaymentDay());
    EXPECT_FALSE(boolKey("isZolvat"));
    EXPECT_EQ(Util::getCurrentScene(), 10);
    EXPECT_FALSE(r->getChildByTag(RoomScene::kTagFooter)->isVisible());
    Node* bg = bgOf(r);
    EXPECT_FALSE(child(bg, RoomScene::kTagTitle)->isVisible());
    EXPECT_FALSE(child(bg, RoomScene::kTagChild)->isVisible());
    // The wife is there even during forced work.
    EXPECT_TRUE(child(bg, RoomScene::kTagWife)->isVisible());
    EXPECT_EQ(child(r->getChildByTag(RoomScene::kTagHeader), HeaderMenuLayer::kTagMenu), nullptr);
    EXPECT_NE(child(bg, RoomScene::kTagItemBar), nullptr);
    EXPECT_FALSE(r->isScheduled("visitorTimer"));
    EXPECT_FALSE(r->isScheduled("wifeTalkTimer"));
    EXPECT_FALSE(r->isScheduled("checkWifeForceWork"));
    EXPECT_TRUE(r->isScheduled("startZolvatScene"));
}

TEST_F(HomeTest, SevenActionsBuildNoTutorialAndNoTimers) {
    Util::setActionCount(7);
    // An unset tutorial1 normally brings up a message, so finding none here shows that the
    // finished week comes first.
    Util::setUserDefaultInt("tutorial1", 0);
    RoomScene* r = openRoom();
    EXPECT_EQ(findByClass<MessageLayer>(bgOf(r)), nullptr);
    EXPECT_FALSE(r->isScheduled("visitorTimer"));
    EXPECT_FALSE(r->isScheduled("wifeTalkTimer"));
    // The header's end of the week takes over.
    EXPECT_NE(child(r->getChildByTag(RoomScene::kTagHeader), HeaderMenuLayer::kTagEndOfWeek), nullptr);
}

// A running job hides wife, child and item bar, but the nodes still exist; the checks read their
// visibility and do not expect null.
TEST_F(HomeTest, WifeAtWorkIsHiddenAndLuckyVisitsSpeedTheDoor) {
    Util::setCurrentWorkNo(2);
    Util::setUserDefaultInt("lucky_visitor_count", 2);
    RoomScene* r = openRoom();
    Node* bg = bgOf(r);
    EXPECT_FALSE(child(bg, RoomScene::kTagWife)->isVisible());
    EXPECT_FALSE(child(bg, RoomScene::kTagChild)->isVisible());
    EXPECT_FALSE(child(bg, RoomScene::kTagItemBar)->isVisible());
    EXPECT_NE(child(bg, RoomScene::kTagLuckyIcon), nullptr);
    // Lucky visits: a draw every 2 s (two in three bring the door), so the door comes quickly.
    bool door = false;
    // Twelve seconds leave room for about six draws. If each misses one time in three, all six
    // miss once in 3^6 = 729 runs.
    for (int i = 0; i < 12 && !door; ++i) {
        advance(1.0);
        door = child(bg, RoomScene::kTagDoor) != nullptr;
    }
    EXPECT_TRUE(door);
}

// Each row sets flags and tutorial keys, opens a room and looks for a message. The message itself
// is not identified; which step ran is told by its key, where the row has one to check.
TEST_F(HomeTest, FollowUpStepsAfterLevelChangesAndLostBattles) {
    struct Case {
        const char* name;
        std::vector<const char*> flags;
        int level;
        std::vector<const char*> unsetKeys;
        const char* shownKey;  // nullptr: no step
    };
    const Case cases[] = {
        {"boss lost", {"is_boss_lose", "is_level_up"}, 3, {}, "tutorial55"},
        {"first level-up", {"is_level_up"}, 4, {"tutorial46"}, "tutorial46"},
        {"level 10 up", {"is_level_up"}, 10, {"tutorial52"}, "tutorial52"},
        {"later level-up", {"is_level_up"}, 10, {}, nullptr},
        {"first level-down", {"is_level_down"}, 2, {"tutorial47"}, "tutorial47"},
        {"first tutorial", {"is_level_up"}, 3, {"tutorial1"}, "tutorial1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setLevel(c.level);
        // All four keys are first marked done, then the row's own are reset. The other way round,
        // the reset would be overwritten and no step would appear.
        for (const char* k : {"tutorial1", "tutorial46", "tutorial47", "tutorial52"}) Util::setUserDefaultInt(k, 1);
        for (const char* k : c.unsetKeys) Util::setUserDefaultInt(k, 0);
        for (const char* f : c.flags) setKey(f, true);
        clearLogs();
        RoomScene* r = openRoom();
        MessageLayer* step = findByClass<MessageLayer>(bgOf(r));
        EXPECT_EQ(step != nullptr, c.shownKey != nullptr);
        // The null key is replaced by an empty text first, because building a std::string from a
        // null pointer is undefined. A row without a step therefore counts as having these steps
        // done.
        const bool steps1and15Done = std::string(c.shownKey ? c.shownKey : "") != "tutorial1";
        // The flags are cleared in one go, but only once steps 1 and 15 are done.
        EXPECT_EQ(boolKey("is_level_up") || boolKey("is_level_down") || boolKey("is_boss_lose"), !steps1and15Done);
        // Only the level-change steps are expected to store their key as soon as the room opens.
        // The row for tutorial55 never resets that key, so its value would prove nothing.
        if (c.shownKey && std::string(c.shownKey) != "tutorial55" && std::string(c.shownKey) != "tutorial1") {
            EXPECT_EQ(Util::getUserDefaultInt(c.shownKey), 1);
        }
        // The tutorial1 row leaves is_level_up set, as checked above. Clearing it by hand keeps it
        // out of any row added after it.
        setKey("is_level_up", false);
    }
}

TEST_F(HomeTest, ItemTwoTutorialGivesTheItemAndASecondBar) {
    Util::setUserDefaultInt("tutorial33", 0);
    RoomScene* r = openRoom();
    EXPECT_EQ(Util::getUserItemNum(2), 1);
    EXPECT_EQ(findAllByClass<ItemSelectLayer>(bgOf(r)).size(), 2u);
    EXPECT_NE(findByClass<MessageLayer>(bgOf(r)), nullptr);
    // The item is handed over on opening, but the key is still 0 while the message is up, unlike
    // the level-change steps, which store theirs at once.
    EXPECT_EQ(Util::getUserDefaultInt("tutorial33"), 0);
    // Before "tutorial33" no visitor timer runs.
    EXPECT_FALSE(r->isScheduled("visitorTimer"));
}

// Runs the same wait twice, once ended by a tap and once by the delay, and then follows both
// through the curtains to the story.
TEST_F(HomeTest, BossMailWaitsForATapOrTenSeconds) {
    for (bool byTap : {true, false}) {
        SCOPED_TRACE(byTap ? "tap" : "10 s");
        // Set anew in each pass, because the story started by the previous pass clears it.
        setKey("story_type", 3);
        RoomScene* r = openRoom();
        Node* bg = bgOf(r);
        EXPECT_EQ(child(bg, RoomScene::kTagItemBar), nullptr);
        EXPECT_FALSE(r->isScheduled("visitorTimer"));
        EXPECT_FALSE(r->isScheduled("wifeTalkTimer"));
        ASSERT_NE(r->getChildByTag(RoomScene::kTagMailWait), nullptr);
        if (byTap) {
            advance(2.0);
            tapEmpty();
            step();
            EXPECT_NE(r->getChildByTag(RoomScene::kTagCurtains), nullptr);
            EXPECT_EQ(r->getChildByTag(RoomScene::kTagMailWait), nullptr);
        } else {
            // 9.9 s and then 0.2 s more bracket the ten-second limit: no curtains just before it,
            // curtains at 10.1 s.
            advance(9.9);
            EXPECT_EQ(r->getChildByTag(RoomScene::kTagCurtains), nullptr);
            advance(0.2);
            EXPECT_NE(r->getChildByTag(RoomScene::kTagCurtains), nullptr);
        }
        EXPECT_EQ(intKey("story_type"), 3);  // the story clears it
        // Curtains: 0.5 s wait, 0.5 s close, 0.1 s, then the story player without a fade.
        StoryScene* story = nullptr;
        // The curtain phases add up to 0.5 + 0.5 + 0.1 = 1.1 s. The loop stops at the first step
        // that finds the story and gives up after 90.
        for (int i = 0; i < 90 && !story; ++i) {
            step();
            story = screenOf<StoryScene>();
        }
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->getStoryType(), 3);
        // The 10 s delay of the tapped room never fires a second mail.
        EXPECT_EQ(countLog("story_type => 3"), 1u);
        // The tapped room was left after about 2 s, so its delay would run out within this stretch
        // and show up as a second log line.
        advance(10.0);
        EXPECT_EQ(countLog("story_type => 3"), 1u);
        // The count must start from zero in the second pass, or the first pass's line would be
        // added to it.
        clearLogs();
    }
}

TEST_F(HomeTest, ForcedWorkEndsWithAPopupAndTheWifeComesBack) {
    Util::setForceWork(true);
    Util::setForceWorkEndTime(3);
    RoomScene* r = openRoom();
    Node* bg = bgOf(r);
    EXPECT_FALSE(child(bg, RoomScene::kTagWife)->isVisible());
    EXPECT_TRUE(r->isScheduled("checkWifeForceWork"));
    advance(1.0);
    EXPECT_EQ(roomPanel(r), nullptr);
    setNow(kNoon + 3);
    // Moving the clock is not enough by itself: the scheduled check has to tick once more to
    // notice that the end time has come.
    advance(0.6);
    EXPECT_FALSE(Util::isForceWork());
    EXPECT_FALSE(r->isScheduled("checkWifeForceWork"));
    Node* panel = roomPanel(r);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelText(panel, RoomScene::kTagPopupLabel), roomText(4));
    advance(0.6);
    // A second tap during the slide-out builds no second room.
    clearLogs();
    tapMenuItem(panel, RoomScene::kTagPopupMenu);
    advance(0.2);
    tapMenuItem(panel, RoomScene::kTagPopupMenu);
    advance(1.0);
    size_t rooms = 0;
    // Finding the text at position 0 is a prefix test. Each room logs one such line when built,
    // and the first room's line was cleared before the taps, so the sum counts new rooms.
    for (const std::string& line : logs()) rooms += line.rfind("valid helper => ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(rooms, 1u);
    RoomScene* again = nullptr;
    for (int i = 0; i < 60 * 4 && !again; ++i) {
        step();
        RoomScene* now = waitFor<RoomScene>(0);
        // The old room may still be found during the change, so it is ruled out by address. Its
        // pointer is only compared here, as that room may already be gone.
        if (now && now != r) again = now;
    }
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(child(bgOf(again), RoomScene::kTagWife)->isVisible());
}

TEST_F(HomeTest, WifeTalksNowAndThenForThreeSeconds) {
    Util::setUserDefaultInt("tutorial33", 0);  // no door in the way
    RoomScene* r = openRoom();
    // A tick every 5 s talks two times in three: within eight ticks the wife says one of level 3's
    // lines, and the balloon goes 3 s later.
    std::string line = "<none>";
    for (int i = 0; i < 8 && line == "<none>"; ++i) {
        advance(5.0);
        line = balloonText(r);
    }
    EXPECT_TRUE(line == "あなた\nがんばって" || line == "ごはんよ") << line;
    // 3.1 s is past the balloon's three seconds but short of the next tick at 5 s, so no new line
    // can have replaced it.
    advance(3.1);
    EXPECT_EQ(balloonText(r), "<none>");
}

TEST_F(HomeTest, LevelExtrasAndTheItemBarRefresh) {
    Util::setLevel(9);
    Node* bg = bgOf(openRoom());
    bool board = false;
    for (Node* c : bg->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(c)) board = board || s->getImageName() == "level9_syougi.png";
    EXPECT_TRUE(board);

    Util::setLevel(1);
    RoomScene* r = openRoom();
    EXPECT_NE(findByClass<ParticleSystem>(bgOf(r)), nullptr);
    // The item shop closing over the room: the bar shows the newly owned item.
    auto* bar = dynamic_cast<ItemSelectLayer*>(child(bgOf(r), RoomScene::kTagItemBar));
    ASSERT_NE(bar, nullptr);
    // Items in the bar are tagged by item number. Checking that 2 is missing first makes its
    // appearance after updateItem meaningful.
    EXPECT_EQ(child(child(bar, ItemSelectLayer::kTagBar), 2), nullptr);
    Util::setUserItem(2, 1);
    // The bar's x is taken as a screen x and converted with the new height: with the background
    // moved off the origin the bar moves by as much.
    Node* room = bgOf(r);
    room->setPosition(room->getPosition() + Vec2(-12, 7));
    const float before = bar->getPositionX();
    r->updateItem();
    EXPECT_NE(child(child(bar, ItemSelectLayer::kTagBar), 2), nullptr);
    const Vec2 origin = room->convertToWorldSpace(Vec2::ZERO);
    // With an origin of 0 the position check below would pass even if nothing had been converted.
    ASSERT_NE(origin.x, 0.0f);
    // If the background's corner now lies at screen x = -12, the bar's own x must grow by 12 to
    // stand for the same screen x.
    EXPECT_FLOAT_EQ(bar->getPositionX(), before - origin.x);
    Node* header = r->getChildByTag(RoomScene::kTagHeader);
    // Header centre minus half its height is its lower edge; minus half the bar's height puts the
    // bar right below it, and the 6 makes them overlap by six points. Subtracting origin.y then
    // turns this screen height into the background's coordinates.
    const float screenY = header->getPositionY() - header->getContentSize().height / 2 - bar->getContentSize().height / 2 + 6;
    EXPECT_FLOAT_EQ(bar->getPositionY(), screenY - origin.y);
}

TEST_F(HomeTest, LevelTenRepaymentDayShowsItsStepOnce) {
    Util::setLevel(10);
    Util::setUserDefaultInt("tutorial53", 0);
    setKey("isZolvat", true);
    Util::setActionCount(7);
    RoomScene* r = openRoom();
    EXPECT_NE(findByClass<MessageLayer>(bgOf(r)), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial53"), 1);
    // The first room used up this flag. Without setting it again the second room would not be a
    // repayment day, and a missing message would say nothing about the stored key.
    setKey("isZolvat", true);
    r = openRoom();
    EXPECT_EQ(findByClass<MessageLayer>(bgOf(r)), nullptr);
}
