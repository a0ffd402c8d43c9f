// The entry popup: OK checks at every press and keeps the popup with the refusal shown, an
// accepted entry is taken once and fades out, cancel may be held back, and a missing box picture
// still leaves a way out.
#include "EngineTest.h"
#include "data/Util.h"
#include "engine/node/Label.h"
#include "engine/node/Layer.h"
#include "engine/node/SpriteFrame.h"
#include "shell/Popup.h"
#include "shell/parts/EntryPopup.h"

using namespace engine;

namespace {

// Every lookup starts from this tag, and a null child under it on the screen is how the tests tell
// that the popup has gone.
constexpr int kTagEntry = 40;

class EntryPopupTest : public ScreenTest {
protected:
    // The base set-up runs first, and both frame sheets load before any popup is built. A failed
    // load is fatal here, so the test body does not run.
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("room.plist"));
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("work.plist"));
        screen_ = runPlainScreen();
    }
    // A ticket count: a whole number from 1 to 100.
    EntryPopup::Options ticketEntry() {
        EntryPopup::Options o;
        o.heading = "How many tickets?";
        o.suffix = "tickets";
        o.box.size = Size(100, 30);
        o.box.fontSize = 15;
        o.box.maxLength = 3;
        o.box.mode = EditBox::InputMode::NUMERIC;
        o.box.text = "1";
        // Returns the refusal to show; an empty string means the entry is accepted.
        o.check = [](const std::string& typed) -> std::string {
            const std::string n = Util::trim(typed);
            // Only digits pass, so "-5" or "1 2" is refused here and atoi never meets a sign or an
            // inner space.
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return "a number, please";
            const int count = std::atoi(n.c_str());
            // After the digit test only zeros can get here, such as "0" or "000".
            if (count <= 0) return "a number, please";
            if (count > 100) return "100 at most";
            return "";
        };
        // Keeps the text exactly as handed over, one element per call, so a test can check both
        // the value and that it came once.
        o.onAccept = [this](const std::string& typed) { accepted_.push_back(typed); };
        return o;
    }
    // Starts the slide and runs the clock 0.6 s on, so the tests' first taps come after that wait.
    Popup* open(const EntryPopup::Options& options) {
        Popup* popup = EntryPopup::open(screen_, options, 10, kTagEntry);
        EXPECT_NE(popup, nullptr);
        popup->slideIn();
        advance(0.6);
        return popup;
    }
    Node* panelChild(int tag) const {
        return findByTagPath({kTagEntry, Popup::kTagPanel, tag}, screen_);
    }
    Node* button(int tag) const { return findByTagPath({kTagEntry, Popup::kTagPanel, EntryPopup::kTagButtons, tag}, screen_); }
    // Null when the panel has no such child or it is not an EditBox; the missing picture test
    // relies on this.
    EditBox* box() const { return dynamic_cast<EditBox*>(panelChild(EntryPopup::kTagBox)); }
    std::string errorLine() const { return labelText(findByTagPath({kTagEntry, Popup::kTagPanel}, screen_), EntryPopup::kTagError); }

    Layer* screen_ = nullptr;
    std::vector<std::string> accepted_;
};

TEST_F(EntryPopupTest, OkChecksAtEveryPressThenTakesTheEntryOnceAndFadesOut) {
    open(ticketEntry());
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(std::string(box()->getText()), "1");
    EXPECT_EQ(box()->getInputMode(), EditBox::InputMode::NUMERIC);
    EXPECT_EQ(box()->getMaxLength(), 3);
    EXPECT_EQ(box()->getContentSize(), Size(100, 30));
    EXPECT_TRUE(box()->isEditing());  // the keyboard is open at once
    EXPECT_EQ(labelText(findByTagPath({kTagEntry, Popup::kTagPanel}, screen_), EntryPopup::kTagHeading),
              "How many tickets?");
    EXPECT_EQ(labelText(findByTagPath({kTagEntry, Popup::kTagPanel}, screen_), EntryPopup::kTagSuffix), "tickets");
    EXPECT_EQ(errorLine(), "");

    // Counted after opening, so the difference below belongs to the two refused presses alone.
    const size_t sounds = effectsPlayed("infl.mp3");
    box()->setText("0");
    tap(button(EntryPopup::kTagOk));
    EXPECT_EQ(errorLine(), "a number, please");
    box()->setText("250");
    tap(button(EntryPopup::kTagOk));
    EXPECT_EQ(errorLine(), "100 at most");
    EXPECT_TRUE(accepted_.empty());
    EXPECT_EQ(effectsPlayed("infl.mp3"), sounds + 2);

    // atoi reads "050" as decimal 50, which is within 1 to 100, yet the callback gets the text
    // with its leading zero.
    box()->setText("050");
    tap(button(EntryPopup::kTagOk));
    EXPECT_EQ(errorLine(), "");
    // The popup is still on the screen while it fades, so these presses reach it; neither may
    // deliver the entry again.
    tap(button(EntryPopup::kTagOk));
    tap(button(EntryPopup::kTagCancel));
    ASSERT_EQ(accepted_, std::vector<std::string>{"050"});
    // Still there at 0.25 s, gone by 0.55 s.
    advance(0.25);
    EXPECT_NE(screen_->getChildByTag(kTagEntry), nullptr);
    advance(0.3);
    EXPECT_EQ(screen_->getChildByTag(kTagEntry), nullptr);
}

TEST_F(EntryPopupTest, CancelClosesUnlessHeldBack) {
    EntryPopup::Options options = ticketEntry();
    bool allow = false;
    int asked = 0;
    // Captured by reference, so changing allow later changes the answer to the next press.
    options.onCancel = [&] {
        ++asked;
        return allow;
    };
    open(options);
    tap(button(EntryPopup::kTagCancel));
    // The same wait sees the popup gone after the allowed cancel below, so its presence here means
    // it was held back, not still closing.
    advance(0.6);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(screen_->getChildByTag(kTagEntry), nullptr);
    allow = true;
    tap(button(EntryPopup::kTagCancel));
    advance(0.6);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(screen_->getChildByTag(kTagEntry), nullptr);
    EXPECT_TRUE(accepted_.empty());
}

TEST_F(EntryPopupTest, WithoutTheBoxPictureOkDoesNothingAndCancelStillCloses) {
    // The frame goes before the popup is built, and the log is cleared so that the single line
    // counted comes from this opening.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("nyuryoku.png");
    clearLogs();
    open(ticketEntry());
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(countLog("frame missing => nyuryoku.png"), 1u);
    // The initial text "1" would pass the check, so an empty list shows that OK does not fall back
    // on it.
    tap(button(EntryPopup::kTagOk));
    EXPECT_TRUE(accepted_.empty());
    tap(button(EntryPopup::kTagCancel));
    advance(0.6);
    EXPECT_EQ(screen_->getChildByTag(kTagEntry), nullptr);
}

TEST(EntryPopupNameTest, TheNameCheckTrimsAndNamesEachRefusal) {
    const EntryPopup::Check check = EntryPopup::nameCheck("long", "empty", "forbidden");
    // Ten characters pass and eleven are refused; blanks alone trim to nothing and count as empty.
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"tester", ""},         {"  tester \t", ""}, {"", "empty"},          {" \n ", "empty"},
        {"abcdefghijk", "long"}, {"abcdefghij", ""}, {"a;b", "forbidden"},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.typed), c.refusal) << c.typed;
}

}  // namespace
