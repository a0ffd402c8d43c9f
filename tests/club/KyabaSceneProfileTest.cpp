// The profile card of a hostess and its enter and close buttons.
#include "KyabaMenuTest.h"
#include "engine/node/Transition.h"
#include "shell/parts/LevelGate.h"

using namespace engine;

// Opens a shop's list, taps a hostess and reads the card that slides in: its text lines, its gauge
// and its two buttons. The stored level and rate have to be set before the tap, as the card is
// filled when it opens. The last two tests follow the ways out, into the floor or back to the
// list, and tap each button twice to show that it acts once.
class KyabaSceneProfileTest : public KyabaMenuTest {
protected:
    std::string line(int tag) const {
        auto* label = dynamic_cast<Label*>(child(popupPanel(), tag));
        return label ? label->getString() : "<none>";
    }
    Node* gauge() const { return child(popupPanel(), KyabaScene::kTagGauge); }
};

TEST_F(KyabaSceneProfileTest, ANeverVisitedHostessGetsHerRowAndAnEmptyGauge) {
    openList(1);
    // -1 means that she has no row yet; opening her card makes one with level 0 and rate 0.
    ASSERT_EQ(Util::getKyabaManzokuLevel(2), -1);
    tapGirl(2);
    ASSERT_NE(popupPanel(), nullptr);
    EXPECT_EQ(Util::getKyabaManzokuLevel(2), 0);
    EXPECT_EQ(Util::getKyabaManzokuRate(2), 0);
    EXPECT_EQ(line(KyabaScene::kTagName), "もみじ");
    EXPECT_EQ(line(KyabaScene::kTagLevelLine), Util::formatText(clubText(11), {0}));
    EXPECT_EQ(line(KyabaScene::kTagItemLine), Util::formatText(clubText(12), {"品2"}));
    ASSERT_NE(gauge(), nullptr);
    // At rate 0 the bar is not built at all, rather than built with no width.
    EXPECT_EQ(child(gauge(), KyabaScene::kTagGaugeBar), nullptr);
    EXPECT_TRUE(hasLog("mitsugi_rate => 0"));
    EXPECT_NE(findLabel(Util::formatText(clubText(8), {"A2"}), popupPanel()), nullptr);
    EXPECT_NE(findLabel(Util::formatText(clubText(9), {"職2"}), popupPanel()), nullptr);
    EXPECT_NE(findLabel(Util::formatText(clubText(10), {"性格2"}), popupPanel()), nullptr);
    EXPECT_NE(findLabel("ひとこと2", popupPanel()), nullptr);
}

TEST_F(KyabaSceneProfileTest, HalfARateFillsHalfTheGaugeAndTheLevelHasNoBound) {
    // The row is made first, then given its values; a hostess never visited has none.
    Util::initKyabaData(3);
    Util::setKyabaManzokuRate(3, 50);
    Util::setKyabaManzokuLevel(3, 12);
    openList(1);
    tapGirl(3);
    EXPECT_TRUE(hasLog("mitsugi_rate => 50"));
    EXPECT_EQ(line(KyabaScene::kTagLevelLine), Util::formatText(clubText(11), {12}));
    Node* bar = child(gauge(), KyabaScene::kTagGaugeBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, gauge()->getContentSize().width / 2);
}

TEST_F(KyabaSceneProfileTest, AnItemWithoutRecordNamesNone) {
    Util::setLevel(9);
    openList(3);
    tapGirl(9);
    EXPECT_EQ(line(KyabaScene::kTagItemLine), Util::formatText(clubText(12), {""}));
}

TEST_F(KyabaSceneProfileTest, AHostessWithoutRecordOpensNothing) {
    openList(1);
    // Called directly, because no button on the list leads to a number outside 1 to 9.
    club()->showProfile(42);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_NE(girl(1), nullptr);
}

TEST_F(KyabaSceneProfileTest, EnterHandsHerOverSlidesOutThenFadesIntoTheFloorOnce) {
    openList(1);
    tapGirl(3);
    Node* enter = cardButton(KyabaScene::kTagEnter);
    ASSERT_NE(enter, nullptr);
    Node* card = popup();
    // Held by the test, so the pointer stays valid for the checks below even if the card leaves
    // the tree.
    card->retain();
    tap(enter);
    tap(enter);
    EXPECT_EQ(intKey("kyaba_no"), 3);
    advance(0.25);
    EXPECT_FALSE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()));
    // 0.25 s is still within the slide and 0.55 s is past it; the fade may begin only then.
    advance(0.3);
    // The card stays, out of sight, while the fade runs.
    EXPECT_NE(card->getParent(), nullptr);
    EXPECT_FALSE(card->getChildByTag(KyabaScene::kTagPanel)->isVisible());
    card->release();
    step();
    EXPECT_TRUE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()));
    KyabaFloorScene* floor = waitFor<KyabaFloorScene>(4);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->kyabaNo(), 3);
    settle();
    EXPECT_EQ(screenOf<KyabaFloorScene>(), floor);  // one floor only
}

TEST_F(KyabaSceneProfileTest, CloseTakesTheCardAwayOnceAndTheListWorksAgain) {
    openList(1);
    tapGirl(1);
    Node* close = cardButton(KyabaScene::kTagClose);
    ASSERT_NE(close, nullptr);
    tap(close);
    tap(close);
    advance(0.6);
    EXPECT_EQ(popup(), nullptr);
    // Closing hands nobody over, so the key stays at 0.
    EXPECT_EQ(intKey("kyaba_no"), 0);
    tapGirl(2);
    EXPECT_NE(cardButton(KyabaScene::kTagEnter), nullptr);
}
