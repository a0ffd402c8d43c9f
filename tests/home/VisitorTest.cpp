// Visitors: the door and its first-visit tutorial, gifts, losses, forced gifts (first visit, no
// money, lucky visits), amounts that truncate to nothing or would leave the money's range, and a
// level without visitors.
#include "HomeTest.h"
#include "shell/MessageLayer.h"

using namespace engine;

// Drives a room from door to popup with simulated taps and time, then compares the popup's text
// and colour, the money and the room state with expected values. The draw of visitors is random,
// so the tests steer it through the visitor list, money and tutorial flags, and set these before
// the room opens. visit stops with the money popup still open, which lets a test check what has
// changed by then. goHome must start from that state, because its first tap goes to the popup's
// button, and it hands back the room for the next visit.
class VisitorTest : public HomeTest {
protected:
    // Steps the room until the door is there (the draw is random), bounded.
    Node* waitDoor(RoomScene* r, double seconds = 60) {
        // The look comes before each one-second advance, so a door already there costs no time.
        // The cast drops fractions: 60 gives 60 looks, 1.5 would give one.
        for (int i = 0; i < static_cast<int>(seconds); ++i) {
            if (Node* door = child(bgOf(r), RoomScene::kTagDoor)) return door;
            advance(1.0);
        }
        // Catches a door that came in during the last advance, which the loop no longer looks at.
        // The result is null if the time ran out.
        return child(bgOf(r), RoomScene::kTagDoor);
    }
    // Door, request, money popup: returns the popup's text and colour; the answer waits.
    std::pair<std::string, Color4B> visit(RoomScene* r) {
        Node* door = waitDoor(r);
        // The placeholder texts match no expected popup, so a missing door or popup fails the
        // caller's comparison instead of crashing on a null pointer.
        if (!door) return {"<no door>", Color4B()};
        tap(door->getChildren().front());
        step();
        tapEmpty();
        advance(0.6);
        auto* label = dynamic_cast<Label*>(child(roomPanel(r), RoomScene::kTagPopupLabel));
        if (!label) return {"<no popup>", Color4B()};
        return {label->getString(), label->getTextColor()};
    }
    // Closes the money popup, shows the answer, taps home; returns the new room.
    RoomScene* goHome(RoomScene* r) {
        // Needs the popup that visit left open. The answer is on show after 0.6 s, and the empty
        // tap then sends the player home.
        tapMenuItem(roomPanel(r), RoomScene::kTagPopupMenu);
        advance(0.6);
        tapEmpty();
        EXPECT_EQ(r->getRoomState(), RoomScene::kStateGoingHome);
        for (int i = 0; i < 120; ++i) {
            step();
            RoomScene* now = room();
            // A new room is not enough: while a TransitionScene runs the fade is still on, and the
            // caller's next taps should meet a settled room.
            if (now && now != r && !dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene())) return now;
        }
        return nullptr;
    }
    // Alpha is left out of the comparison.
    static bool same(const Color4B& a, const Color4B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

TEST_F(VisitorTest, FirstVisitWaitsWithItsStepAndIsAlwaysAGift) {
    Util::setUserDefaultInt("tutorial16", 0);
    Util::setOnlyButton(5);
    // The first visitor takes (rate -20), the second gives (rate 10). The checks below expect
    // visitor 3, so a draw of the taker on a first visit would fail them.
    setVisitors({{7, -20, 1, 10, "取り立て", "またな"}, {3, 10, 1, 10, "こんにちは", "また来ます"}});
    RoomScene* r = openRoom();
    Node* door = waitDoor(r);
    ASSERT_NE(door, nullptr);
    EXPECT_NE(findByClass<MessageLayer>(bgOf(r)), nullptr);
    EXPECT_NE(child(bgOf(r), RoomScene::kTagDoorArrow), nullptr);
    // Eight seconds is longer than the five a later door stays. Comparing with the same pointer
    // also rules out a second door having replaced the first.
    advance(8.0);
    EXPECT_EQ(child(bgOf(r), RoomScene::kTagDoor), door);  // it waits
    // The step's lines first; the window then slides away.
    for (int i = 0; i < 20 && findByClass<MessageLayer>(bgOf(r)); ++i) {
        tapEmpty();
        advance(1.0);
    }
    ASSERT_EQ(findByClass<MessageLayer>(bgOf(r)), nullptr);

    tap(door->getChildren().front());
    step();
    EXPECT_EQ(child(bgOf(r), RoomScene::kTagDoorArrow), nullptr);
    EXPECT_TRUE(Util::isOnlyButton(0));
    EXPECT_FALSE(r->getChildByTag(RoomScene::kTagFooter)->isVisible());
    EXPECT_EQ(Util::getUserDefaultInt("tutorial16"), 1);
    EXPECT_EQ(r->getRoomState(), RoomScene::kStateVisitorAsked);
    auto* person = dynamic_cast<Sprite*>(child(bgOf(r), RoomScene::kTagVisitor));
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->getImageName(), "raihousya3_1.png");
    EXPECT_EQ(balloonText(r), "こんにちは");
    // The gift is booked while the request is still on show, before its popup: 50,000 plus 10% of
    // the 50,000 instalment is 55,000.
    EXPECT_EQ(Util::getMoney(), 55000);

    tapEmpty();
    advance(0.6);
    auto* label = dynamic_cast<Label*>(child(roomPanel(r), RoomScene::kTagPopupLabel));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "5,000円 もらった!");
    EXPECT_TRUE(same(label->getTextColor(), Color4B(0, 0, 255, 255)));
    tapMenuItem(roomPanel(r), RoomScene::kTagPopupMenu);
    advance(0.6);
    EXPECT_EQ(balloonText(r), "また来ます");
    tapEmpty();
    EXPECT_EQ(r->getRoomState(), RoomScene::kStateGoingHome);
    RoomScene* next = nullptr;
    for (int i = 0; i < 120 && !next; ++i) {
        step();
        if (room() && room() != r) next = room();
    }
    ASSERT_NE(next, nullptr);
}

TEST_F(VisitorTest, LaterDoorsLeaveAfterFiveSeconds) {
    RoomScene* r = openRoom();
    Node* door = waitDoor(r);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(child(bgOf(r), RoomScene::kTagDoorArrow), nullptr);
    advance(5.1);
    // Compares with the old pointer and not with null, since another door may be drawn; what
    // matters is that this one left.
    EXPECT_NE(child(bgOf(r), RoomScene::kTagDoor), door);
}

TEST_F(VisitorTest, GiftsLossesAndAmountsThatComeToNothing) {
    struct Case {
        const char* name;
        int rate, money, level;
        std::string popup;
        Color4B colour;
        int moneyAfter;
    };
    const Color4B blue(0, 0, 255, 255), red(255, 0, 0, 255), black(0, 0, 0, 255);
    // A gift is a share of the level's instalment, a loss a share of the money held. At level 3,
    // rate 20 gives 20% of 50,000 = 10,000, while rate -20 on 4 yen is 0.8 and becomes 0. Near the
    // limit 10% would be 5,000 but there is room for 1,000; -150% of 1,000 would be 1,500 but
    // 1,000 is there to take.
    const Case cases[] = {
        {"gift of the instalment", 20, 1000, 3, "10,000円 もらった!", blue, 11000},
        {"loss of the money", -20, 50000, 3, "10,000円 とられた…", red, 40000},
        {"loss truncated to 0", -20, 4, 3, roomText(3), black, 4},
        {"rate 0", 0, 50000, 3, roomText(3), black, 50000},
        // Kept within the money's range: the popup shows what was added.
        {"gift up to the limit", 10, 1999999000, 3, "1,000円 もらった!", blue, 2000000000},
        {"loss of more than all", -150, 1000, 3, "1,000円 とられた…", red, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A single visitor leaves the draw one outcome, so each case tests its own rate.
        setVisitors({{8, c.rate, 1, 10, "どうも", "では"}});
        Util::setLevel(c.level);
        Util::setMoney(c.money);
        RoomScene* r = openRoom();
        auto got = visit(r);
        EXPECT_EQ(got.first, c.popup);
        EXPECT_TRUE(same(got.second, c.colour));
        EXPECT_EQ(Util::getMoney(), c.moneyAfter);
        EXPECT_EQ(r->getRoomState(), RoomScene::kStateVisitOver);
    }
}

TEST_F(VisitorTest, NoMoneyForcesAGiftAndWithoutOneTheVisitGoesOn) {
    Util::setMoney(0);
    setVisitors({{7, -20, 1, 10, "取り立て", "またな"}, {3, 10, 1, 10, "こんにちは", "また来ます"}});
    // One gift could be luck with two visitors to draw from, so the visit is repeated. The gift
    // itself raises the money to 5,000, hence the reset to 0 at the end of each pass.
    for (int i = 0; i < 3; ++i) {
        RoomScene* r = openRoom();
        EXPECT_EQ(visit(r).first, "5,000円 もらった!");
        Util::setMoney(0);
    }
    // Only visitors who take: no endless draw, the visit goes on and takes nothing.
    setVisitors({{7, -20, 1, 10, "取り立て", "またな"}});
    RoomScene* r = openRoom();
    EXPECT_EQ(visit(r).first, roomText(3));
    EXPECT_EQ(Util::getMoney(), 0);
    EXPECT_TRUE(hasLog("no gift visitor for level => 3"));
}

TEST_F(VisitorTest, LuckyVisitsAreThreeGiftsAndAnEmptyLevelUsesNone) {
    Util::setUserDefaultInt("lucky_visitor_count", 3);
    // No visitor at all: the lucky count stays.
    setVisitors({});
    RoomScene* r = openRoom();
    EXPECT_EQ(visit(r).first, roomText(3));
    EXPECT_EQ(Util::getUserDefaultInt("lucky_visitor_count"), 3);

    setVisitors({{7, -20, 1, 10, "取り立て", "またな"}, {3, 10, 1, 10, "こんにちは", "また来ます"}});
    r = openRoom();
    // The count has already gone down when the popup shows, so the first visit is checked against
    // 2. goHome supplies the next room, and a null one must stop the test before visit uses it.
    for (int left = 2; left >= 0; --left) {
        EXPECT_EQ(visit(r).first, "5,000円 もらった!");
        EXPECT_EQ(Util::getUserDefaultInt("lucky_visitor_count"), left);
        EXPECT_TRUE(hasLog("lucky count " + std::to_string(left)));
        r = goHome(r);
        ASSERT_NE(r, nullptr);
    }
    // The room after the last lucky visit draws every 5 s again.
    EXPECT_EQ(child(bgOf(r), RoomScene::kTagLuckyIcon), nullptr);
    EXPECT_TRUE(child(bgOf(r), RoomScene::kTagItemBar)->isVisible());
}

TEST_F(VisitorTest, NoDoorBeforeItsTutorialEvenWithLuckyVisits) {
    Util::setUserDefaultInt("tutorial33", 0);
    Util::setUserDefaultInt("lucky_visitor_count", 3);
    RoomScene* r = openRoom();
    // Thirty seconds without a door: the unseen tutorial outranks the three lucky visits still
    // stored.
    EXPECT_EQ(waitDoor(r, 30), nullptr);
}
