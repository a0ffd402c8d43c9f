// Leaving a game for its menu: after play into the episode event or through the fade with the
// interstitial ad, without play through the fade alone; and a table visit's stake as the week's
// seventh action, which ends the week at the menu's header, not at the table's.
#include "BarsTest.h"
#include "casino/CasinoScene.h"
#include "data/TableVisit.h"
#include "engine/node/Transition.h"
#include "home/RoomScene.h"
#include "shell/parts/GameExit.h"
#include "story/EpisodeEventScene.h"

using namespace engine;

class GameExitTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        // Level 1 has episodes in the test master data.
        Util::setLevel(1);
        Util::setActionCount(6);
        clearRecordedMessageBoxes();
    }

    size_t interstitials() const {
        size_t n = 0;
        for (const MessageBoxRecord& r : recordedMessageBoxes())
            if (r.title == "show_interstitial") ++n;
        return n;
    }
    template <class T>
    T* runningScreen() const {
        Scene* scene = Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
    }
    template <class T>
    T* waitFor(double seconds) {
        return dynamic_cast<T*>(waitForNode([this]() -> Node* { return runningScreen<T>(); }, seconds));
    }
};

TEST_F(GameExitTest, ThreeWaysOut) {
    struct Case {
        const char* name;
        bool afterPlay;
        bool episodeDue;
        GameExit::Outcome outcome;
    } const cases[] = {
        {"before a stake", false, true, GameExit::Outcome::Menu},
        {"after play, no episode", true, false, GameExit::Outcome::MenuWithAd},
        {"after play, an episode", true, true, GameExit::Outcome::Episode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setKey("episode_count", c.episodeDue ? 0 : 1);
        openHeader(6);
        Layer* table = screen;
        clearRecordedMessageBoxes();
        clearLogs();

        EXPECT_EQ(GameExit::leave(table, c.afterPlay, Screens::Kind::Casino), c.outcome);
        // Only a played visit asks the episode chance.
        EXPECT_EQ(hasLogContaining("episode_count =>"), c.afterPlay);
        EXPECT_EQ(interstitials(), c.outcome == GameExit::Outcome::MenuWithAd ? 1u : 0u);
        if (c.outcome == GameExit::Outcome::Episode) {
            EXPECT_NE(table->getChildByTag(EpisodeEventScene::kTagCurtainCover), nullptr);
            EXPECT_NE(waitFor<EpisodeEventScene>(5.0), nullptr);
            continue;
        }
        step();
        auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->getCoverColor(), Color3B::BLACK);
        advance(2.4);
        EXPECT_EQ(runningScreen<CasinoScene>(), nullptr);
        advance(0.2);
        EXPECT_NE(runningScreen<CasinoScene>(), nullptr);
    }
}

TEST_F(GameExitTest, TheSeventhActionAtATableEndsTheWeekAtTheNextHeader) {
    setKey("episode_count", 1);
    HeaderMenuLayer* tableHeader = openHeader(6);
    TableVisit visit(TableVisit::BossDeals::Count);
    EXPECT_TRUE(visit.acceptStake());
    EXPECT_EQ(Util::getActionCount(), 7);
    advance(1.0);
    // The table's own header has shown the count; the week goes on at the table.
    EXPECT_EQ(tableHeader->getChildByTag(HeaderMenuLayer::kTagEndOfWeek), nullptr);
    EXPECT_FALSE(visit.acceptStake());

    clearRecordedMessageBoxes();
    EXPECT_EQ(GameExit::leave(screen, visit.isPlayed(), Screens::Kind::Room), GameExit::Outcome::MenuWithAd);
    // The week is used up: the ad is asked for and not shown.
    EXPECT_EQ(interstitials(), 0u);
    RoomScene* room = waitFor<RoomScene>(3.0);
    ASSERT_NE(room, nullptr);
    EXPECT_NE(findTagged(room->getChildByTag(RoomScene::kTagHeader), HeaderMenuLayer::kTagEndOfWeek), nullptr);
}
