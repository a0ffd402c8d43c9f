#include "CasinoTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/ParticleSystem.h"
#include "engine/node/Sprite.h"

using namespace engine;

namespace {

class ChouhanFeverTest : public ChouhanTest {
protected:
    // A fever day's entry: a video ready, the week's count at `actions`, floor 1 entered.
    ChouhanScene* enterFeverDay(int actions = 3) {
        setVideo(true);
        Util::setActionCount(actions);
        ChouhanScene* s = openTable();
        enter(1);
        return s;
    }
    // The music calls since the last clear, as "op file".
    static std::vector<std::string> music() {
        std::vector<std::string> ops;
        for (const AudioEngine::Call& c : AudioEngine::getInstance()->calls())
            if (c.op.find("Music") != std::string::npos) ops.push_back(c.op + (c.file.empty() ? "" : " " + c.file));
        return ops;
    }
    // The music file last played (the fixture has no music files: nothing actually plays).
    static std::string playing() { return AudioEngine::getInstance()->getBackgroundMusicFile(); }
    size_t sideParticles() const {
        size_t n = 0;
        for (int tag = ChouhanScene::kTagFeverEffect; tag < ChouhanScene::kTagFeverEffect + 4; ++tag)
            n += dynamic_cast<ParticleSystem*>(child(bg(), tag)) ? 1 : 0;
        return n;
    }
    bool sideParticlesEmitting() const {
        auto* fire = dynamic_cast<ParticleSystem*>(child(bg(), ChouhanScene::kTagFeverEffect));
        return fire && fire->isActive();
    }
    // The offer's accept, then the video watched: returns once the fever has started.
    void watchVideo(ChouhanScene* s) {
        tapScreenButton(ChouhanScene::kTagAccept);
        advance(0.2);
        setVideo(true, true, true);
        for (int i = 0; i < 60 && s->feverCount() == 0; ++i) step();
        ASSERT_EQ(s->feverCount(), ChouhanScene::kFeverGames);
    }
};

// The offer comes at a floor entry when the week's count is 3 or 6, a video is ready and step 9
// was seen; never at 0, without a video or in the boss match. Its panel waits out the fade and
// the bet popup waits for the offer.
TEST_F(ChouhanFeverTest, OfferOnlyOnAFeverDayFloorEntry) {
    struct Case {
        int actions;
        bool video;
        bool offer;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{3, true, true}, Case{5, true, false},
                          Case{6, true, true}, Case{3, false, false}}) {
        SCOPED_TRACE(std::to_string(c.actions) + (c.video ? " video" : " none"));
        setVideo(c.video);
        Util::setActionCount(c.actions);
        ChouhanScene* s = openTable();
        tapItemTagged(child(bg(), ChouhanScene::kTagFloorMenu + 1), ChouhanScene::kTagFloorItem);
        advance(0.3 + 0.75 + 0.05);  // just past the black
        EXPECT_EQ(screenPanel() != nullptr, c.offer);
        EXPECT_EQ(popupPanel() != nullptr, !c.offer);
        if (!c.offer) continue;
        EXPECT_EQ(s->getChildByTag(ChouhanScene::kTagScreenPopup)->getLocalZOrder(), ChouhanScene::kZScreenPopup);
        EXPECT_NE(findLabel(chouhanText(26), screenPanel()), nullptr);
        const float above = screenPanel()->getPositionY();
        advance(0.6);
        EXPECT_FLOAT_EQ(screenPanel()->getPositionY(), above);  // still waiting
        advance(0.8);
        EXPECT_LT(screenPanel()->getPositionY(), above);
        EXPECT_EQ(popupPanel(), nullptr);
    }

    setVideo(true);
    Util::setActionCount(3);
    setBoss(1, 4, 2);
    openTable();
    advance(2.0);
    EXPECT_EQ(screenPopup(), nullptr);
}

TEST_F(ChouhanFeverTest, DeclineOpensTheBetPopupWithoutAFever) {
    ChouhanScene* s = enterFeverDay();
    advance(1.3);
    clearRecordedMessageBoxes();
    tapScreenButton(ChouhanScene::kTagDecline);
    advance(0.6);
    EXPECT_EQ(screenPopup(), nullptr);
    EXPECT_NE(child(popupPanel(), ChouhanScene::kTagBetMenu), nullptr);
    EXPECT_EQ(s->feverCount(), 0);
    EXPECT_EQ(commands("show_ad_movie"), 0u);
}

// Watched to the end: one tracking event at completion, the music paused at the accept and
// resumed into the fever music, ten games and two owed wins, the blossoms, the banner and the
// side particles, and the bet popup exactly 2.0 s after completion.
TEST_F(ChouhanFeverTest, AWatchedVideoStartsTheFever) {
    ChouhanScene* s = enterFeverDay();
    advance(1.3);
    EXPECT_EQ(playing(), "chouhan.mp3");
    clearRecordedMessageBoxes();
    AudioEngine::getInstance()->clearCalls();
    tapScreenButton(ChouhanScene::kTagAccept);
    EXPECT_EQ(screenPopup(), nullptr);  // gone at once
    EXPECT_TRUE(s->isAdMovie());
    EXPECT_EQ(commands("show_ad_movie"), 1u);
    EXPECT_EQ(music(), std::vector<std::string>{"pauseMusic"});
    advance(2.0);
    EXPECT_EQ(popupPanel(), nullptr);  // the table waits for the video
    EXPECT_EQ(commands("send_tracking_id"), 0u);
    setVideo(true, true, true);
    for (int i = 0; i < 60 && s->feverCount() == 0; ++i) step();
    EXPECT_EQ(s->feverCount(), 10);
    EXPECT_EQ(s->owedWins(), 2);
    EXPECT_FALSE(s->isAdMovie());
    EXPECT_FALSE(s->isItemTutorial());
    EXPECT_EQ(commands("send_tracking_id"), 1u);
    EXPECT_EQ(engine::recordedMessageBoxes().back().message, "71690");
    EXPECT_EQ(music(), (std::vector<std::string>{"pauseMusic", "resumeMusic", "stopMusic", "playMusic fever.mp3"}));
    EXPECT_EQ(playing(), "fever.mp3");
    EXPECT_EQ(sideParticles(), 4u);
    bool blossoms = false;
    for (auto* p : findAllByClass<ParticleSystem>(s))
        blossoms = blossoms || (p->getParent() == s && p->getLocalZOrder() == ChouhanScene::kZBlossoms);
    EXPECT_TRUE(blossoms);
    advance(1.95);
    EXPECT_EQ(popupPanel(), nullptr);
    advance(0.1);
    EXPECT_NE(child(popupPanel(), ChouhanScene::kTagBetMenu), nullptr);
    advance(10);
    EXPECT_EQ(commands("send_tracking_id"), 1u);
}

// Closed early: the table music goes on, text 27 and its OK make the offer again while a video
// is ready; a declined second offer opens the bet popup.
TEST_F(ChouhanFeverTest, AVideoClosedEarlyShowsItsMessageThenTheOfferAgain) {
    ChouhanScene* s = enterFeverDay(6);
    advance(1.3);
    tapScreenButton(ChouhanScene::kTagAccept);
    setVideo(true, true, false);
    advance(0.6);
    EXPECT_FALSE(s->isAdMovie());
    EXPECT_EQ(s->feverCount(), 0);
    EXPECT_EQ(playing(), "chouhan.mp3");
    ASSERT_NE(screenPanel(), nullptr);
    EXPECT_NE(findLabel(chouhanText(27), screenPanel()), nullptr);
    EXPECT_EQ(commands("send_tracking_id"), 0u);
    advance(0.5);
    tap(findByClass<MenuItem>(screenPanel()));
    advance(0.6);
    ASSERT_NE(screenPanel(), nullptr);
    EXPECT_NE(findLabel(chouhanText(26), screenPanel()), nullptr);
    advance(1.3);
    tapScreenButton(ChouhanScene::kTagDecline);
    advance(0.6);
    EXPECT_NE(child(popupPanel(), ChouhanScene::kTagBetMenu), nullptr);
}

// A start that sends nothing (the video went since the entry) ends as a closed video at the
// first poll; with no video ready the message's OK opens the bet popup instead of the offer.
TEST_F(ChouhanFeverTest, AStartThatSendsNothingEndsAsAClosedVideo) {
    ChouhanScene* s = enterFeverDay();
    advance(1.3);
    setVideo(false);
    clearRecordedMessageBoxes();
    tapScreenButton(ChouhanScene::kTagAccept);
    EXPECT_EQ(commands("show_ad_movie"), 0u);
    advance(0.6);
    EXPECT_FALSE(s->isAdMovie());
    ASSERT_NE(screenPanel(), nullptr);
    EXPECT_NE(findLabel(chouhanText(27), screenPanel()), nullptr);
    advance(0.5);
    tap(findByClass<MenuItem>(screenPanel()));
    advance(0.6);
    EXPECT_EQ(screenPopup(), nullptr);
    EXPECT_NE(child(popupPanel(), ChouhanScene::kTagBetMenu), nullptr);
    EXPECT_EQ(s->feverCount(), 0);
}

// Ten fever games: payouts of 4, 4 and 8 times with the labels blinking, the music and the side
// particles kept by every rebuild, owed wins forced only in the last two games, the particles
// stopped by the tenth result, and the fever music until the close warning's build.
TEST_F(ChouhanFeverTest, AFeverVisitThroughItsTenGames) {
    ChouhanScene* s = enterFeverDay();
    advance(1.3);
    watchVideo(s);
    advance(2.0 + 0.6);
    ok();
    toCall();
    for (int game = 1; game <= 10; ++game) {
        SCOPED_TRACE(game);
        if (game > 1) again();
        EXPECT_EQ(playing(), "fever.mp3");
        EXPECT_EQ(sideParticles(), 4u);
        EXPECT_EQ(picker(), nullptr);
        Node* menu = child(bg(), ChouhanScene::kTagCallMenu);
        ASSERT_NE(menu, nullptr);
        std::vector<std::string> labels;
        for (Node* item : menu->getChildren()) {
            auto* normal = dynamic_cast<MenuItemSprite*>(item)->getNormalImage();
            auto* label = findByClass<Label>(normal);
            ASSERT_NE(label, nullptr);
            labels.push_back(label->getString());
            EXPECT_GT(label->getNumberOfRunningActions(), 0u);  // blinking
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"4x", "4x", "8x"}));
        const int money = Util::getMoney();
        if (game <= 8) {
            dice({1, 1, 2});  // lost, and kept: no forcing above the last two games
            call(ChouhanScene::kCho);
            EXPECT_EQ(diceLeft(), 0u);
            EXPECT_EQ(Util::getMoney(), money);
            EXPECT_EQ(s->owedWins(), 2);
        } else if (game == 9) {
            dice({1, 1, 2, 2, 4});  // lost, rolled again into cho: 4 times
            call(ChouhanScene::kCho);
            EXPECT_EQ(diceLeft(), 0u);
            EXPECT_EQ(Util::getMoney(), money + 400);
            EXPECT_EQ(s->owedWins(), 1);
        } else {
            dice({1, 1, 2, 3, 3});  // lost, rolled again into doubles: 8 times, both owed wins
            call(ChouhanScene::kDoubles);
            EXPECT_EQ(diceLeft(), 0u);
            EXPECT_EQ(Util::getMoney(), money + 800);
            EXPECT_LE(s->owedWins(), 0);
        }
        EXPECT_EQ(s->feverCount(), 10 - game);
    }
    EXPECT_FALSE(sideParticlesEmitting());
    EXPECT_EQ(playing(), "fever.mp3");
    tapChoice(ChouhanScene::kTagSameStake);
    advance(0.6);
    EXPECT_EQ(playing(), "chouhan.mp3");
    EXPECT_NE(screenPanel(), nullptr);  // the close warning
    EXPECT_EQ(sideParticles(), 0u);

    // A new visit starts without a fever.
    setVideo(false);
    s = openTable();
    enter(1);
    EXPECT_EQ(s->feverCount(), 0);
    EXPECT_EQ(playing(), "chouhan.mp3");
    EXPECT_EQ(sideParticles(), 0u);
}

}  // namespace
