// The kabu side popups: the floor gate naming the level and its rank (a hostile text shown as
// written), the five help pages in one panel, and the player's face after ordinary deals.
#include "KabuTest.h"
#include "engine/platform/FileUtils.h"
#include "shell/parts/HelpPages.h"
#include "shell/parts/LevelGate.h"

using namespace engine;

namespace {

// Single letters of the gate's message are compared with this; the label's own text color stays
// red.
const Color3B kBlue(0, 0, 255);

}  // namespace

class KabuPopupsTest : public KabuTest {
protected:
    // Floor 2 open, no episode due unless a test asks.
    void SetUp() override {
        KabuTest::SetUp();
        // Level 6 is the level the gate names for floor 2, so enterFloor(2) gets past it in the
        // tests that play there.
        Util::setLevel(6);
        setKey("episode_count", 1);
    }
    // The gate's message after tapping a closed floor.
    Label* gateMessage(int floor) {
        // The helper opens the table itself, so a caller sets the level and replaces any text
        // before calling it.
        openKabu();
        Node* menu = table()->getChildByTag(KabuScene::kTagFloorMenu + floor);
        EXPECT_NE(menu, nullptr);
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing menu is
        // recorded as a failure and null goes back; callers assert on the result.
        if (!menu) return nullptr;
        tapItemTagged(menu, KabuScene::kTagFloorButton);
        advance(1.2);
        return panel() ? dynamic_cast<Label*>(panel()->getChildByTag(LevelGate::kTagMessage)) : nullptr;
    }
    // Looked up on each call, since a pointer kept from one deal could be stale after the next
    // build.
    Node* face() const { return table()->getChildByTag(KabuScene::kTagPlayerFace); }
};

TEST_F(KabuPopupsTest, TheFloorGateNamesTheLevelAndItsRankInBlue) {
    struct Case {
        int level, floor;
        std::string message, rank;
    };
    // Each player stands one level short of the floor: level 5 is told of level 6, level 8 of
    // level 9.
    const std::vector<Case> cases = {
        {5, 2, "Opens at level 6 (りっぱな商人級)", "りっぱな商人級"},
        {8, 3, "Opens at level 9 (りっぱな大名級)", "りっぱな大名級"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Util::setLevel(c.level);
        Label* message = gateMessage(c.floor);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getString(), c.message);
        // The 18 characters before the rank take indexes 0 to 17, so the rank starts at 18. This
        // holds only while the level has one digit.
        const int first = 18;  // "Opens at level N (" in letters
        EXPECT_EQ(message->getTextColor(), Color4B(255, 0, 0, 255));
        EXPECT_NE(message->getLetter(first - 1)->getColor(), kBlue);
        EXPECT_EQ(message->getLetter(first)->getColor(), kBlue);
        // Counted in characters, not bytes: a rank of 7 characters starting at 18 ends at 24, and
        // letter 25 is the closing bracket, which must not be blue.
        const int last = first + static_cast<int>(Util::strlen_utf8(c.rank.c_str())) - 1;
        EXPECT_EQ(message->getLetter(last)->getColor(), kBlue);
        EXPECT_NE(message->getLetter(last + 1)->getColor(), kBlue);
        // OK closes it; the floor choice stays.
        tap(findByClass<MenuItem>(panel()));
        advance(0.6);
        EXPECT_EQ(popup(), nullptr);
        EXPECT_NE(table()->getChildByTag(KabuScene::kTagFloorMenu + c.floor), nullptr);
        // Still 0 because tapping a closed floor entered nothing.
        EXPECT_EQ(kabu()->floor(), 0);
    }
}

// The gate's text comes with the assets: placeholders it should not hold stand as written.
TEST_F(KabuPopupsTest, AHostileGateTextIsShownAsWritten) {
    auto* files = FileUtils::getInstance();
    std::string table = files->getStringFromFile(std::string(VELMI_FIXTURE_ASSETS) + "/text/kabu.csv");
    // The leading newline ties the match to the start of a row, so a 24 inside another row's text
    // is not taken.
    const size_t at = table.find("\n24,");
    ASSERT_NE(at, std::string::npos);
    // The search for the row's end starts one past the newline that was matched; that next newline
    // is left in place, so the following row stays intact.
    table.replace(at, table.find('\n', at + 1) - at, "\n24,%n%x level %d%s%s %d%%");
    files->createDirectory(writablePath() + "assets/text");
    ASSERT_TRUE(files->writeStringToFile(table, writablePath() + "assets/text/kabu.csv"));
    // File lookups are cached, so without this the gate could still read the text found earlier
    // instead of the one just written.
    files->purgeCachedEntries();
    Util::setLevel(5);
    Label* message = gateMessage(2);
    ASSERT_NE(message, nullptr);
    // Only the first number and the first string are filled in, with 6 and its rank. The second %s
    // and %d have no value and stay as written, as do %n and %x, while %% becomes a single percent
    // sign.
    EXPECT_EQ(message->getString(), "%n%x level 6" + Util::getLifeLevelName(6) + "%s %d%");
}

TEST_F(KabuPopupsTest, TheHelpPagesTurnInsideOnePanel) {
    openKabu();
    enterFloor(2);
    table()->removeChildByTag(KabuScene::kTagPopup);  // the bet popup out of the way
    Node* button = table()->getChildByTag(KabuScene::kTagHelpButton);
    ASSERT_NE(button, nullptr);
    tap(button->getChildren().front());
    advance(0.6);
    auto* help = dynamic_cast<HelpPages*>(table()->getChildByTag(KabuScene::kTagHelpLayer));
    ASSERT_NE(help, nullptr);
    // Kept from the first page so that every later page can be shown to reuse the same panel
    // instead of building a new one.
    Node* board = help->panel();
    EXPECT_EQ(board->getTag(), KabuScene::kTagHelpPanel);
    // Indexed by page - 1. The second entry is never compared, because page 2 is checked by its
    // two captions and pictures instead.
    const std::vector<std::string> bodies = {
        "Pick one of two lines of cards and beat the dealer.", "", "A hand counts its last digit; nine is best.",
        "Special hands win at once.", "A win can be doubled up on high or low."};
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(help->page(), page);
        EXPECT_EQ(help->panel(), board);
        EXPECT_EQ(labelText(board, HelpPages::kTagTitle), "How to play");
        Node* turns = board->getChildByTag(HelpPages::kTagTurns);
        ASSERT_NE(turns, nullptr);
        EXPECT_EQ(turns->getChildByTag(HelpPages::kTagBack)->isVisible(), page > 1);
        EXPECT_EQ(turns->getChildByTag(HelpPages::kTagNext)->isVisible(), page < 5);
        if (page == 2) {
            EXPECT_NE(findLabel("Hit: take one more card", board), nullptr);
            EXPECT_NE(findLabel("Stand: keep your cards", board), nullptr);
            std::vector<std::string> pictures;
            // The button pictures carry no tag here and are picked out by their 0.7 scale; the
            // order of the children puts the hit button's picture before the stand button's.
            for (Node* child : board->getChildren())
                if (child->getScale() == 0.7f) pictures.push_back(frameOf(child));
            EXPECT_EQ(pictures, (std::vector<std::string>{"kabu_button2.png", "kabu_button1.png"}));
        } else {
            EXPECT_EQ(labelText(board, HelpPages::kTagBody), bodies[static_cast<size_t>(page - 1)]);
        }
        if (page < 5) {
            tapItemTagged(turns, HelpPages::kTagNext);
            step();
            step();
        }
    }
    tapItemTagged(board, HelpPages::kTagClose);
    advance(0.6);
    EXPECT_EQ(table()->getChildByTag(KabuScene::kTagHelpLayer), nullptr);
}

// On an ordinary visit the player's face shows the deal's result; the next build starts over.
TEST_F(KabuPopupsTest, ThePlayersFaceAfterOrdinaryDeals) {
    winDeal(2);
    EXPECT_EQ(frameOf(face()), "wipe_oyaji2.png");
    tapItemTagged(panel(), KabuScene::kTagTake);
    advance(1.2);
    sameStake();
    // Checked before openingDeal(), so it is the new build that puts the first picture back, not
    // the next result.
    EXPECT_EQ(frameOf(face()), "wipe_oyaji1.png");
    openingDeal();
    loseToDealerShippin();
    ASSERT_TRUE(panelSays("You lost"));
    EXPECT_EQ(frameOf(face()), "wipe_oyaji3.png");
}
