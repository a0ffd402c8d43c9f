// The result: the popup's lines, the payout and its cap, sounds and fireworks, the early tutorial
// keys, and the ways out of the bout.
#include "SumoBattleTest.h"
#include "engine/node/ParticleSystem.h"
#include "engine/node/SpriteFrame.h"
#include "sumo/SumoScene.h"

using namespace engine;

class SumoBattleResultTest : public SumoBattleTest {
protected:
    // A bout in its fight, closed at once with the result.
    Bout* resultOf(int wrestler, int race, int sheets, bool won, int item = 0) {
        if (item) Util::setUserItem(item, 1);
        Bout* b = openBout(wrestler, race, sheets, item);
        toFight();
        b->showResult(won, "a throw");
        return b;
    }
    void pressResultButton(Bout* b) {
        Node* popup = onRing(b, Bout::kTagOverlay);
        ASSERT_NE(popup, nullptr);
        tapItemTagged(popup, Bout::kTagResultButton);
    }
    size_t commands(const char* title) const {
        size_t n = 0;
        for (const MessageBoxRecord& r : recordedMessageBoxes()) n += r.title == title;
        return n;
    }
};

// The payout is stake x tickets x odds in single precision, the fraction dropped; item 4 doubles
// the odds shown and paid.
TEST_F(SumoBattleResultTest, ThePayoutGoesByStakeTicketsAndOdds) {
    EXPECT_EQ(Bout::payoutOf(100, 1, 10.3f), 1030);
    EXPECT_EQ(Bout::payoutOf(10000, 100, 10.3f), 10300000);
    EXPECT_EQ(Bout::payoutOf(1000, 7, 2.7f), 18900);
    struct Case {
        int wrestler, race, sheets, item;
        int paid;
        const char* line;
    };
    const Case cases[] = {
        {5, 1, 1, 0, 150, "Odds 1.5 paid 150"},
        {3, 1, 100, 0, 103000, "Odds 10.3 paid 103,000"},
        {1, 1, 100, 4, 1000000, "Odds 100.0 paid 1,000,000"},
        {6, 2, 3, 0, 8100, "Odds 2.7 paid 8,100"},
        {6, 2, 3, 4, 16200, "Odds 5.4 paid 16,200"},
        {15, 3, 1, 0, 15000, "Odds 1.5 paid 15,000"},
        {11, 3, 100, 4, 100000000, "Odds 100.0 paid 100,000,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Util::setMoney(50000);
        Bout* b = resultOf(c.wrestler, c.race, c.sheets, true, c.item);
        EXPECT_EQ(b->getBattleState(), Bout::kStateResult);
        EXPECT_EQ(Util::getMoney(), 50000 + c.paid);
        EXPECT_NE(findLabel(c.line), nullptr);
        EXPECT_NE(findLabel("Tickets " + std::to_string(c.sheets)), nullptr);
        EXPECT_NE(findLabel("Technique:a throw"), nullptr);
    }
}

// A payout past the limit fills the money to 2,000,000,000 and shows what was credited.
TEST_F(SumoBattleResultTest, TheMoneyStopsAtTheLimit) {
    Util::setMoney(1999990000);
    resultOf(15, 3, 1, true);
    EXPECT_EQ(Util::getMoney(), 2000000000);
    EXPECT_NE(findLabel("Odds 1.5 paid 10,000"), nullptr);
    resultOf(15, 3, 1, true);
    EXPECT_EQ(Util::getMoney(), 2000000000);
    EXPECT_NE(findLabel("Odds 1.5 paid 0"), nullptr);
}

// A won bout sounds and sets off fireworks 0.4 s after the popup; a lost one sounds only; a boss
// bout has neither, no ticket or money line, and leaves the money alone.
TEST_F(SumoBattleResultTest, SoundsFireworksAndTheBossPopup) {
    Bout* b = resultOf(5, 1, 2, true);
    EXPECT_EQ(effectsPlayed("win.mp3"), 1u);
    EXPECT_NE(onRing(b, Bout::kTagTitleBar), nullptr);
    EXPECT_EQ(onRing(b, Bout::kTagPlayer), nullptr);
    EXPECT_NE(onRing(b, Bout::kTagFront), nullptr);
    advance(0.35);
    EXPECT_TRUE(findAllByClass<ParticleSystem>(b).empty());
    advance(0.1);
    EXPECT_EQ(findAllByClass<ParticleSystem>(b).size(), 3u);
    advance(0.2);
    EXPECT_GE(findAllByClass<ParticleSystem>(b).size(), 4u);

    b = resultOf(5, 1, 2, false);
    EXPECT_EQ(effectsPlayed("lose.mp3"), 1u);
    EXPECT_NE(findLabel("Better luck next time"), nullptr);
    advance(1);
    EXPECT_TRUE(findAllByClass<ParticleSystem>(b).empty());

    Util::setMoney(50000);
    armBoss();
    b = resultOf(15, 4, 1, true);
    EXPECT_EQ(Util::getMoney(), 50000);
    EXPECT_EQ(effectsPlayed("win.mp3"), 1u);
    EXPECT_TRUE(findLabelsContaining("Tickets").empty());
    EXPECT_TRUE(findLabelsContaining("Odds").empty());
    EXPECT_NE(findLabel("山三"), nullptr);
    advance(1);
    EXPECT_TRUE(findAllByClass<ParticleSystem>(b).empty());
}

// The first result shows the tutorial-7 window and marks the early steps seen, the betting
// screen's among them; later results show no window.
TEST_F(SumoBattleResultTest, TheFirstResultEndsTheEarlyTutorial) {
    const char* keys[] = {"tutorial1", "tutorial2", "tutorial3", "tutorial4",
                          "tutorial5", "tutorial6", "tutorial7", "tutorial40"};
    for (const char* k : keys) Util::setUserDefaultInt(k, 0);
    Bout* b = resultOf(5, 1, 1, true);
    for (const char* k : keys) EXPECT_EQ(Util::getUserDefaultInt(k), 1) << k;
    advance(1.1);
    EXPECT_NE(onRing(b, Bout::kTagTutorial), nullptr);
    b = resultOf(5, 1, 1, true);
    advance(1.1);
    EXPECT_EQ(onRing(b, Bout::kTagTutorial), nullptr);

    // The next sumo screen after the first result: no tutorial window, and its return button.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sumo.plist"));
    leaveBout();
    openScreen(SumoScene::createScene());
    SumoScene* sumo = screenOf<SumoScene>();
    ASSERT_NE(sumo, nullptr);
    advance(1.1);
    Node* picture = sumo->background();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getChildByTag(SumoScene::kTagWindow), nullptr);
    EXPECT_EQ(picture->getChildByTag(SumoScene::kTagPointer), nullptr);
    EXPECT_NE(picture->getChildByTag(SumoScene::kTagReturnMenu), nullptr);
}

// The ways out: every effect stops; an ordinary bout leaves as a game does (the bout counts as
// play once "tutorial28" is 1); a boss bout ends a decided series into its story at once and
// goes back to the boss selection otherwise. The bout's sheets go with it.
TEST_F(SumoBattleResultTest, TheButtonLeavesTheBout) {
    struct Case {
        const char* name;
        int race, playerWins, bossWins, tutorial28, episodeCount;
        bool won;
        const char* next;
        float fade;
        int interstitials;
        const char* record;
        int storyType, level;
    };
    const Case cases[] = {
        {"ordinary, before the tutorial's end", 1, 0, 0, 0, 1, true, "CasinoScene", 2.5f, 0, "none", 0, 1},
        {"ordinary, played, no episode", 1, 0, 0, 1, 1, false, "CasinoScene", 2.5f, 1, "none", 0, 1},
        {"ordinary, played, an episode", 1, 0, 0, 1, 0, true, "EpisodeEventScene", 0, 0, "none", 0, 1},
        {"boss series won", 4, 2, 0, 1, 1, true, "StoryScene", 0.5f, 0, "5 2:0", 7, 10},
        {"boss series lost", 4, 0, 2, 1, 1, false, "StoryScene", 0.5f, 0, "6 0:2", 8, 9},
        {"boss series goes on", 4, 1, 1, 1, 1, true, "SumoScene", 2.5f, 0, "4 1:1", 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Util::setLevel(c.race == 4 ? 10 : 1);
        Util::setActionCount(6);
        setKey("episode_count", c.episodeCount);
        setKey("story_type", 0);
        Util::setUserDefaultInt("tutorial28", c.tutorial28);
        Util::setBossBattleInfo(nullptr);
        Util::clearBossSumoStatus();
        if (c.race == 4) {
            armBoss(c.playerWins, c.bossWins);
            Util::setBossSumoStatus(16, 1);
        }
        Bout* b = resultOf(c.race == 4 ? 15 : 5, c.race, 1, c.won);
        engine::AudioEngine::getInstance()->playEffect("waa.mp3", true);
        clearRecordedMessageBoxes();
        pressResultButton(b);
        advance(0.3);  // the button's pulse
        EXPECT_EQ(loopingEffects(), 0u);
        EXPECT_EQ(commands("show_interstitial"), static_cast<size_t>(c.interstitials));
        if (c.fade > 0) {
            TransitionFade* fade = waitForFade(0.2);
            ASSERT_NE(fade, nullptr);
            EXPECT_FLOAT_EQ(fade->getDuration(), c.fade);
            EXPECT_EQ(layerName(fade->getInScene()), c.next);
        }
        EXPECT_TRUE(settle(8));
        if (c.fade == 0) advance(4);  // the curtain into the episode
        EXPECT_EQ(layerName(Director::getInstance()->getRunningScene()), c.next);
        EXPECT_EQ(bossRecord(), c.record);
        EXPECT_EQ(Util::getLevel(), c.level);
        if (c.storyType) {  // the story player has taken its type (7 won, 8 lost) as it was made
            EXPECT_EQ(Util::getBossSumoStatus(16), 0);
        }
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("rikisi5_1.png"), nullptr);
    }
}
