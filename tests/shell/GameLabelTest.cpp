// The game-font label: the font, a colour, the white outline, names written downwards, and a
// system-font stand-in (with a log line) when the font file is missing.
#include <algorithm>
#include <vector>

#include "EngineTest.h"
#include "data/Util.h"
#include "engine/node/Layer.h"
#include "engine/node/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

namespace {

class GameLabelTest : public ScreenTest {};

TEST_F(GameLabelTest, UsesTheGameFontInItsColourWithTheUsualWhiteOutline) {
    Layer* screen = runPlainScreen();
    Label* plain = GameLabel::create("abc", 16, Color4B(255, 0, 0, 255));
    Label* outlined = GameLabel::outlined("abc", 16, Color4B::BLACK);
    screen->addChild(plain);
    screen->addChild(outlined);

    EXPECT_EQ(plain->getLabelType(), Label::LabelType::TTF);
    EXPECT_EQ(plain->getTTFConfig().fontFilePath, "fonts/RuzeroVarad.ttf");
    EXPECT_FLOAT_EQ(plain->getRenderingFontSize(), 16);
    EXPECT_EQ(plain->getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(plain->getOutlineSize(), 0);
    EXPECT_EQ(outlined->getOutlineSize(), 2);
    EXPECT_EQ(outlined->getOutlineColor(), Color4B::WHITE);
    // The outline widens the label by twice its width on each side.
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 4);

    // Eight letters at size 16 do not fit into 32 points and break into two lines. The label then
    // reports the given limit as its width.
    Label* wrapped = GameLabel::wrapped("abcdefgh", 16, Color4B::BLACK, TextHAlignment::CENTER, 32);
    screen->addChild(wrapped);
    EXPECT_EQ(wrapped->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 32);
}

// A line break goes between characters, not after the last one, so an empty name stays empty and
// "a" stays "a". The long vowel mark turns into "|", since the horizontal stroke would look wrong
// in a column.
TEST_F(GameLabelTest, WritesANameDownwardsWithTheLongVowelMarkAsABar) {
    struct Case {
        const char* name;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"ボーイ", "ボ\n|\nイ"},
        {"ーー", "|\n|"},
        {"山田a", "山\n田\na"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameLabel::verticalText(c.name), c.shown) << c.name;

    Layer* screen = runPlainScreen();
    Label* name = GameLabel::vertical("ボーイ", 22, Color4B::BLACK);
    screen->addChild(name);
    EXPECT_EQ(name->getString(), "ボ\n|\nイ");
    EXPECT_EQ(name->getStringNumLines(), 3);
    EXPECT_EQ(name->getHorizontalAlignment(), TextHAlignment::CENTER);
    // Three characters make three lines of 22 points each, 66 in all.
    EXPECT_FLOAT_EQ(name->getContentSize().height, 3 * 22);
}

TEST_F(GameLabelTest, AMissingFontLeavesASystemFontLabelAndOneLogLine) {
    Layer* screen = runPlainScreen();
    // Pointing the search path at the writable folder alone hides the font file. This comes before
    // the label is made, because the font is looked up at that moment.
    FileUtils::getInstance()->setSearchPaths({writablePath()});
    clearLogs();
    Label* label = GameLabel::outlined("Sorry", 14, Color4B(0, 0, 255, 255));
    ASSERT_NE(label, nullptr);
    screen->addChild(label);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::SYSTEM_FONT);
    EXPECT_EQ(label->getString(), "Sorry");
    EXPECT_FLOAT_EQ(label->getRenderingFontSize(), 14);
    EXPECT_EQ(label->getTextColor(), Color4B(0, 0, 255, 255));
    EXPECT_EQ(label->getOutlineSize(), 2);
    EXPECT_EQ(countLog("font missing => fonts/RuzeroVarad.ttf"), 1u);
}

}  // namespace

// Only the letters inside the last pair turn; the brackets and a text without a pair keep the
// label's colour.
TEST_F(GameLabelTest, MarksTheLettersOfTheLastBracketedPart) {
    // Marked positions count characters from 0, brackets included. In "a[bc]d[ef]g" the last "["
    // is at 6 and its "]" at 9, which leaves 7 and 8. "a]b[c" has both signs in the wrong order
    // and so holds no pair.
    struct Case {
        const char* text;
        std::vector<int> marked;
    };
    for (const Case& c : {Case{"a[bc]d[ef]g", {7, 8}}, Case{"ab[cd", {}}, Case{"ab]cd", {}}, Case{"a]b[c", {}},
                          Case{"レベル[大名]です", {4, 5}}}) {
        SCOPED_TRACE(c.text);
        engine::Label* label = GameLabel::create(c.text, 16, engine::Color4B(255, 0, 0, 255));
        GameLabel::markLastBracketed(label, engine::Color3B::BLUE);
        // Letters are fetched by character index, so the loop needs the UTF-8 length. The byte
        // length would run past the end for the Japanese text, whose letters take three bytes
        // each.
        const int count = Util::strlen_utf8(c.text);
        for (int i = 0; i < count; ++i) {
            const bool blue = label->getLetter(i)->getColor() == engine::Color3B::BLUE;
            EXPECT_EQ(blue, std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end()) << i;
        }
    }
}
