// The message popup with a speaker: "ending_pop.png" at its own size on its host, the speaker in
// the lower right corner, the message from the top, a row of buttons at a "button4.png" height,
// sliding to the host's middle (after a wait when asked); one close.
#include "GamePartsTest.h"
#include "shell/PopupParts.h"
#include "shell/parts/SpeakerPopup.h"

using namespace engine;

namespace {

constexpr int kTagModal = 10;
constexpr int kTagPanel = 17;
constexpr int kTagMessage = 5;
constexpr int kTagRow = 6;
constexpr int kTagAccept = 7;
constexpr int kTagDecline = 8;

class SpeakerPopupTest : public GamePartsTest {
protected:
    struct Counts {
        int accepted = 0;
        int afterClose = 0;
    };

    SpeakerPopup* offer(Node* host, const std::string& face, Counts* counts) {
        SpeakerPopup::Speaker speaker;
        speaker.picture = face;
        speaker.scale = 0.8f;
        speaker.dx = 10;
        SpeakerPopup* popup = SpeakerPopup::open(host, 24, kTagModal, kTagPanel, speaker);
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->setMessage("Watch a video for a fever?", 16, kTagMessage);
        Popup::Button accept;
        accept.frame = "button1.png";
        accept.tag = kTagAccept;
        accept.onTap = [counts] {
            PopupParts::playTapSound();
            ++counts->accepted;
        };
        accept.afterClose = [counts] { ++counts->afterClose; };
        Popup::Button decline;
        decline.frame = "button2.png";
        decline.tag = kTagDecline;
        popup->addButtons({accept, decline}, 10, kTagRow);
        return popup;
    }
};

TEST_F(SpeakerPopupTest, TheSpeakerStandsInTheCornerAndThePanelSlidesToTheHostMiddleOnce) {
    Node* table = openTable();
    table->setContentSize(Size(win().width, 500));
    Counts counts;
    SpeakerPopup* popup = offer(table, "chouhan_staff.png", &counts);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(table->getChildByTag(kTagModal), popup);
    EXPECT_EQ(popup->getLocalZOrder(), 24);
    Node* panel = popup->getChildByTag(kTagPanel);
    ASSERT_EQ(panel, popup->panel());
    ASSERT_TRUE(popup->hasPanelPicture());
    const Size ps = popup->panelSize();
    EXPECT_EQ(ps, Size(300, 100));  // "ending_pop.png" at its own size

    // The staff member: 60 x 70 unscaled, at scale 0.8, centre (300 - 30 + 10, 0.4 x 70 + 2).
    Sprite* face = popup->speaker();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(frameOf(face), "chouhan_staff.png");
    EXPECT_FLOAT_EQ(face->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(face->getPositionX(), 280);
    EXPECT_FLOAT_EQ(face->getPositionY(), 30);

    auto* message = dynamic_cast<Label*>(panel->getChildByTag(kTagMessage));
    ASSERT_NE(message, nullptr);
    EXPECT_FLOAT_EQ(message->getContentSize().width, ps.width - 20);
    EXPECT_FLOAT_EQ(message->getPositionY() + message->getContentSize().height / 2, ps.height - 10);
    Node* row = panel->getChildByTag(kTagRow);
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->getPositionY(), 30);  // a "button4.png" is 30 points tall

    // Waiting 0.75 s above the host, then 0.5 s down to the host's middle.
    popup->slideToHost(0.75f);
    const float above = panel->getPositionY();
    EXPECT_GT(above - ps.height / 2, win().height);
    advance(0.75);
    EXPECT_FLOAT_EQ(panel->getPositionY(), above);
    advance(0.5);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 250);

    Node* accept = findByTagPath({kTagRow, kTagAccept}, panel);
    ASSERT_NE(accept, nullptr);
    popup->retain();
    tap(accept);
    tap(accept);
    tap(findByTagPath({kTagRow, kTagDecline}, panel));
    advance(0.55);
    EXPECT_EQ(counts.accepted, 1);
    EXPECT_EQ(counts.afterClose, 1);
    EXPECT_EQ(effectsPlayed("infl.mp3"), 1u);
    EXPECT_FALSE(inTree(popup));
    popup->release();
}

TEST_F(SpeakerPopupTest, AMissingSpeakerLeavesAStandInAndTheButtonsWork) {
    Node* table = openTable();
    Counts counts;
    SpeakerPopup* popup = offer(table, "no_such_dealer.png", &counts);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(hasLog("picture missing => no_such_dealer.png"));
    ASSERT_NE(popup->speaker(), nullptr);
    EXPECT_EQ(popup->speaker()->getContentSize(), Size::ZERO);
    popup->slideToHost();
    advance(0.5);
    tap(findByTagPath({kTagRow, kTagAccept}, popup->panel()));
    advance(0.55);
    EXPECT_EQ(counts.afterClose, 1);
    EXPECT_EQ(table->getChildByTag(kTagModal), nullptr);
    EXPECT_EQ(SpeakerPopup::open(nullptr, 1, 1, 1, {}), nullptr);
}

// A message panel that is not a popup (the quiz panel) takes its speaker the same way.
TEST_F(SpeakerPopupTest, APlainPanelTakesItsSpeakerInTheCorner) {
    Node* panel = Node::create();
    panel->setContentSize(Size(300, 100));
    SpeakerPopup::Speaker hostess;
    hostess.picture = "chouhan_staff.png";
    hostess.scale = 0.9f;
    hostess.dx = -5;
    hostess.heightShare = 0.45f;
    Sprite* face = SpeakerPopup::placeSpeaker(panel, hostess);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getParent(), panel);
    EXPECT_FLOAT_EQ(face->getPositionX(), 300 - 30 - 5);
    EXPECT_FLOAT_EQ(face->getPositionY(), 70 * 0.9f / 2 + 2);
}

}  // namespace
