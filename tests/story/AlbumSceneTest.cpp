// The story album: the lock of each button from the level counts and "all_clear", the locked
// popup with its blue span, replays that push the story player and pop back, the tutorial.
#include <algorithm>

#include "data/TextSpan.h"
#include "shell/MessageLayer.h"
#include "story/StoryTest.h"

using engine::Director;
using engine::Node;

class AlbumTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        Util::setUserDefaultInt("tutorial25", 1);
    }
    AlbumScene* openAlbum() {
        roomBelow();
        Director::getInstance()->pushScene(AlbumScene::createScene());
        step(0);
        return screenOf<AlbumScene>();
    }
    static Node* albumButton(AlbumScene* a, int n) {
        return child(child(child(a, AlbumScene::kTagPanel), AlbumScene::kTagMenu), n);
    }
    static std::string buttonPicture(AlbumScene* a, int n) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(albumButton(a, n));
        return item ? picture(item->getNormalImage()) : "<none>";
    }
    static Node* popupPanel(AlbumScene* a) { return child(child(a, AlbumScene::kTagPopup), AlbumScene::kTagPopupPanel); }
    static bool sheetLoaded() {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("button_story_level0.png") != nullptr;
    }
};

// Which buttons are unlocked by the level counts and "all_clear": a level-down story unlocks its
// own level's button, a level-up story into level n + 1 button n, the ending "all_clear".
TEST_F(AlbumTest, ButtonsUnlockByTheStoriesSeen) {
    struct Case {
        const char* name;
        std::vector<int> counted;  // levels with a level count of 1
        bool allClear;
        std::vector<int> unlocked;
    };
    const Case cases[] = {
        {"the first level-up story", {4}, false, {3}},
        {"a level-down story into level 1", {1}, false, {1}},
        {"into level 2 and level 10", {2, 10}, false, {2, 9}},
        {"the ending", {}, true, {10}},
        {"a count of level 3 unlocks nothing", {3}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execOn(writablePath() + "app.db", "DELETE FROM level_count");
        Util::setUserDefaultInt("all_clear", c.allClear ? 1 : 0);
        for (int level : c.counted) Util::setLevelCount(level, 1);
        AlbumScene* a = openAlbum();
        ASSERT_NE(a, nullptr);
        for (int n = 1; n <= 10; ++n) {
            const bool open = std::find(c.unlocked.begin(), c.unlocked.end(), n) != c.unlocked.end();
            EXPECT_EQ(AlbumScene::isUnlocked(n), open) << n;
            EXPECT_EQ(buttonPicture(a, n), "button_story_level" + std::to_string(open ? n : 0) + ".png") << n;
        }
        Director::getInstance()->popScene();
        step(0);
    }
}

// Locked buttons open the popup: texts 5, 2 and 4 (the first two filled with the level and its
// rank name), the bracketed letters blue; OK slides it away once.
TEST_F(AlbumTest, LockedButtonsShowTheirPopup) {
    struct Case {
        int n;
        std::string text;
    };
    const Case cases[] = {
        {1, "レベル1の[" + Util::getLifeLevelName(1) + "]に\nおちると 見られるよ"},
        {5, "レベル6の\n[" + Util::getLifeLevelName(6) + "]に なると 見られるよ"},
        {10, "さいごの ボスを たおすと 見られるよ"},
    };
    AlbumScene* a = openAlbum();
    ASSERT_NE(a, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        tap(albumButton(a, c.n));
        Node* panel = popupPanel(a);
        ASSERT_NE(panel, nullptr);
        auto* label = dynamic_cast<engine::Label*>(child(panel, AlbumScene::kTagPopupText));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        const TextSpan span = TextSpan::lastBracketed(c.text);
        const int letters = static_cast<int>(Util::getOneChara(c.text).size());
        for (int i = 0; i < letters; ++i) {
            engine::Sprite* letter = label->getLetter(i);
            ASSERT_NE(letter, nullptr) << i;
            const bool blue = span.contains(i);
            EXPECT_EQ(letter->getColor(), blue ? engine::Color3B::BLUE : engine::Color3B::WHITE) << i;
        }
        EXPECT_EQ(!span.empty(), c.n != 10);
        advance(0.5);
        EXPECT_FLOAT_EQ(panel->getPositionY(), 284);
        Node* okMenu = child(panel, AlbumScene::kTagPopupMenu);
        ASSERT_NE(okMenu, nullptr);
        Node* ok = okMenu->getChildren()[0];
        tap(ok);
        tap(ok);
        advance(0.85);
        EXPECT_EQ(child(a, AlbumScene::kTagPopup), nullptr);
    }
}

// The locked texts come with the asset update: a placeholder they should not hold, or one
// too many, stands as written (never read as a printf format).
TEST_F(AlbumTest, ABadPlaceholderInALockedTextStandsAsWritten) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = writablePath() + "assets/text/albumtext.csv";
    files->createDirectory(writablePath() + "assets/text");
    ASSERT_TRUE(files->writeStringToFile("no,text\n2,%n%x レベル%dの[%s]%s %d%%\n", path));
    files->purgeCachedEntries();
    ASSERT_EQ(files->fullPathForFilename("text/albumtext.csv"), path);
    AlbumScene* a = openAlbum();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->lockedMessage(5), "%n%x レベル6の[" + Util::getLifeLevelName(6) + "]%s %d%");
    tap(albumButton(a, 5));
    auto* label = dynamic_cast<engine::Label*>(child(popupPanel(a), AlbumScene::kTagPopupText));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), a->lockedMessage(5));
}

// A replay writes the hand-over and pushes the story player under a 1.0 s fade; the album gives
// its sheet back and is not rebuilt; skipping pops back and the album still works.
TEST_F(AlbumTest, AReplayPushesTheStoryAndComesBack) {
    Util::setLevelCount(4, 1);
    AlbumScene* a = openAlbum();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(sheetLoaded());
    tap(albumButton(a, 3));
    EXPECT_EQ(intKey("story_type"), 0);  // the story player took it at once
    step();
    auto* fade = fadeNow();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    StoryScene* story = waitFor<StoryScene>(1.2);
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getStoryType(), toInt(StoryScene::kTypeAlbum));
    EXPECT_EQ(story->getScenario(), 4);
    EXPECT_EQ(intKey("level", -1), 0);
    EXPECT_FALSE(sheetLoaded());
    tap(skipButton(story));
    step();
    EXPECT_EQ(screenOf<AlbumScene>(), a);
    EXPECT_FALSE(sheetLoaded());
    EXPECT_EQ(buttonPicture(a, 3), "button_story_level3.png");
    tap(albumButton(a, 7));
    EXPECT_NE(popupPanel(a), nullptr);
}

// A replay whose story has no rows pops back to the album after 1.0 s; its locked popup and its
// buttons work after that.
TEST_F(AlbumTest, AReplayWithoutRowsPopsBackToAWorkingAlbum) {
    Util::setLevelCount(7, 1);  // button 6 replays scenario 7, which has no rows
    AlbumScene* a = openAlbum();
    tap(albumButton(a, 6));
    EXPECT_TRUE(hasLog("story without rows => 7"));
    advance(2.2);
    EXPECT_EQ(screenOf<AlbumScene>(), a);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 2u);
    tap(albumButton(a, 1));
    EXPECT_NE(popupPanel(a), nullptr);
    advance(0.6);
    tap(child(popupPanel(a), AlbumScene::kTagPopupMenu)->getChildren()[0]);
    advance(0.9);
    EXPECT_EQ(child(a, AlbumScene::kTagPopup), nullptr);
    clearLogs();
    tap(albumButton(a, 6));
    EXPECT_TRUE(hasLog("story without rows => 7"));
}

// Tutorial step 25 shows 0.1 s after the album opens while its key is 0, and marks it at once;
// back pops to the screen below after its pulse.
TEST_F(AlbumTest, TutorialOnceAndBack) {
    Util::setUserDefaultInt("tutorial25", 0);
    AlbumScene* a = openAlbum();
    EXPECT_EQ(Util::getUserDefaultInt("tutorial25"), 1);
    EXPECT_EQ(child(a, AlbumScene::kTagTutorial), nullptr);
    advance(0.12);
    EXPECT_NE(dynamic_cast<MessageLayer*>(child(a, AlbumScene::kTagTutorial)), nullptr);
    Director::getInstance()->popScene();
    step(0);

    a = openAlbum();
    advance(0.2);
    EXPECT_EQ(child(a, AlbumScene::kTagTutorial), nullptr);
    tap(child(child(a, AlbumScene::kTagPanel), AlbumScene::kTagBackMenu)->getChildren()[0]);
    EXPECT_NE(screenOf<AlbumScene>(), nullptr);
    advance(0.35);
    EXPECT_EQ(screenOf<AlbumScene>(), nullptr);
    EXPECT_NE(room(), nullptr);
}
