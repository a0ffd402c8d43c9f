// The help pages popup: the title and a body per page, back and next hidden at the ends, the
// pages turning in the same popup, the close, and missing pictures.
#include "BoardPartsTest.h"
#include "shell/parts/HelpPages.h"

using namespace engine;

namespace {

// Opens the popup over a plain screen and reads its buttons and texts through small helpers that
// also cope with parts that are not there yet.
class HelpPagesTest : public BoardPartsTest {
protected:
    // Tags handed to the popup when it is created and opened, so the tests can find it on the
    // screen and its panel inside it.
    static constexpr int kTagModal = 23;
    static constexpr int kTagPanel = 24;

    void SetUp() override {
        BoardPartsTest::SetUp();
        // Sound effects are on because the tests count the tap sound to tell how many taps were
        // accepted.
        Util::setSE(true);
    }

    HelpPages* openHelp(Node* screen, std::vector<HelpPages::Page> pages) {
        HelpPages* help = HelpPages::create("How to play", std::move(pages), kTagPanel);
        // An ASSERT cannot be used in a function that returns a value, so this only records the
        // failure.
        EXPECT_NE(help, nullptr);
        help->open(screen, 24, kTagModal);
        return help;
    }

    // Returns null while the row of turn buttons does not exist, as well as when the button is
    // missing from it.
    static Node* turnButton(HelpPages* help, int tag) {
        Node* row = help->panel()->getChildByTag(HelpPages::kTagTurns);
        return row ? row->getChildByTag(tag) : nullptr;
    }
    // A missing button counts as not shown, so a false result means hidden or absent.
    static bool shown(HelpPages* help, int tag) {
        Node* button = turnButton(help, tag);
        return button && button->isVisible();
    }
    std::string body(HelpPages* help) const { return labelText(help->panel(), HelpPages::kTagBody); }
};

TEST_F(HelpPagesTest, PagesTurnInTheSamePopupWithBackAndNextHiddenAtTheEnds) {
    Layer* screen = runPlainScreen();
    HelpPages* help = openHelp(screen, {{"Even or odd", {}}, {"Doubles pay more", {}}});
    EXPECT_EQ(body(help), "<none>");  // the first page comes once the panel is in
    // The slide-in has to finish first, as the page and its buttons come only then.
    advance(0.55);
    ASSERT_EQ(help->page(), 1);
    Node* panel = help->panel();
    EXPECT_EQ(screen->getChildByTag(kTagModal), help);
    EXPECT_EQ(help->getChildByTag(kTagPanel), panel);
    EXPECT_FLOAT_EQ(panel->getPositionY(), win().height / 2);
    EXPECT_EQ(labelText(panel, HelpPages::kTagTitle), "How to play");
    EXPECT_EQ(body(help), "Even or odd");
    EXPECT_FALSE(shown(help, HelpPages::kTagBack));
    EXPECT_TRUE(shown(help, HelpPages::kTagNext));
    // Title 10 points under the top, the body 10 under the title, the close on the top right.
    auto* title = static_cast<Label*>(panel->getChildByTag(HelpPages::kTagTitle));
    const Size ps = help->panelSize();
    // Middle plus half the height is the title's top edge. Comparing edges keeps the check
    // independent of the font size.
    EXPECT_FLOAT_EQ(title->getPositionY() + title->getContentSize().height / 2, ps.height - 10);
    auto* text = static_cast<Label*>(panel->getChildByTag(HelpPages::kTagBody));
    EXPECT_FLOAT_EQ(text->getPositionY() + text->getContentSize().height / 2,
                    title->getPositionY() - title->getContentSize().height / 2 - 10);
    Node* close = panel->getChildByTag(HelpPages::kTagCloseRow);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getPosition(), Vec2(ps.width, ps.height));

    tap(turnButton(help, HelpPages::kTagNext));
    step();
    EXPECT_EQ(help->page(), 2);
    EXPECT_EQ(body(help), "Doubles pay more");
    EXPECT_TRUE(shown(help, HelpPages::kTagBack));
    EXPECT_FALSE(shown(help, HelpPages::kTagNext));
    tap(turnButton(help, HelpPages::kTagBack));
    step();
    EXPECT_EQ(help->page(), 1);
    EXPECT_EQ(body(help), "Even or odd");
    // The panel is the same object after turning forward and back, so only its content was
    // exchanged.
    EXPECT_EQ(help->panel(), panel);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 2u);

    // The close acts once and takes the whole popup away.
    help->retain();
    tapItemTagged(panel, HelpPages::kTagClose);
    tapItemTagged(panel, HelpPages::kTagClose);
    // Two page turns and one close make three sounds; the second tap on the close adds none.
    EXPECT_EQ(effectsPlayed("infl.mp3"), 3u);
    advance(0.55);
    EXPECT_FALSE(inTree(help));
    help->release();
}

// A page can bring a function that builds its body in place of a text. The test also covers a
// middle page and a page number past the end.
TEST_F(HelpPagesTest, AGamesOwnBodyIsBuiltBelowTheTitleAndMiddlePagesShowBothButtons) {
    Layer* screen = runPlainScreen();
    float builtAt = -1;
    // Records the height it is given and adds one tagged node, so both the call and the later
    // clean-up can be seen.
    auto pictures = [&builtAt](Node* panel, float top) {
        builtAt = top;
        panel->addChild(Node::create(), 1, 77);
    };
    HelpPages* help = openHelp(screen, {{"1", {}}, {"", pictures}, {"3", {}}, {"4", {}}, {"5", {}}});
    advance(0.55);
    // Pages count from 1, so this is the one with the function.
    help->showPage(2);
    EXPECT_NE(help->panel()->getChildByTag(77), nullptr);
    EXPECT_EQ(body(help), "<none>");
    auto* title = help->panel()->getChildByTag(HelpPages::kTagTitle);
    // The function is given the y where a text body's top edge would be: 10 points below the
    // title's bottom edge.
    EXPECT_FLOAT_EQ(builtAt, title->getPositionY() - title->getContentSize().height / 2 - 10);
    EXPECT_TRUE(shown(help, HelpPages::kTagBack));
    EXPECT_TRUE(shown(help, HelpPages::kTagNext));
    help->showPage(5);
    EXPECT_EQ(help->panel()->getChildByTag(77), nullptr);  // only the page's own children
    EXPECT_FALSE(shown(help, HelpPages::kTagNext));
    // There are only five pages. A number past the last one is ignored and page 5 stays.
    help->showPage(6);
    EXPECT_EQ(help->page(), 5);
}

TEST_F(HelpPagesTest, MissingButtonPicturesStillTurnAndClose) {
    // The pictures are removed before the popup is created, so its buttons have to be made without
    // them.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("boardparts.plist");
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("layers.plist");
    Layer* screen = runPlainScreen();
    HelpPages* help = openHelp(screen, {{"one", {}}, {"two", {}}});
    advance(0.55);
    EXPECT_TRUE(hasLog("popup button picture missing => button_next.png"));
    // The button still exists and takes taps although its picture was not found; only the log
    // tells of the loss.
    tap(turnButton(help, HelpPages::kTagNext));
    step();
    EXPECT_EQ(body(help), "two");
    tapItemTagged(help->panel(), HelpPages::kTagClose);
    advance(0.55);
    EXPECT_EQ(screen->getChildByTag(kTagModal), nullptr);
}

}  // namespace
