// The event-history album: the completion over the master episodes, the level popups with their
// stamps, and its sheet loaded only while it is on stage.
#include "engine/node/SpriteFrame.h"
#include "story/EventsTest.h"
#include "story/EventHistoryScene.h"
#include "shell/Popup.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

// Drives the album from master data to screen: each test fills the episode tables with
// setEpisodes, marks answers with Util::setEventDone, and then opens the scene, so the data has to
// be in place first. The helpers find nodes by tag, from the screen to its frame panel and on to
// the popup's inner panel. The tests then check the percentage, the button layout, the popup's
// opening and closing, the stamp animation, and what remains after the scene is popped.
class EventHistorySceneTest : public EventsTest {
protected:
    // Works repeatedly within one test, because show() replaces a running scene. Take fresh node
    // pointers after each call.
    EventHistoryScene* openHistory() {
        show(EventHistoryScene::createScene());
        return screenOf<EventHistoryScene>();
    }
    static Node* panel(EventHistoryScene* s) { return child(s, ScreenFrame::kTagFrame); }
    static Node* popup(EventHistoryScene* s) {
        return child(child(panel(s), ScreenFrame::kTagPopup), Popup::kTagPanel);
    }
    // Several sibling menus carry the same kTagLevelMenu, so a single lookup by tag would not be
    // enough. The loop asks each of them for a child tagged with the level and returns null when
    // none has it.
    MenuItem* levelButton(EventHistoryScene* s, int level) {
        MenuItem* found = nullptr;
        for (Node* menu : panel(s)->getChildren())
            if (menu->getTag() == EventHistoryScene::kTagLevelMenu && menu->getChildByTag(level))
                found = static_cast<MenuItem*>(menu->getChildByTag(level));
        return found;
    }
};

TEST_F(EventHistorySceneTest, CompletionCountsOnlyTheMasterEpisodes) {
    struct Case {
        const char* name;
        std::vector<Episode> master;
        std::vector<std::pair<int, int>> answered;  // (level, episode)
        int percent;
    };
    const std::vector<Episode> three = {{1, 1, 0, 0, 0, {}, {}}, {1, 2, 0, 0, 0, {}, {}}, {4, 1, 0, 0, 0, {}, {}}};
    // Percentages are cut, not rounded: two of three is 66. Answers to (1, 9) and (2, 1) match no
    // master episode, so that case stays at 33, and an empty master set gives 0.
    const Case cases[] = {
        {"none answered", three, {}, 0},
        {"one of three", three, {{1, 2}}, 33},
        {"two of three", three, {{1, 2}, {4, 1}}, 66},
        {"all", three, {{1, 1}, {1, 2}, {4, 1}}, 100},
        {"a row outside the master data", three, {{1, 2}, {1, 9}, {2, 1}}, 33},
        {"no master episodes", {}, {{1, 1}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one player database. Without this, the three rows left by "all" would
        // turn the next case's 33 into 100.
        execOn(Util::getUserDbPath(), "DELETE FROM event_history;");
        setEpisodes(c.master);
        for (const auto& [level, no] : c.answered) Util::setEventDone(level, no);
        EXPECT_EQ(EventHistoryScene::completionPercent(), c.percent);
        EventHistoryScene* history = openHistory();
        EXPECT_NE(findLabel("達成率 " + std::to_string(c.percent) + "%", history), nullptr);
    }
}

TEST_F(EventHistorySceneTest, LevelButtonsRunFromTenToOneAndOpenThePopupAfterTheirPulse) {
    setEpisodes({});
    EventHistoryScene* history = openHistory();
    // Row by row from the top, the higher level on the left.
    for (int row = 1; row <= 5; ++row) {
        // Row 1 gives levels 10 and 9, row 5 gives 2 and 1.
        MenuItem* left = levelButton(history, 12 - 2 * row);
        MenuItem* right = levelButton(history, 11 - 2 * row);
        ASSERT_TRUE(left && right) << row;
        EXPECT_LT(left->convertToWorldSpace(Vec2::ZERO).x, right->convertToWorldSpace(Vec2::ZERO).x);
        if (row > 1) {
            // 14 - 2 * row is the left button one row up: for row 2, level 10 above level 8. World
            // y grows upwards, so the lower row has the smaller value.
            EXPECT_LT(left->convertToWorldSpace(Vec2::ZERO).y,
                      levelButton(history, 14 - 2 * row)->convertToWorldSpace(Vec2::ZERO).y);
        }
    }
    MenuItem* seven = levelButton(history, 7);
    tap(seven);
    // The button stays disabled during its pulse, and the popup exists only after it.
    EXPECT_FALSE(seven->isEnabled());
    EXPECT_EQ(popup(history), nullptr);
    advance(0.3);
    EXPECT_TRUE(seven->isEnabled());
    ASSERT_NE(popup(history), nullptr);
    // No episodes: only the level picture and the close button.
    EXPECT_NE(child(popup(history), EventHistoryScene::kTagLevelPicture), nullptr);
    EXPECT_EQ(child(popup(history), EventHistoryScene::kTagStampFrame), nullptr);

    // Close: it slides up, then the cover goes; a second tap meanwhile does nothing.
    advance(0.5);
    Node* closeMenu = child(popup(history), EventHistoryScene::kTagCloseMenu);
    ASSERT_NE(closeMenu, nullptr);
    auto* close = static_cast<MenuItem*>(closeMenu->getChildren().front());
    auto* shown = static_cast<Popup*>(child(panel(history), ScreenFrame::kTagPopup));
    Util::setSE(true);
    // Counted before the tap, so the check sees just the one sound that closing adds.
    const size_t sounds = effectsPlayed("infl.mp3");
    tap(close);
    EXPECT_TRUE(shown->isClosing());
    EXPECT_EQ(effectsPlayed("infl.mp3"), sounds + 1);
    advance(0.25);
    EXPECT_NE(popup(history), nullptr);
    advance(0.3);
    EXPECT_EQ(child(panel(history), ScreenFrame::kTagPopup), nullptr);
}

TEST_F(EventHistorySceneTest, StampsPressOnTheAnsweredEpisodesAndRowsRunPastThePopup) {
    std::vector<Episode> many;
    for (int no = 1; no <= 12; ++no) many.push_back({3, no, 0, 0, 0, {}, {}, "ep" + std::to_string(no)});
    setEpisodes(many);
    // Episode 2 sits at index 1, since frame tags count from 0 and episodes from 1.
    Util::setEventDone(3, 2);
    EventHistoryScene* history = openHistory();
    // Called directly, so there is no button pulse to wait for.
    history->showHistoryPopup(3);
    Node* box = popup(history);
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        Node* frame = child(box, EventHistoryScene::kTagStampFrame + i);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(child(frame, EventHistoryScene::kTagStamp) != nullptr, i == 1);
        EXPECT_NE(findLabel("ep" + std::to_string(i + 1), box), nullptr);
    }
    // The last rows lie below the popup's lower edge: the list does not scroll.
    EXPECT_LT(child(box, EventHistoryScene::kTagStampFrame + 11)->getPositionY(), 0);

    Node* stamp = child(child(box, EventHistoryScene::kTagStampFrame + 1), EventHistoryScene::kTagStamp);
    // Times count from the popup's opening. The stamp is hidden at first, appears at triple size,
    // shrinks past its final size to 0.7 and settles at 1.0.
    const struct {
        double at;
        bool visible;
        float scale;
    } steps[] = {{0.5, false, 3.0f}, {0.75, true, 3.0f}, {1.0, true, 0.7f}, {1.25, true, 1.0f}};
    double now = 0;
    for (const auto& s : steps) {
        // advance() takes a duration, so the absolute times become steps of 0.5, 0.25, 0.25 and
        // 0.25.
        advance(s.at - now);
        now = s.at;
        EXPECT_EQ(stamp->isVisible(), s.visible) << s.at;
        EXPECT_NEAR(stamp->getScale(), s.scale, 0.01) << s.at;
    }
}

TEST_F(EventHistorySceneTest, ItsSheetGoesWhenTheAlbumIsPoppedAndNothingIsWritten) {
    setEpisodes({{3, 1, 0, 0, 0, {}, {}}});
    // The album is pushed over this scene so that its back button has something to return to.
    Scene* base = Scene::create();
    show(base);
    Director::getInstance()->pushScene(EventHistoryScene::createScene());
    step();
    auto* history = screenOf<EventHistoryScene>();
    ASSERT_NE(history, nullptr);
    auto* frames = SpriteFrameCache::getInstance();
    // Proves the sheet was loaded, which gives the null check after the pop its meaning.
    EXPECT_NE(frames->getSpriteFrameByName("stamp1.png"), nullptr);
    Node* back = child(panel(history), ScreenFrame::kTagBackMenu);
    ASSERT_NE(back, nullptr);
    tap(back->getChildren().front());
    step();
    EXPECT_EQ(root(), base);
    EXPECT_EQ(frames->getSpriteFrameByName("stamp1.png"), nullptr);
    EXPECT_EQ(Util::getCurrentEpisodeNo(3), 0);
    EXPECT_FALSE(Util::isEventDone(3, 1));
}
