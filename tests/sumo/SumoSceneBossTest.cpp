// The sumo boss series selection: the player's three wrestlers and the boss's three, the stars of
// the record, grey cards for the fought, the pick into a boss confirmation without stake, and a
// series found decided that ends itself and plays its story.
#include "SumoTest.h"
#include "data/BossBattleInfo.h"
#include "engine/platform/JniHelper.h"
#include "story/StoryScene.h"

using namespace engine;

namespace {

class SumoSceneBossTest : public SumoTest {
protected:
    void SetUp() override {
        SumoTest::SetUp();
        Util::setLevel(10);
    }
    MenuItemSprite* playerCard(int place) const {
        return dynamic_cast<MenuItemSprite*>(child(onBg(SumoScene::kTagBossPlayerMenu), place));
    }
    static bool greyed(Node* card) { return card->getColor() == Color3B(100, 100, 100); }
    std::string star(int tag) const {
        auto* s = dynamic_cast<Sprite*>(onBg(tag));
        return s ? s->getImageName() : "<none>";
    }
    static bool trackingSent(const std::string& id) {
        for (const auto& c : engine::recordedMessageBoxes())
            if (c.title == "send_tracking_id" && c.message == id) return true;
        return false;
    }
};

TEST_F(SumoSceneBossTest, TheSeriesShowsBothSidesTheStarsAndGreysTheFought) {
    bossSeries(1, 0);
    Util::setBossSumoStatus(5, 1);
    Util::setBossSumoStatus(16, -1);
    Util::setBossSumoStatus(10, 0);  // picked for a bout never fought: as unfought
    SumoScene* screen = openSumo();
    ASSERT_TRUE(screen->isBossMode());
    ASSERT_EQ(screen->getSumoList().size(), 3u);
    const int players[] = {5, 10, 15};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->getSumoList()[i]->getNo(), players[i]);
    EXPECT_TRUE(greyed(playerCard(1)->getNormalImage()));
    EXPECT_FALSE(greyed(playerCard(2)->getNormalImage()));
    EXPECT_FALSE(greyed(playerCard(3)->getNormalImage()));
    Node* bossRow = onBg(SumoScene::kTagBossRow);
    ASSERT_NE(bossRow, nullptr);
    ASSERT_EQ(bossRow->getChildrenCount(), 3u);
    EXPECT_TRUE(greyed(bossRow->getChildren()[0]));
    EXPECT_FALSE(greyed(bossRow->getChildren()[1]));
    EXPECT_NE(findLabel(sumoText(217), bossRow), nullptr);
    EXPECT_NE(findLabel(sumoText(117), bossRow), nullptr);
    EXPECT_EQ(star(SumoScene::kTagPlayerStars), "star1.png");
    EXPECT_EQ(star(SumoScene::kTagPlayerStars + 1), "star2.png");
    EXPECT_EQ(star(SumoScene::kTagBossStars), "star2.png");
    EXPECT_EQ(star(SumoScene::kTagBossStars + 1), "star2.png");
    EXPECT_NE(findLabel(sumoText(24), bg()), nullptr);
    advance(2.0);
    EXPECT_EQ(bossRecord(), "2 4 1 1 0");  // no story: the series goes on
    EXPECT_EQ(sumo(), screen);
}

TEST_F(SumoSceneBossTest, TutorialFortyEightSlidesInOnceAfterThreeQuartersOfASecond) {
    Util::setUserDefaultInt("tutorial48", 0);
    bossSeries(0, 0);
    openSumo();
    advance(0.5);
    EXPECT_EQ(onBg(SumoScene::kTagWindow), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial48"), 0);
    advance(0.3);
    EXPECT_NE(onBg(SumoScene::kTagWindow), nullptr);
    EXPECT_EQ(Util::getUserDefaultInt("tutorial48"), 1);
    openSumo();
    advance(1.0);
    EXPECT_EQ(onBg(SumoScene::kTagWindow), nullptr);
}

// The pick: race 4, one ticket, no money test; OK marks the pick at once, takes nothing and hands
// the bout race 4 and one ticket.
TEST_F(SumoSceneBossTest, APickOpensTheBossConfirmationAndItsOkTakesNothing) {
    bossSeries(0, 1);
    Util::setBossSumoStatus(5, -1);
    Util::setMoney(0);
    openSumo();
    const size_t clicks = effectsPlayed("infl.mp3");
    tap(playerCard(1));  // fought: silent
    step();
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_EQ(effectsPlayed("infl.mp3"), clicks);

    tap(playerCard(3));
    advance(0.6);
    ASSERT_NE(confirm(), nullptr);
    EXPECT_EQ(sumo()->getRaceNo(), 4);
    EXPECT_EQ(sumo()->getSelectIndex(), 3);
    EXPECT_EQ(sumo()->getSheetNum(), 1);
    EXPECT_EQ(labelText(panelOf(confirm()), SumoScene::kTagOddsLine), "<none>");
    EXPECT_EQ(labelText(panelOf(confirm()), SumoScene::kTagStakeLine), "<none>");
    EXPECT_EQ(labelText(panelOf(confirm()), SumoScene::kTagQuestion), sumoText(23));
    EXPECT_EQ(labelText(panelOf(confirm()), SumoScene::kTagWrestlerLine), "[十五ノ海]");

    Util::setBossSumoStatus(15, 1);
    tapPopupButton(confirm(), SumoScene::kTagOk);
    step();
    EXPECT_EQ(Util::getBossSumoStatus(15), 0);  // the mark, at once
    EXPECT_EQ(Util::getBossSumoBattleSelectSumoNo(), 15);
    auto* bout = waitFor<SumoBattleScene>(6.0);
    ASSERT_NE(bout, nullptr);
    EXPECT_EQ(bout->getSelectedSumoNo(), 15);
    EXPECT_EQ(bout->getRaceNo(), 4);
    EXPECT_EQ(bout->getSheetNum(), 1);
    EXPECT_EQ(Util::getMoney(), 0);
    EXPECT_EQ(Util::getActionCount(), 0);
}

// A wrestler missing from the master data gets a grey card that takes no taps; the others keep
// their places.
TEST_F(SumoSceneBossTest, AWrestlerMissingFromTheMasterDataCannotBePicked) {
    exec("DELETE FROM sumo_data WHERE no = 10;");
    bossSeries(0, 0);
    openSumo();
    EXPECT_TRUE(hasLogContaining("sumo wrestler missing!! => 10"));
    EXPECT_TRUE(greyed(playerCard(2)->getNormalImage()));
    EXPECT_FALSE(playerCard(2)->isEnabled());
    tap(playerCard(2));
    advance(0.6);
    EXPECT_EQ(confirm(), nullptr);
    tap(playerCard(3));
    advance(0.6);
    EXPECT_EQ(labelText(panelOf(confirm()), SumoScene::kTagWrestlerLine), "[十五ノ海]");
}

// A series found decided ends itself: won, the all-clear and the tracking event with no level
// change; lost, one level down; the statuses cleared; 1.5 s later the story, and no card acts
// meanwhile.
TEST_F(SumoSceneBossTest, ADecidedSeriesEndsAndPlaysItsStoryAfterOneAndAHalfSeconds) {
    struct Case {
        int playerWins, bossWins;
        int status, storyType, level;
        bool allClear;
    };
    for (const Case& c : {Case{2, 1, 5, 7, 10, true}, Case{1, 2, 6, 8, 9, false}}) {
        engine::clearRecordedMessageBoxes();
        Util::setLevel(10);
        Util::setUserDefaultInt("all_clear", 0);
        bossSeries(c.playerWins, c.bossWins);
        Util::setBossSumoStatus(5, 1);
        Util::setBossSumoStatus(10, -1);
        openSumo();
        EXPECT_EQ(bossRecord(), "2 " + std::to_string(c.status) + " 1 " + std::to_string(c.playerWins) + " " +
                                    std::to_string(c.bossWins));
        EXPECT_EQ(intKey("story_type"), c.storyType);
        EXPECT_EQ(Util::getLevel(), c.level);
        EXPECT_EQ(Util::isAllClear(), c.allClear);
        EXPECT_EQ(trackingSent("71694"), c.allClear);
        EXPECT_EQ(Util::getBossSumoStatus(5), 0);
        tap(playerCard(1));  // cleared, but the series is over
        advance(0.6);
        EXPECT_EQ(confirm(), nullptr);
        EXPECT_EQ(Util::getBossSumoBattleSelectSumoNo(), 0);
        advance(0.8);
        EXPECT_EQ(screenOf<StoryScene>(), nullptr);
        EXPECT_NE(waitFor<StoryScene>(1.5), nullptr) << c.storyType;
    }
}

}  // namespace
