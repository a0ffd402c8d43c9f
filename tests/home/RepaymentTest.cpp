// Repayment day: the collector's arrival, the decision, the cash confirm, the short-money popup
// with its helpers and reward videos, the gold-wing payment and the give-up, down to the keys the
// result screen reads.
#include "HomeTest.h"
#include "shell/GoldWingAskLayer.h"

using namespace engine;

class RepaymentTest : public HomeTest {
protected:
    // A repayment-day room after the collector's arrival.
    RoomScene* arrive() {
        setKey("isZolvat", true);
        Util::setActionCount(7);
        RoomScene* r = openRoom();
        advance(0.8);
        return r;
    }
    // Arrival, the collector's line, then the decision; the popup has slid in.
    RoomScene* decide() {
        RoomScene* r = arrive();
        tapEmpty();
        tapEmpty();
        advance(0.6);
        return r;
    }
    Node* ngButton(RoomScene* r, int tag) {
        Node* menu = child(roomPanel(r), RoomScene::kTagPopupMenu);
        return child(menu, tag);
    }
    // The picture of the short-money popup (a child of its modal layer).
    std::string ngPicture(RoomScene* r) {
        Node* modal = child(bgOf(r), RoomScene::kTagPopup);
        if (!modal) return "<none>";
        for (Node* c : modal->getChildren())
            if (c->getLocalZOrder() == 1)
                if (auto* s = dynamic_cast<Sprite*>(c)) return s->getImageName();
        return "<none>";
    }
    std::string collectorBalloon(RoomScene* r) {
        Node* balloon = child(child(bgOf(r), RoomScene::kTagPopup), RoomScene::kTagCollectorBalloon);
        auto labels = balloon ? findLabelsContaining("", balloon) : std::vector<Label*>{};
        return labels.empty() ? "<none>" : labels.front()->getString();
    }
    ZolvatResultScene* toResult() { return waitFor<ZolvatResultScene>(3.0); }

    // Asks a helper from the short-money popup (help button, then the helper's button).
    void askHelper(RoomScene* r, int helper) {
        ASSERT_NE(ngButton(r, RoomScene::kTagHelpButton), nullptr);
        tap(ngButton(r, RoomScene::kTagHelpButton));
        advance(0.6);
        tapItemTagged(roomPanel(r), helper);
        advance(0.6);
    }
};

TEST_F(RepaymentTest, CollectorArrivesSpeaksAndTheMoneyDecides) {
    RoomScene* r = arrive();
    Node* bg = bgOf(r);
    auto* collector = dynamic_cast<Sprite*>(child(bg, RoomScene::kTagCollector));
    auto* father = dynamic_cast<Sprite*>(child(bg, RoomScene::kTagFather));
    ASSERT_TRUE(collector && father);
    EXPECT_EQ(father->getImageName(), "level3_oyaji_3.png");
    EXPECT_EQ(collector->getPosition(), Vec2(30 + 6, 568 - 80 - 20));
    EXPECT_EQ(r->getRoomState(), RoomScene::kStateCollectorWaits);
    tapEmpty();
    EXPECT_EQ(balloonText(r), roomText(6));
    // Money equal to the instalment: the cash confirm.
    Util::setMoney(50000);
    tapEmpty();
    EXPECT_EQ(r->getRoomState(), RoomScene::kStateConfirmOpen);
    EXPECT_EQ(balloonText(r), "<none>");
    Node* panel = roomPanel(r);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelText(panel, RoomScene::kTagPopupLabel), "50,000円 を返済します。");
    // A further tap does nothing.
    tapEmpty();
    EXPECT_EQ(roomPanel(r), panel);
}

TEST_F(RepaymentTest, OneShortOpensTheShortMoneyPopup) {
    Util::setMoney(49999);
    RoomScene* r = decide();
    ASSERT_NE(roomPanel(r), nullptr);
    EXPECT_EQ(ngPicture(r), "zolvat_start.png");
    EXPECT_EQ(collectorBalloon(r), roomText(12));
    EXPECT_EQ(labelText(roomPanel(r), RoomScene::kTagPopupLabel), roomText(18));
    // No video loaded: no help button.
    EXPECT_EQ(ngButton(r, RoomScene::kTagHelpButton), nullptr);
    EXPECT_NE(ngButton(r, RoomScene::kTagGoldWingButton), nullptr);
    EXPECT_NE(ngButton(r, RoomScene::kTagGiveUpButton), nullptr);
}

TEST_F(RepaymentTest, CashPaymentHandsOverResultAndInstalment) {
    RoomScene* r = decide();
    tapMenuItem(roomPanel(r), RoomScene::kTagPopupMenu);
    EXPECT_EQ(intKey("zolvat_result"), 1);
    // The result screen is built at once: it has read the instalment and reset the key.
    EXPECT_EQ(intKey("zolvat_money"), 0);
    ZolvatResultScene* res = toResult();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getOutcome(), 1);
    EXPECT_EQ(res->getAmountPaid(), 50000);
    // Nothing is paid by the room itself.
    EXPECT_EQ(Util::getMoney(), 50000);
}

TEST_F(RepaymentTest, ASecondTapOnTheCashButtonHandsOverOnce) {
    RoomScene* r = decide();
    Node* button = child(roomPanel(r), RoomScene::kTagPopupMenu)->getChildren().front();
    tap(button);
    tap(button);
    ZolvatResultScene* res = toResult();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getAmountPaid(), 50000);
    EXPECT_EQ(countLog("zolvat result => 1"), 1u);
    EXPECT_EQ(countLog("zolvat result screen => 1 50000"), 1u);
}

TEST_F(RepaymentTest, GoldWingsPayWhenTheyCoverTheLevelElseThePromptOpens) {
    Util::setMoney(100);
    Util::setGoldWing(2);
    RoomScene* r = decide();
    tap(ngButton(r, RoomScene::kTagGoldWingButton));
    step();
    EXPECT_NE(dynamic_cast<GoldWingAskLayer*>(r->getChildByTag(RoomScene::kTagBuyWing)), nullptr);
    EXPECT_NE(roomPanel(r), nullptr);
    EXPECT_FALSE(keys()->getIntegerForKey("zolvat_result", 99) != 99);
    // Bought one more: the same button pays now.
    r->removeChildByTag(RoomScene::kTagBuyWing);
    Util::setGoldWing(3);
    tap(ngButton(r, RoomScene::kTagGoldWingButton));
    EXPECT_EQ(intKey("zolvat_result"), 3);
    EXPECT_EQ(Util::getGoldWing(), 3);
    ZolvatResultScene* res = toResult();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getAmountPaid(), 50000);
}

TEST_F(RepaymentTest, GiveUpWritesOnlyTheResultAfterTheBalloonChanges) {
    Util::setMoney(100);
    setKey("zolvat_money", 0);
    RoomScene* r = decide();
    tap(ngButton(r, RoomScene::kTagGiveUpButton));
    advance(0.6);
    EXPECT_EQ(collectorBalloon(r), roomText(24));
    EXPECT_EQ(keys()->getIntegerForKey("zolvat_result", 99), 99);
    advance(1.05);
    EXPECT_EQ(intKey("zolvat_result"), -1);
    EXPECT_EQ(intKey("zolvat_money"), 0);
    ZolvatResultScene* res = toResult();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getOutcome(), -1);
}

TEST_F(RepaymentTest, HelpersVideosAndTheLuckyOne) {
    Util::setMoney(100);
    setVideo(true);
    RoomScene* r = decide();
    const int lucky = r->getLuckyHelper();
    const int other = lucky == 1 ? 2 : 1;

    // An unlucky helper: the video starts, the poll waits for its end.
    askHelper(r, other);
    EXPECT_EQ(r->getHelperTriesLeft(), 4);
    EXPECT_TRUE(r->isVideoRunning());
    EXPECT_EQ(r->getRoomState(), RoomScene::kStateCollectorWaits);
    EXPECT_TRUE(hasCommand("show_ad_movie"));
    EXPECT_EQ(roomPanel(r), nullptr);
    EXPECT_TRUE(hasLog("selected name => " + roomText(32 + other)));
    advance(2.0);
    EXPECT_GE(countLog("check admovie"), 3u);
    setVideo(true, true, true);
    advance(0.5);
    EXPECT_FALSE(r->isVideoRunning());
    EXPECT_TRUE(hasCommand("send_tracking_id", "71691"));
    advance(0.3);
    ASSERT_NE(roomPanel(r), nullptr);
    EXPECT_EQ(labelText(roomPanel(r), RoomScene::kTagPopupLabel), roomText(31));
    advance(0.6);
    tapMenuItem(roomPanel(r), RoomScene::kTagPopupMenu);
    advance(0.6);
    // The short-money popup again, one try less.
    EXPECT_EQ(ngPicture(r), "zolvat1.png");
    EXPECT_EQ(collectorBalloon(r), roomText(13));

    // The same helper again: the button disables itself and nothing else happens.
    setVideo(true, false, false);
    tap(ngButton(r, RoomScene::kTagHelpButton));
    advance(0.6);
    engine::JniHelper::recorder().clearCalls();
    engine::clearRecordedMessageBoxes();
    tapItemTagged(roomPanel(r), other);
    EXPECT_EQ(r->getHelperTriesLeft(), 4);
    EXPECT_FALSE(r->isVideoRunning());
    EXPECT_FALSE(hasCommand("show_ad_movie"));

    // A video closed early uses the try and says so.
    Node* back = child(roomPanel(r), RoomScene::kTagBackMenu);
    ASSERT_NE(back, nullptr);
    tap(back->getChildren().front());
    advance(0.6);
    const int third = (lucky + 2) % 6 + 1 == other ? (lucky + 3) % 6 + 1 : (lucky + 2) % 6 + 1;
    askHelper(r, third);
    setVideo(true, true, false);
    advance(0.6);
    ASSERT_NE(roomPanel(r), nullptr);
    EXPECT_EQ(labelText(roomPanel(r), RoomScene::kTagPopupLabel), roomText(32));
    EXPECT_EQ(r->getHelperTriesLeft(), 3);
    advance(0.6);
    tapMenuItem(roomPanel(r), RoomScene::kTagPopupMenu);
    advance(0.6);
    EXPECT_EQ(ngPicture(r), "zolvat2.png");

    // The lucky helper pays.
    setVideo(true);
    askHelper(r, lucky);
    setVideo(true, true, true);
    advance(0.8);
    ASSERT_NE(roomPanel(r), nullptr);
    EXPECT_EQ(labelText(roomPanel(r), RoomScene::kTagPopupLabel), roomText(30));
    advance(0.6);
    tapMenuItem(roomPanel(r), RoomScene::kTagPopupMenu);
    advance(0.6);
    EXPECT_EQ(intKey("zolvat_result"), 2);
    ZolvatResultScene* res = toResult();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getAmountPaid(), 50000);
}

TEST_F(RepaymentTest, NoTriesLeftShowsTheLastPictureAndNoHelpButton) {
    Util::setMoney(100);
    setVideo(true);
    RoomScene* r = decide();
    int asked = 0;
    for (int helper = 1; helper <= 6 && asked < 5; ++helper) {
        if (helper == r->getLuckyHelper()) continue;
        askHelper(r, helper);
        setVideo(true, true, false);
        advance(0.6);
        advance(0.6);
        tapMenuItem(roomPanel(r), RoomScene::kTagPopupMenu);
        advance(0.6);
        setVideo(true);
        ++asked;
    }
    EXPECT_EQ(r->getHelperTriesLeft(), 0);
    EXPECT_EQ(ngPicture(r), "zolvat5.png");
    EXPECT_EQ(collectorBalloon(r), roomText(17));
    EXPECT_EQ(ngButton(r, RoomScene::kTagHelpButton), nullptr);
}

TEST_F(RepaymentTest, LevelTenUsesItsTextsAndScalesTheFigures) {
    Util::setLevel(10);
    Util::setMoney(3000000);
    RoomScene* r = arrive();
    Node* bg = bgOf(r);
    EXPECT_FLOAT_EQ(child(bg, RoomScene::kTagCollector)->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(child(bg, RoomScene::kTagFather)->getScale(), 0.8f);
    tapEmpty();
    EXPECT_EQ(balloonText(r), roomText(41));
    tapEmpty();
    advance(0.6);
    EXPECT_EQ(labelText(roomPanel(r), RoomScene::kTagPopupLabel), "しょうぐん様 3,000,000円 を返済します。");
}

TEST_F(RepaymentTest, APopupButtonTappedTwiceWhileSlidingOutActsOnce) {
    Util::setMoney(100);
    setVideo(true);
    RoomScene* r = decide();
    const int other = r->getLuckyHelper() == 1 ? 2 : 1;
    askHelper(r, other);
    setVideo(true, true, false);
    advance(0.6);
    ASSERT_NE(roomPanel(r), nullptr);
    advance(0.6);
    // The fail popup's OK twice during its slide-out: one short-money popup follows.
    Node* ok = child(roomPanel(r), RoomScene::kTagPopupMenu)->getChildren().front();
    tap(ok);
    advance(0.2);
    tap(ok);
    advance(1.0);
    size_t popups = 0;
    for (Node* c : bgOf(r)->getChildren()) popups += c->getTag() == RoomScene::kTagPopup ? 1 : 0;
    EXPECT_EQ(popups, 1u);
    EXPECT_EQ(ngPicture(r), "zolvat1.png");

    // The helper choice's back button twice: the same.
    tap(ngButton(r, RoomScene::kTagHelpButton));
    advance(0.6);
    Node* back = child(roomPanel(r), RoomScene::kTagBackMenu)->getChildren().front();
    tap(back);
    advance(0.2);
    tap(back);
    advance(1.0);
    popups = 0;
    for (Node* c : bgOf(r)->getChildren()) popups += c->getTag() == RoomScene::kTagPopup ? 1 : 0;
    EXPECT_EQ(popups, 1u);
}

// Once a choice on the short-money panel is made, its other buttons ignore taps: a gold-wing tap
// during the give-up's slide opens no prompt (whose purchase screen would cover the room), and a
// help tap asks nobody.
TEST_F(RepaymentTest, AfterAChoiceThePanelsOtherButtonsIgnoreTaps) {
    Util::setMoney(100);
    Util::setGoldWing(0);
    setVideo(true);
    RoomScene* r = decide();
    Node* wings = ngButton(r, RoomScene::kTagGoldWingButton);
    Node* help = ngButton(r, RoomScene::kTagHelpButton);
    ASSERT_TRUE(wings && help);
    tap(ngButton(r, RoomScene::kTagGiveUpButton));
    tap(wings);
    tap(help);
    step();
    EXPECT_EQ(r->getChildByTag(RoomScene::kTagBuyWing), nullptr);
    EXPECT_EQ(child(roomPanel(r), RoomScene::kTagHelperRow), nullptr);
    EXPECT_EQ(r->getHelperTriesLeft(), 5);
    advance(0.6);
    EXPECT_EQ(collectorBalloon(r), roomText(24));
    ZolvatResultScene* res = toResult();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getOutcome(), -1);
}

// The give-up's delay belongs to the hand-over: a screen pushed over the room does not stop it,
// and the result screen follows once the room is back, not over the pushed screen.
TEST_F(RepaymentTest, AGiveUpUnderwayOutlivesAPushedScreen) {
    Util::setMoney(100);
    RoomScene* r = decide();
    tap(ngButton(r, RoomScene::kTagGiveUpButton));
    advance(0.6);
    Scene* covering = Scene::create();
    Director::getInstance()->pushScene(covering);
    advance(1.5);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), covering);
    EXPECT_EQ(keys()->getIntegerForKey("zolvat_result", 99), 99);
    Director::getInstance()->popScene();
    ZolvatResultScene* res = toResult();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getOutcome(), -1);
    EXPECT_EQ(countLog("zolvat result => -1"), 1u);
}

// A helper is the helper popup's last tap: a second helper during its slide-out uses no try and
// starts no second video.
TEST_F(RepaymentTest, ASecondHelperDuringTheSlideOutAsksNobody) {
    Util::setMoney(100);
    setVideo(true);
    RoomScene* r = decide();
    tap(ngButton(r, RoomScene::kTagHelpButton));
    advance(0.6);
    engine::clearRecordedMessageBoxes();
    Node* panel = roomPanel(r);
    tapItemTagged(panel, 1);
    tapItemTagged(panel, 2);
    advance(0.2);
    tapItemTagged(panel, 3);
    EXPECT_EQ(r->getHelperTriesLeft(), 4);
    EXPECT_EQ(r->getHelpersAsked(), std::vector<int>{1});
    size_t videos = 0;
    for (const auto& m : engine::recordedMessageBoxes()) videos += m.title == "show_ad_movie" ? 1 : 0;
    EXPECT_EQ(videos, 1u);
}

// A damaged asset update without the panel picture: the short-money popup still shows its lines
// and its choices, and the give-up still leads on.
TEST_F(RepaymentTest, WithoutThePanelPictureTheShortMoneyPopupStillOffersItsChoices) {
    Util::setMoney(100);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("popup.png");
    RoomScene* r = decide();
    ASSERT_NE(roomPanel(r), nullptr);
    EXPECT_TRUE(hasLog("popup panel picture missing => popup.png"));
    EXPECT_EQ(labelText(roomPanel(r), RoomScene::kTagPopupLabel), roomText(18));
    EXPECT_NE(ngButton(r, RoomScene::kTagGoldWingButton), nullptr);
    ASSERT_NE(ngButton(r, RoomScene::kTagGiveUpButton), nullptr);
    tap(ngButton(r, RoomScene::kTagGiveUpButton));
    ZolvatResultScene* res = toResult();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->getOutcome(), -1);
}
