// The reward-video retry of a lost double-up: when the offer is made, its accept with the video
// polled to a completed or early end, the decline, a start the Java side refuses, and the
// retry's return at the next table build.
#include <algorithm>

#include "KabuTest.h"
#include "engine/audio/AudioEngine.h"
#include "shell/parts/SpeakerPopup.h"

using namespace engine;

class KabuVideoRetryTest : public KabuTest {
protected:
    // Floor 2 open, no episode due unless a test asks.
    void SetUp() override {
        KabuTest::SetUp();
        Util::setLevel(6);
        setKey("episode_count", 1);
    }
    // A won deal on floor 2 (for 30,000), count - 1 right guesses, then a wrong one, up to the
    // 0.75 s after the card.
    void loseAt(int count) {
        winDeal(2);
        for (int game = 1; game < count; ++game) {
            takeDoubleUp({5, 1});
            guess(true, {8, 2});
            advance(0.8 + 0.6);
        }
        takeDoubleUp({5, 1});
        guess(true, {3, 2});
        advance(0.8);
    }
    bool offered() const { return dynamic_cast<SpeakerPopup*>(popup()) && panelSays(offerText()); }
    static std::string offerText() { return "Watch a video to play this game again?"; }
    void tapAccept() {
        ASSERT_TRUE(offered());
        tapItemTagged(panel(), KabuScene::kTagVideoAccept);
        step();
    }
    static size_t commands(const std::string& title, const std::string& message = "") {
        const auto& boxes = recordedMessageBoxes();
        return std::count_if(boxes.begin(), boxes.end(), [&](const MessageBoxRecord& r) {
            return r.title == title && (message.empty() || r.message == message);
        });
    }
    static size_t music(const std::string& op) { return AudioEngine::getInstance()->callsOf(op).size(); }
};

TEST_F(KabuVideoRetryTest, TheOfferNeedsAWonGameAReadyVideoAndTheRetry) {
    struct Case {
        int count;
        bool ready;
        bool offer;
    };
    for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{2, true, true}, Case{3, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "game " << c.count << (c.ready ? ", a video ready" : ", no video"));
        setVideo(c.ready);
        loseAt(c.count);
        advance(0.6);
        EXPECT_EQ(offered(), c.offer);
        if (!c.offer) {
            EXPECT_TRUE(panelSays("You lost"));
            continue;
        }
        auto* offer = dynamic_cast<SpeakerPopup*>(popup());
        EXPECT_EQ(frameOf(offer->speaker()), "wipe_chara2.png");
        // Declined: the run ends as lost, and the retry is gone for the deal.
        tapItemTagged(panel(), KabuScene::kTagVideoDecline);
        tapItemTagged(panel(), KabuScene::kTagVideoAccept);  // closing: nothing
        advance(0.6);
        EXPECT_FALSE(kabu()->canVideoRetry());
        EXPECT_FALSE(kabu()->isAdMovie());
        EXPECT_TRUE(panelSays("You lost"));
        EXPECT_FALSE(hasCommand("show_ad_movie"));
        // The next table build makes it available again.
        sameStake();
        EXPECT_TRUE(kabu()->canVideoRetry());
    }
}

TEST_F(KabuVideoRetryTest, AWatchedVideoReplaysTheLostGame) {
    setVideo(true);
    loseAt(3);
    advance(0.6);
    clearRecordedMessageBoxes();
    AudioEngine::getInstance()->clearCalls();
    tapAccept();
    EXPECT_EQ(commands("show_ad_movie"), 1u);
    EXPECT_EQ(commands("send_tracking_id", "71695"), 1u);
    EXPECT_EQ(music("pauseMusic"), 1u);
    EXPECT_EQ(popup(), nullptr);  // the offer goes at once
    EXPECT_FALSE(kabu()->canVideoRetry());
    EXPECT_TRUE(kabu()->isAdMovie());
    advance(2.0);  // polled, not ended
    EXPECT_TRUE(kabu()->isAdMovie());
    EXPECT_EQ(popup(), nullptr);

    setVideo(true, true, true);
    advance(0.5);
    EXPECT_FALSE(kabu()->isAdMovie());
    EXPECT_EQ(music("resumeMusic"), 1u);
    EXPECT_EQ(kabu()->doubleUpCount(), 2);
    advance(0.6);
    EXPECT_TRUE(panelSays("Play the game again!"));
    tap(Vec2(20, 20));  // the notice's cover: the notice closes itself
    advance(1.0);
    EXPECT_TRUE(panelSays("Play the game again!"));
    // Out, then the fade to black; at full black the same game again.
    scriptRand({5, 1});
    advance(0.5 + 1.0 + 0.1);
    EXPECT_EQ(kabu()->doubleUpCount(), 3);
    EXPECT_EQ(kabu()->doubleUpBet(), 120000);
    EXPECT_EQ(kabu()->gameState(), 4);
    advance(1.0 + 1.8);
    ASSERT_EQ(kabu()->gameState(), 5);
    EXPECT_EQ(commands("send_tracking_id"), 1u);

    // A second loss gets no offer.
    guess(true, {3, 2});
    advance(0.8 + 0.6);
    EXPECT_FALSE(offered());
    EXPECT_TRUE(panelSays("You lost"));
}

// Closed early: the message, whose OK makes the offer again; a start the Java side refuses (no
// video by the time of the tap) ends the same way, its event sent all the same.
TEST_F(KabuVideoRetryTest, AVideoClosedEarlyOrRefusedOffersAgain) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused start" : "closed early");
        setVideo(true);
        loseAt(2);
        advance(0.6);
        clearRecordedMessageBoxes();
        AudioEngine::getInstance()->clearCalls();
        if (refused) setVideo(false);
        tapAccept();
        EXPECT_EQ(commands("show_ad_movie"), refused ? 0u : 1u);
        EXPECT_EQ(commands("send_tracking_id", "71695"), 1u);
        EXPECT_EQ(popup(), nullptr);
        if (!refused) {
            advance(1.0);
            EXPECT_EQ(popup(), nullptr);
            setVideo(true, true, false);
        }
        advance(0.5);
        EXPECT_FALSE(kabu()->isAdMovie());
        EXPECT_EQ(music("resumeMusic"), 1u);
        advance(0.6);
        EXPECT_TRUE(panelSays("The video was closed early"));
        EXPECT_EQ(kabu()->doubleUpCount(), 2);

        // OK: the offer again, without asking for a video; accepting asks once more.
        Node* ok = findByClass<MenuItem>(panel());
        ASSERT_NE(ok, nullptr);
        tap(ok);
        advance(0.6);
        ASSERT_TRUE(offered());
        setVideo(true);
        tapAccept();
        EXPECT_EQ(commands("send_tracking_id", "71695"), 2u);
        EXPECT_EQ(commands("show_ad_movie"), refused ? 1u : 2u);
        setVideo(true, true, false);
        advance(0.5 + 0.6);
        ASSERT_TRUE(panelSays("The video was closed early"));
        tap(findByClass<MenuItem>(panel()));
        advance(0.6);
        // Declined at last: lost.
        tapItemTagged(panel(), KabuScene::kTagVideoDecline);
        advance(0.6);
        EXPECT_TRUE(panelSays("You lost"));
    }
}
