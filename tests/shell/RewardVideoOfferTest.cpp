// The reward-video wait: the accept's steps, the poll every 0.5 s, the completed and the closed
// video, the closed-early message and its repeated offer, and a start that sends nothing.
#include "BoardPartsTest.h"
#include "data/AdMovieDelegate.h"
#include "data/AppPlatform.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/RewardVideoOffer.h"

using namespace engine;

namespace {

class RewardVideoOfferTest : public BoardPartsTest {
protected:
    static constexpr int kTagMessage = 10;
    static constexpr int kTagMessagePanel = 17;

    void SetUp() override {
        BoardPartsTest::SetUp();
        Util::setSE(true);
        JniHelper::recorder().clearCalls();
        screen_ = runPlainScreen();
    }

    // The video as the Java side reports it.
    static void setVideo(bool loaded, bool ended = false, bool rewarded = false) {
        auto& java = JniHelper::recorder();
        java.setAnswer(AppPlatform::kActivityClass, "isLoadVideo_Java", JavaValue::ofBool(loaded));
        java.setAnswer(AppPlatform::kActivityClass, "isAdMovieEnd_Java", JavaValue::ofBool(ended));
        java.setAnswer(AppPlatform::kActivityClass, "isAdMovieReward_Java", JavaValue::ofBool(rewarded));
    }
    static size_t music(const std::string& op) { return AudioEngine::getInstance()->callsOf(op).size(); }
    static size_t javaCalls(const std::string& method) {
        size_t n = 0;
        for (const JavaCall& c : JniHelper::recorder().calls()) n += c.method == method;
        return n;
    }

    // The cho-han fever's wait: the event for a completed video, the message on the screen.
    RewardVideoOffer* feverWait() {
        RewardVideoOffer::Settings settings;
        settings.offer = [this] { ++offers_; };
        settings.onComplete = [this] { ++completed_; };
        settings.trackingEvent = "tracking_event_id_fever_movie";
        settings.closedEarlyText = "Closed early";
        settings.messageZ = 24;
        settings.messageTag = kTagMessage;
        settings.messagePanelTag = kTagMessagePanel;
        return RewardVideoOffer::create(screen_, std::move(settings));
    }

    // An offer on the screen with its accept button.
    MenuItem* showOffer() {
        offer_ = Node::create();
        screen_->addChild(offer_, 24, kTagMessage);
        MenuItem* accept = PopupParts::tintedButton("button1.png", nullptr);
        offer_->addChild(Menu::createWithArray({accept}));
        return accept;
    }

    Node* messagePanel() const { return findByTagPath({kTagMessage, kTagMessagePanel}, screen_); }

    Layer* screen_ = nullptr;
    Node* offer_ = nullptr;
    int offers_ = 0;
    int completed_ = 0;
};

TEST_F(RewardVideoOfferTest, AcceptedVideoIsPolledAndCompletes) {
    setVideo(true);
    struct : AdMovieDelegate {} slot;
    AppPlatform::setAdMovieDelegate(&slot);
    RewardVideoOffer* wait = feverWait();
    MenuItem* accept = showOffer();

    wait->accept(accept, offer_);
    EXPECT_FALSE(accept->isEnabled());
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    EXPECT_EQ(music("pauseMusic"), 1u);
    EXPECT_TRUE(hasCommand("show_ad_movie"));
    EXPECT_EQ(screen_->getChildByTag(kTagMessage), nullptr);  // the offer goes at once
    EXPECT_TRUE(wait->isWaiting());

    advance(1.05);
    EXPECT_EQ(javaCalls("isAdMovieEnd_Java"), 2u);  // every 0.5 s
    EXPECT_EQ(completed_, 0);
    EXPECT_EQ(music("resumeMusic"), 0u);
    setVideo(true, true, true);
    advance(0.5);
    EXPECT_EQ(completed_, 1);
    EXPECT_FALSE(wait->isWaiting());
    EXPECT_EQ(music("resumeMusic"), 1u);
    EXPECT_EQ(AppPlatform::getAdMovieDelegate(), nullptr);
    EXPECT_TRUE(hasCommand("send_tracking_id", "71690"));
    EXPECT_EQ(countLog("send tracking event 71690"), 1u);
    // The poll has stopped: later ticks ask nothing.
    const size_t asked = javaCalls("isAdMovieEnd_Java");
    advance(2.0);
    EXPECT_EQ(javaCalls("isAdMovieEnd_Java"), asked);
    EXPECT_EQ(completed_, 1);
}

TEST_F(RewardVideoOfferTest, ClosedEarlyShowsTheMessageWhoseOkOffersAgain) {
    setVideo(true);
    RewardVideoOffer* wait = feverWait();
    MenuItem* accept = showOffer();
    wait->accept(accept, offer_);
    setVideo(true, true, false);
    advance(0.55);
    EXPECT_EQ(music("resumeMusic"), 1u);
    EXPECT_FALSE(hasCommand("send_tracking_id"));  // the fever's event is for a completed video only
    Node* panel = messagePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(findLabel("Closed early", panel), nullptr);
    advance(0.5);
    EXPECT_FLOAT_EQ(panel->getPositionY(), win().height / 2);

    // One tap on OK: the panel slides out, then the offer comes again, once.
    auto* ok = findByClass<MenuItem>(panel);
    ASSERT_NE(ok, nullptr);
    tap(ok);
    tap(ok);
    advance(0.6);
    EXPECT_EQ(screen_->getChildByTag(kTagMessage), nullptr);
    EXPECT_EQ(offers_, 1);
    EXPECT_EQ(completed_, 0);
}

TEST_F(RewardVideoOfferTest, AStartThatSendsNothingEndsAsAClosedVideo) {
    setVideo(false);
    RewardVideoOffer* wait = feverWait();
    MenuItem* accept = showOffer();
    wait->accept(accept, offer_);
    EXPECT_FALSE(hasCommand("show_ad_movie"));
    EXPECT_TRUE(wait->isWaiting());
    advance(0.55);
    EXPECT_FALSE(wait->isWaiting());
    EXPECT_EQ(javaCalls("isAdMovieEnd_Java"), 0u);
    EXPECT_EQ(music("resumeMusic"), 1u);
    EXPECT_NE(messagePanel(), nullptr);
    EXPECT_EQ(completed_, 0);
}

TEST_F(RewardVideoOfferTest, TheGamesDifferInTheEventsMomentAndAShownMessage) {
    // The kabu retry: the event at the tap, the message replacing a popup under its tag.
    setVideo(true);
    Node* table = Node::create();
    table->setContentSize(win());
    screen_->addChild(table, 0, 1);
    RewardVideoOffer::Settings settings;
    settings.offer = [this] { ++offers_; };
    settings.trackingEvent = "tracking_event_id_doubleup_movie";
    settings.trackAt = RewardVideoOffer::TrackAt::Accept;
    settings.disableFirst = false;
    settings.closedEarlyText = "Closed early";
    settings.messageHost = table;
    settings.messageZ = 10000;
    settings.messageTag = 9;
    settings.messagePanelTag = 8;
    settings.replaceMessage = true;
    RewardVideoOffer* wait = RewardVideoOffer::create(screen_, std::move(settings));
    MenuItem* accept = showOffer();
    wait->accept(accept, offer_);
    EXPECT_FALSE(accept->isEnabled());
    EXPECT_TRUE(hasCommand("send_tracking_id", "71695"));
    Node* stale = Node::create();
    stale->retain();
    table->addChild(stale, 10000, 9);
    setVideo(true, true, false);
    advance(0.55);
    EXPECT_EQ(stale->getParent(), nullptr);
    stale->release();
    EXPECT_NE(findByTagPath({9, 8}, table), nullptr);

    // The cho-han fever keeps a popup it finds under the tag and shows no message.
    engine::clearRecordedMessageBoxes();
    RewardVideoOffer* fever = feverWait();
    fever->accept(showOffer(), nullptr);  // the popup stays under the tag
    setVideo(true, true, false);
    advance(0.55);
    EXPECT_EQ(screen_->getChildByTag(kTagMessage), offer_);
    EXPECT_EQ(messagePanel(), nullptr);
}

}  // namespace
