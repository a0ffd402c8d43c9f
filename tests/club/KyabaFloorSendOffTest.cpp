// The send-off after a level-up, and the presents on the table.
#include "KyabaFloorTest.h"

using namespace engine;

// Helpers for the film that follows a level-up. Film and message panel are children of the floor,
// fades and header of the scene itself, so each has to be looked up on its own parent.
class KyabaSendOffTest : public KyabaFloorTest {
protected:
    // A visit of the hostess whose present has lifted her level; the return button tapped.
    Floor* levelUpAndReturn(int no) {
        Floor* screen = open(no);
        advance(3.1);
        // From rate 0, a gain of 100 is just enough for a level. Without it the return button
        // would lead to the club menu and not to the film.
        EXPECT_EQ(screen->updateMitsugiData(100), 1);
        tapButton(Floor::kTagReturnMenu);
        return screen;
    }
    Node* film() const { return onFloor(Floor::kTagFilm); }
    // Counts instead of using getChildByTag, which returns only the first match and would hide a
    // doubled fade.
    size_t fades() const {
        size_t n = 0;
        for (Node* c : floorScreen()->getChildren()) n += c->getTag() == Floor::kTagFade ? 1 : 0;
        return n;
    }
    Node* header() const { return floorScreen()->getChildByTag(Floor::kTagHeader); }
};

// Half the film is 125 x 187.5. Hostess 1 at height 568 pans from y 237.5 up to 568 - 187.5 =
// 380.5. At height 480 the extra 50 drops out of the start. Hostesses 5 and 7 pan sideways, from x
// -125, wholly off the left edge, to 125, flush with it.
TEST_F(KyabaSendOffTest, FilmPansByHostessAndScreenHeight) {
    struct Case {
        int hostess;
        float visibleHeight;
        Vec2 start, end;
    };
    // The film picture is 100 x 150 scaled 2.5 (250 x 375) on a 320 x 568 floor.
    const std::vector<Case> cases = {
        {1, 568, {160, 187.5f + 50}, {160, 568 - 187.5f}},
        {1, 480, {160, 187.5f}, {160, 568 - 187.5f}},
        {3, 568, {160 + 62.5f, 237.5f}, {320 - 125, 237.5f}},
        {5, 568, {-125, 284 + 50}, {125, 334}},
        {7, 480, {-125, 284}, {125, 284}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hostess) + " at " + std::to_string(c.visibleHeight));
        // Set before the visit opens, since the start of the pan depends on the visible height.
        // Frame pixels are twice the floor's units: 640 for 320, 960 for 480.
        setFrameSize(640, c.visibleHeight * 2);
        levelUpAndReturn(c.hostess);
        advance(1.2);
        EXPECT_EQ(film(), nullptr);
        EXPECT_TRUE(header()->isVisible());
        advance(0.1);  // 1.3 s: the film stands, the header is hidden
        ASSERT_NE(film(), nullptr);
        EXPECT_FALSE(header()->isVisible());
        EXPECT_EQ(onFloor(Floor::kTagHostess), nullptr);
        EXPECT_FLOAT_EQ(film()->getPositionX(), c.start.x);
        EXPECT_FLOAT_EQ(film()->getPositionY(), c.start.y);
        advance(4.5);  // 5.8 s: the pan is over
        EXPECT_FLOAT_EQ(film()->getPositionX(), c.end.x);
        EXPECT_FLOAT_EQ(film()->getPositionY(), c.end.y);
        // The first fade has removed itself by now, so the one counted at 6.3 s is the second.
        EXPECT_EQ(fades(), 0u);
        advance(0.5);  // 6.3 s: the second fade
        EXPECT_EQ(fades(), 1u);
        advance(1.25);  // 7.55 s: the send-off screen
        EXPECT_TRUE(header()->isVisible());
        EXPECT_EQ(film(), nullptr);
        Node* panel = onFloor(Floor::kTagMessagePanel);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->isVisible());
        advance(1.5);
        EXPECT_TRUE(panel->isVisible());
        auto* typed = findByClass<LabelRPG>(panel);
        ASSERT_NE(typed, nullptr);
        advance(0.2);
        // The text is typed letter by letter: some is still to come after 0.2 s, and all of floor
        // text 8 stands 2 s later.
        EXPECT_TRUE(typed->isMessageRemain());
        advance(2.0);
        EXPECT_EQ(typed->getString(), floorText(8));
    }
}

// The skip and the pan's own end both lead to the second fade, so whichever comes first must shut
// out the other.
TEST_F(KyabaSendOffTest, SkipStartsTheSecondFadeOnceAndStopsThePan) {
    levelUpAndReturn(1);
    advance(3.0);  // in the pan
    Node* skip = button(Floor::kTagSkipMenu);
    ASSERT_NE(skip, nullptr);
    const float y = film()->getPositionY();
    tap(skip);
    tap(skip);
    EXPECT_EQ(fades(), 1u);
    advance(0.5);
    EXPECT_FLOAT_EQ(film()->getPositionY(), y);
    advance(3.0);  // past the pan's own end
    // At 6.5 s the skip's fade may already be gone, so none or one is right. Two would mean the
    // stopped pan had still started its own.
    EXPECT_LE(fades(), 1u);
    EXPECT_NE(onFloor(Floor::kTagMessagePanel), nullptr);
}

// The reverse order: the pan's end came first, and the tap must add nothing.
TEST_F(KyabaSendOffTest, SkipJustAfterThePanEndsAddsNoFade) {
    levelUpAndReturn(1);
    advance(6.3);  // the pan's end has started the second fade
    ASSERT_EQ(fades(), 1u);
    tap(button(Floor::kTagSkipMenu));
    EXPECT_EQ(fades(), 1u);
}

TEST_F(KyabaSendOffTest, NoPresentDuringTheFirstFadeAndOneExitFromTheSendOff) {
    Util::setUserDefaultInt("tutorial28", 0);
    levelUpAndReturn(1);
    // A second tap on the return, while the first fade runs; the single fade counted below shows
    // that it was ignored.
    tapButton(Floor::kTagReturnMenu);
    advance(0.3);
    tapButton(Floor::kTagPresentsMenu);
    advance(0.6);
    EXPECT_EQ(onFloor(Floor::kTagPopup), nullptr);
    EXPECT_EQ(fades(), 1u);
    // Now 7.9 s after the return, past the 7.55 s at which the send-off screen stands. Its return
    // button uses the same menu tag as the floor's.
    advance(7.0);
    Node* back = button(Floor::kTagReturnMenu);
    ASSERT_NE(back, nullptr);
    tap(back);
    tap(back);
    ASSERT_NE(waitFor<KyabaScene>(4.0), nullptr);
    EXPECT_EQ(commands("show_interstitial"), 0u);
}

TEST_F(KyabaFloorTest, PresentsOnTheTable) {
    Floor* screen = open(1);
    // The table comes in at about 1 s, and the places of the presents are measured from it.
    advance(1.1);
    Node* table = onFloor(Floor::kTagTable);
    ASSERT_NE(table, nullptr);
    const Size fs = floor()->getContentSize();
    screen->setGoods(7);
    // Putting the same present down again must not stack a second sprite under its tag.
    screen->setGoods(7);
    size_t sevens = 0;
    for (Node* c : floor()->getChildren()) sevens += c->getTag() == Floor::kTagGoodsBase + 7 ? 1 : 0;
    EXPECT_EQ(sevens, 1u);
    Node* seven = onFloor(Floor::kTagGoodsBase + 7);
    EXPECT_EQ(seven->getLocalZOrder(), 13);
    EXPECT_FLOAT_EQ(seven->getPositionX(), table->getPositionX());
    EXPECT_FLOAT_EQ(seven->getPositionY(), table->getPositionY() - seven->getContentSize().height / 2);

    // Hostess 1 belongs to shop 1 and present 19 to shop 3, so the mirrored place behind, at x 190
    // on a 320 floor, follows from the present's number.
    screen->setGoods(19);
    auto* nineteen = dynamic_cast<Sprite*>(onFloor(Floor::kTagGoodsBase + 19));
    ASSERT_NE(nineteen, nullptr);
    EXPECT_TRUE(nineteen->isFlippedX());
    EXPECT_EQ(nineteen->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(nineteen->getPositionX(), fs.width / 2 + 30);

    const size_t before = floor()->getChildrenCount();
    // 0 and 28 lie just outside the presents 1 to 27 and must add nothing to the floor.
    screen->setGoods(0);
    screen->setGoods(28);
    EXPECT_EQ(floor()->getChildrenCount(), before);
}
