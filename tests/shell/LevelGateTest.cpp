// The level gate: locked buttons tinted with the lock on both pictures and still tappable; the
// "opens at level N" popup with the rank name, or the last bracketed span, in blue on red; one
// OK that slides it away.
#include "GamePartsTest.h"
#include "data/TextSpan.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/LevelGate.h"

using namespace engine;

namespace {

constexpr int kTagLock = 13;
constexpr int kTagGate = 9;
constexpr int kTagGatePanel = 8;

class LevelGateTest : public GamePartsTest {
protected:
    // The letters of the label in blue, as a string of 0 (other) and 1 (blue).
    static std::string blueLetters(Label* label) {
        std::string marks;
        for (int i = 0; i < label->getStringLength(); ++i) {
            Sprite* letter = label->getLetter(i);
            marks += letter && letter->getColor() == Color3B::BLUE ? '1' : '0';
        }
        return marks;
    }
};

TEST_F(LevelGateTest, FloorsAndShopsOpenAtTheirLevels) {
    EXPECT_EQ(LevelGate::floorLevel(1), 0);
    EXPECT_EQ(LevelGate::floorLevel(2), 6);
    EXPECT_EQ(LevelGate::floorLevel(3), 9);
    EXPECT_EQ(LevelGate::shopLevel(1), 3);
    EXPECT_EQ(LevelGate::shopLevel(2), 6);
    EXPECT_EQ(LevelGate::shopLevel(3), 9);
    EXPECT_EQ(LevelGate::shopLevel(4), 0);
    Util::setLevel(5);
    EXPECT_TRUE(LevelGate::isOpen(LevelGate::floorLevel(1)));
    EXPECT_FALSE(LevelGate::isOpen(6));
    Util::setLevel(6);
    EXPECT_TRUE(LevelGate::isOpen(6));
    EXPECT_FALSE(LevelGate::isOpen(9));
}

TEST_F(LevelGateTest, ALockedButtonIsTintedCarriesTheLockAndStillTaps) {
    openTable();
    int taps = 0;
    MenuItemSprite* floor = PopupParts::tintedButton("gate_floor.png", [&taps](Ref*) { ++taps; });
    ASSERT_NE(floor, nullptr);
    LevelGate::lock(floor, kTagLock);
    for (Node* image : {floor->getNormalImage(), floor->getSelectedImage()}) {
        EXPECT_EQ(image->getColor(), Color3B(100, 100, 100));
        Node* padlock = image->getChildByTag(kTagLock);
        ASSERT_NE(padlock, nullptr);
        EXPECT_EQ(frameOf(padlock), "lock.png");
        EXPECT_EQ(padlock->getPosition(), Vec2(50, 30));
    }
    Menu* menu = Menu::create(floor);
    menu->setPosition(Vec2(160, 300));
    screen_->addChild(menu, 2);
    tap(floor);
    EXPECT_EQ(taps, 1);

    // Without "lock.png" the stand-in keeps the tag, with one log line per picture.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("lock.png");
    MenuItemSprite* other = PopupParts::tintedButton("gate_floor.png", nullptr);
    LevelGate::lock(other, kTagLock);
    EXPECT_NE(other->getNormalImage()->getChildByTag(kTagLock), nullptr);
    EXPECT_EQ(countLog("picture missing => lock.png"), 2u);
}

TEST_F(LevelGateTest, TheGatePopupMarksTheRankOrTheBracketsInBlueAndClosesOnce) {
    Node* table = openTable();
    table->setContentSize(Size(win().width, 480));
    struct Case {
        const char* name;
        const char* format;
        int level;
        LevelGate::Mark mark;
        float messageShare;
    };
    const Case cases[] = {
        {"rank name", "Level %d (%s) opens this floor", 6, LevelGate::Mark::RankName, 0.75f},
        {"brackets", "At level %d [%s] the shop opens", 3, LevelGate::Mark::LastBracketed, 0.5f},
        {"no brackets", "Level %d: %s", 9, LevelGate::Mark::LastBracketed, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int closed = 0;
        LevelGate::Spec spec;
        spec.host = table;
        spec.z = 10000;
        spec.tag = kTagGate;
        spec.panelTag = kTagGatePanel;
        spec.format = c.format;
        spec.level = c.level;
        spec.mark = c.mark;
        spec.messageHeightShare = c.messageShare;
        spec.afterClose = [&closed] { ++closed; };
        Popup* popup = LevelGate::showClosed(spec);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(table->getChildByTag(kTagGate), popup);
        Node* panel = popup->getChildByTag(kTagGatePanel);
        ASSERT_EQ(panel, popup->panel());
        const Size ps = popup->panelSize();
        EXPECT_EQ(ps, Size(300, 150));  // "popup.png" one and a half times as wide

        const std::string rank = Util::getLifeLevelName(c.level);
        auto* label = dynamic_cast<Label*>(panel->getChildByTag(LevelGate::kTagMessage));
        ASSERT_NE(label, nullptr);
        const std::string text = Util::formatText(c.format, {c.level, rank});
        EXPECT_EQ(label->getString(), text);
        EXPECT_EQ(label->getTextColor(), Color4B(255, 0, 0, 255));
        EXPECT_FLOAT_EQ(label->getPositionY(), ps.height * c.messageShare);
        std::string expected(Util::getOneChara(text).size(), '0');
        if (c.mark == LevelGate::Mark::RankName) {
            const size_t at = Util::getOneChara(text.substr(0, text.find(rank))).size();
            expected.replace(at, Util::getOneChara(rank).size(), std::string(Util::getOneChara(rank).size(), '1'));
        } else {
            const TextSpan span = TextSpan::lastBracketed(text);
            for (int i = span.first; i <= span.last; ++i) expected[i] = '1';
        }
        EXPECT_EQ(blueLetters(label), expected);
        if (std::string(c.name) == "no brackets") {
            EXPECT_EQ(expected.find('1'), std::string::npos);
        }

        advance(0.5);
        EXPECT_FLOAT_EQ(panel->getPositionY(), 240);  // the host's middle
        Node* ok = findByTagPath({LevelGate::kTagMenu}, panel);
        ASSERT_NE(ok, nullptr);
        EXPECT_FLOAT_EQ(ok->getPositionY(), ps.height / 4);
        ASSERT_FALSE(ok->getChildren().empty());
        tap(ok->getChildren()[0]);
        tap(ok->getChildren()[0]);
        advance(0.55);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(table->getChildByTag(kTagGate), nullptr);
    }
    EXPECT_EQ(effectsPlayed("infl.mp3"), 3u);
    EXPECT_EQ(LevelGate::showClosed({}), nullptr);
}

}  // namespace
