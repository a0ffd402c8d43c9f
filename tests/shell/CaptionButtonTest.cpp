// The caption bar button: the bar picture, its caption centred (outlined on request), the pressed
// picture tinted; a missing bar leaves the caption as the button.
#include "GamePartsTest.h"
#include "shell/parts/CaptionButton.h"

using namespace engine;

namespace {

class CaptionButtonTest : public GamePartsTest {
protected:
    // Puts the button in a menu at the middle of the window, so that tap can reach it.
    Menu* place(MenuItem* item) {
        Menu* menu = Menu::create(item);
        menu->setPosition(Vec2(win().width / 2, win().height / 2));
        screen_->addChild(menu, 5);
        return menu;
    }

    // Picks the caption by type, as the first Label child; the bar's pictures fail the cast.
    // Returns null if there is none.
    static Label* captionOf(Node* button) {
        for (Node* child : button->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) return label;
        return nullptr;
    }
};

TEST_F(CaptionButtonTest, TheCaptionSitsCentredOnTheBarAndTheBarTapsOnce) {
    openTable();
    struct Case {
        const char* name;
        CaptionButton::Caption caption;
        // Expected outline width: 0 for a plain caption, 2 when the caption asks for an outline.
        int outline;
    };
    const Case cases[] = {
        {"blue choice", {"Same stake", 14, Color4B(0, 0, 255, 255), false}, 0},
        {"outlined stake", {"1,000", 14, Color4B::BLACK, true}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int taps = 0;
        MenuItemSprite* bar = CaptionButton::create("kounyuubar.png", c.caption, [&taps](Ref*) { ++taps; });
        ASSERT_NE(bar, nullptr);
        place(bar);
        EXPECT_EQ(frameOf(bar->getNormalImage()), "kounyuubar.png");
        // The pressed look is a darker tint on the selected picture only; the normal one stays
        // untinted white.
        EXPECT_EQ(bar->getSelectedImage()->getColor(), Color3B(100, 100, 100));
        EXPECT_EQ(bar->getNormalImage()->getColor(), Color3B::WHITE);
        Label* label = captionOf(bar);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.caption.text);
        EXPECT_EQ(label->getTextColor(), c.caption.color);
        EXPECT_EQ(label->getOutlineSize(), c.outline);
        if (c.outline) {
            EXPECT_EQ(label->getOutlineColor(), Color4B::WHITE);
        }
        EXPECT_FLOAT_EQ(label->getPositionX(), 100);  // the bar is 200 x 35 points
        EXPECT_FLOAT_EQ(label->getPositionY(), 17.5f);
        tap(bar);
        EXPECT_EQ(taps, 1);
        // The callback refers to this pass's tap counter, so the button leaves the screen before
        // the counter goes out of scope.
        bar->getParent()->removeFromParent();
    }
}

TEST_F(CaptionButtonTest, AMissingBarLeavesATappableCaption) {
    openTable();
    int taps = 0;
    MenuItemSprite* bar =
        CaptionButton::create("no_such_bar.png", {"Quit", 14, Color4B::BLACK, false}, [&taps](Ref*) { ++taps; });
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(hasLog("caption button picture missing => no_such_bar.png"));
    Label* label = captionOf(bar);
    ASSERT_NE(label, nullptr);
    // With no bar picture the button takes the caption's size; at zero width there would be
    // nothing to tap.
    EXPECT_EQ(bar->getContentSize(), label->getContentSize());
    EXPECT_GT(bar->getContentSize().width, 0);
    place(bar);
    tap(bar);
    EXPECT_EQ(taps, 1);
    // A null button is accepted and simply gets no caption.
    EXPECT_EQ(CaptionButton::addCaption(nullptr, {"x"}), nullptr);
}

}  // namespace
