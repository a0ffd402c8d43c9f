// The music rule, the button pulse, sprite sheets, sprite pictures and label colours.
#include "SaveTest.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/Scene.h"
#include "engine/node/Sprite.h"
#include "engine/node/SpriteFrame.h"
#include "engine/node/Texture.h"

namespace {

// The header of a PNG of the given size: all the engine reads of a picture.
std::string pngHeader(int w, int h) {
    // The length is given explicitly, as it is for the next piece, where the literal starts with a
    // zero byte that would otherwise end the string at once.
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    // Width then height, each as four bytes with the highest first: 64 becomes 00 00 00 40.
    for (int v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    s += std::string(17, '\0');
    return s;
}

}  // namespace

// Works on engine singletons that outlive a test, so SetUp() and TearDown() bring the scale
// factor, the audio call list and the frame cache to a known state.
class SavePresentationTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // Pictures at their pixel size.
        engine::Director::getInstance()->setContentScaleFactor(1);
        // music() reports whatever the call list holds, so it starts empty.
        engine::AudioEngine::getInstance()->clearCalls();
    }
    void TearDown() override {
        // Frames left in the cache would still be found by name in a later test.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        SaveTest::TearDown();
    }
    // Reduces the audio calls to starts and stops, in order. A stop carries no file name, so it
    // appears as "stopMusic " with a trailing space.
    std::vector<std::string> music() {
        std::vector<std::string> out;
        for (const auto& c : engine::AudioEngine::getInstance()->calls())
            if (c.op == "playMusic" || c.op == "stopMusic") out.push_back(c.op + " " + c.file);
        return out;
    }
    // A sheet of one frame w x h; with a source size the frame is trimmed from that untrimmed size.
    void putSheet(const std::string& name, const std::string& frame, int w, int h, const std::string& sourceSize = "") {
        // Without a source size the entry is left out and the frame counts as untrimmed.
        const std::string source =
            sourceSize.empty() ? "" : "<key>sourceSize</key><string>{" + sourceSize + "}</string>";
        putFile(name + ".png", pngHeader(64, 64));
        putFile(name + ".plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
                "<key>" + frame + "</key><dict><key>frame</key><string>{{0,0},{" + std::to_string(w) + "," +
                std::to_string(h) + "}}</string>" + source + "</dict></dict><key>metadata</key><dict><key>textureFileName</key>"
                "<string>" + name + ".png</string></dict></dict></plist>");
    }
};

TEST_F(SavePresentationTest, MusicRule) {
    putFile("home.mp3", "x");
    putFile("zolvat.mp3", "x");
    // A change of music stops the old piece before starting the new one, even when nothing was
    // playing.
    Util::setBackgroundMusic("home.mp3");
    Util::setBackgroundMusic("home.mp3");  // already current: nothing audible
    EXPECT_EQ(music(), (std::vector<std::string>{"stopMusic ", "playMusic home.mp3"}));
    EXPECT_EQ(Util::getCurrentBGM(), "home.mp3");

    // Emptied between the steps so that each comparison covers one change.
    engine::AudioEngine::getInstance()->clearCalls();
    Util::setBackgroundMusic("");  // stops
    EXPECT_EQ(music(), (std::vector<std::string>{"stopMusic "}));

    engine::AudioEngine::getInstance()->clearCalls();
    Util::setBGM(false);
    Util::setBackgroundMusic("zolvat.mp3");  // music off: the name is still stored
    EXPECT_EQ(music(), (std::vector<std::string>{"stopMusic "}));
    // Drops the settings in memory, so the name below is read from the file.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(Util::getCurrentBGM(), "zolvat.mp3");
    EXPECT_TRUE(engine::AudioEngine::getInstance()->callsOf("playMusic").empty());
}

TEST_F(SavePresentationTest, ButtonPulse) {
    auto* scene = engine::Scene::create();
    auto* button = engine::Sprite::create();
    scene->addChild(button);
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->step(0);
    button->runAction(Util::buttonScaleAction());
    // Scale after each step of 0.05 s: up to 1.03 in the first 0.1 s, down to 0.97 in the next 0.1
    // s, then back to 1. The values in between lie on straight lines, for example 0.985 halfway
    // back.
    const float expected[] = {1.015f, 1.03f, 1.0f, 0.97f, 0.985f, 1.0f};
    for (float scale : expected) {
        engine::Director::getInstance()->step(0.05f);
        EXPECT_NEAR(button->getScale(), scale, 1e-4);
    }
    // One step past the end shows that the button rests at exactly 1 and that the action has been
    // removed.
    engine::Director::getInstance()->step(0.05f);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
}

TEST_F(SavePresentationTest, SpriteSheetsAndPictures) {
    putSheet("parts9", "btn_a.png", 20, 10);
    // The frame is 30 x 12, cut from a picture of 36 x 20, so the two sizes can be told apart in
    // the checks below.
    putSheet("parts8", "btn_b.png", 30, 12, "36,20");  // trimmed
    putFile("big.png", pngHeader(40, 50));
    Util::loadSpriteFrame({"parts9.plist", "parts8.plist"});
    auto* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_NE(frames->getSpriteFrameByName("btn_a.png"), nullptr);
    ASSERT_NE(frames->getSpriteFrameByName("btn_b.png"), nullptr);

    // The sprite has no parent, so this pointer is what keeps it alive through the test.
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::createWithSpriteFrameName("btn_a.png"));
    Util::replaceSpriteImage(sprite.get(), "big.png");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(40, 50));
    Util::replaceSpriteImage(sprite.get(), "missing.png");  // unchanged
    EXPECT_EQ(sprite->getContentSize(), engine::Size(40, 50));
    // The frame's rectangle and its size, not the untrimmed size.
    Util::replaceSpriteImageFromCache(sprite.get(), "btn_b.png");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(30, 12));
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(30, 12));
    // The image name follows the frame, and the failed replacement below must leave it as it is.
    EXPECT_EQ(sprite->getImageName(), "btn_b.png");
    Util::replaceSpriteImageFromCache(sprite.get(), "nope.png");
    EXPECT_EQ(sprite->getImageName(), "btn_b.png");

    // Only the frames of the named sheet go: btn_b.png from parts8 can still be found. The texture
    // cache, however, is emptied completely, including the texture that btn_b.png uses.
    Util::unloadSpriteFrame({"parts9.plist"});
    EXPECT_EQ(frames->getSpriteFrameByName("btn_a.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("btn_b.png"), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getTextureCache()->size(), 0u);
    EXPECT_NE(sprite->getTexture(), nullptr);  // still held by the sprite
}

TEST_F(SavePresentationTest, LabelColourOfTheFirstOccurrence) {
    // The label needs a font file under this path.
    putFile("fonts/RuzeroVarad.ttf", "font");
    const engine::Color3B red(255, 0, 0);
    // Positions count characters, not bytes. In the first case four characters of three bytes each
    // come before the part, so it starts at 4 and its seven characters end at 10. In the second
    // only the first of two matches is coloured. In the last the line break takes position 1, so
    // "bc" is at 2 and 3.
    const struct {
        const char* text;
        const char* part;
        std::vector<int> coloured;
    } cases[] = {
        {"レベルはふつうの町人級です", "ふつうの町人級", {4, 5, 6, 7, 8, 9, 10}},
        {"1,000円と1,000円", "1,000", {0, 1, 2, 3, 4}},
        {"abc", "x", {}},
        {"a\nbc", "bc", {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::RefPtr<engine::Label> label(engine::Label::createWithTTF(c.text, "fonts/RuzeroVarad.ttf", 12));
        ASSERT_TRUE(label);
        Util::changeLabelColor(label.get(), c.part, red);
        const int n = Util::strlen_utf8(c.text);
        // Goes through the whole text, so a letter coloured by mistake fails just like one left
        // out.
        for (int i = 0; i < n; ++i) {
            engine::Sprite* letter = label->getLetter(i);
            ASSERT_NE(letter, nullptr);
            const bool want = std::find(c.coloured.begin(), c.coloured.end(), i) != c.coloured.end();
            EXPECT_EQ(letter->getColor() == red, want) << i;
        }
    }
}
