#include <cstdio>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "kabu/KabuScene.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/RewardVideoOffer.h"
#include "shell/parts/SpeakerPopup.h"

using namespace engine;

namespace {

constexpr float kCompletedNotice = 1.0f;
constexpr float kReplayFade = 1.0f;

}  // namespace

RewardVideoOffer* KabuScene::videoOffer() {
    if (videoOffer_) return videoOffer_;
    RewardVideoOffer::Settings settings;
    settings.offer = [this] { showVideoRewardConfirm(false, doubleUpBet_); };
    settings.onComplete = [this] {
        isAdMovie_ = false;
        completeAdMovie();
    };
    settings.onClosedEarly = [this] {
        isAdMovie_ = false;
        cancelAdMovie();
    };
    settings.trackingEvent = "tracking_event_id_doubleup_movie";
    settings.trackAt = RewardVideoOffer::TrackAt::Accept;
    settings.disableFirst = false;
    settings.closedEarlyText = text(27);
    settings.messageHost = table();
    settings.messageZ = kZPopup;
    settings.messageTag = kTagPopup;
    settings.messagePanelTag = kTagPanel;
    settings.replaceMessage = true;
    if (Node* table = this->table()) settings.messageY = table->getContentSize().height / 2;
    videoOffer_ = RewardVideoOffer::create(this, std::move(settings));
    return videoOffer_;
}

// The offer to replay the lost game for a reward video, from the floor's dealer. Declining ends
// the run as lost; the retry is gone either way.
void KabuScene::showVideoRewardConfirm(bool win, int amount) {
    Node* table = this->table();
    if (!table) return;
    table->removeChildByTag(kTagPopup);
    char face[32];
    std::snprintf(face, sizeof face, "wipe_chara%d.png", floor_);
    SpeakerPopup::Speaker dealer;
    dealer.picture = face;
    dealer.scale = 0.8f;
    SpeakerPopup* popup = SpeakerPopup::open(table, kZPopup, kTagPopup, kTagPanel, dealer);
    if (!popup) return;
    popup->setMessage(text(26), 16);

    MenuItemSprite* accept = PopupParts::tintedButton("button1.png", [this, popup](Ref* sender) {
        if (popup->isClosing()) return;
        canVideoRetry_ = false;
        isAdMovie_ = true;
        if (RewardVideoOffer* offer = videoOffer()) offer->accept(dynamic_cast<MenuItem*>(sender), popup);
    });
    MenuItemSprite* decline = PopupParts::tintedButton("button2.png", [this, popup, win, amount](Ref* sender) {
        if (popup->isClosing()) return;
        PopupParts::playTapSound();
        if (auto* item = dynamic_cast<MenuItem*>(sender)) item->setEnabled(false);
        popup->close([this, win, amount] {
            canVideoRetry_ = false;
            showDoubleUpResult(win, amount);
        });
    });
    std::vector<MenuItem*> buttons;
    for (MenuItemSprite* item : {accept, decline})
        if (item) buttons.push_back(item);
    if (accept) accept->setTag(kTagVideoAccept);
    if (decline) decline->setTag(kTagVideoDecline);
    popup->addItemRow(buttons, PopupParts::frameHeight("button4.png"), 10);
    popup->slideToHost();
}

// The poll of the video's end, every 0.5 s from the accept (the offer's wait runs it).
void KabuScene::checkAdMovie(float) {
    if (!isAdMovie_ || !videoOffer_) return;
    videoOffer_->poll();
}

// Watched to the end: the lost game is played again for the same amount at the same place in
// the run, after a notice and a fade through black.
void KabuScene::completeAdMovie() {
    --doubleUpCount_;
    Node* table = this->table();
    if (!table) return;
    table->removeChildByTag(kTagPopup);
    // A notice that closes itself: set before it goes on stage, so a tap on its cover cannot
    // take the replay away.
    Popup* popup = Popup::create(1.2f, 1.0f, "popup.png", kTagPanel);
    if (!popup) return;
    popup->setClosesByItself(true);
    const Size visible = Director::getInstance()->getVisibleSize();
    popup->setPosition(table->convertToNodeSpace(Director::getInstance()->getVisibleOrigin() +
                                                 Vec2(visible.width / 2, visible.height / 2)));
    table->addChild(popup, kZPopup, kTagPopup);
    const Size ps = popup->panelSize();
    popup->addLine(text(42), 17, Vec2(ps.width / 2, ps.height / 2));
    popup->slideInTo(table->getContentSize().height / 2, [this, popup] {
        popup->runAction(Sequence::create(DelayTime::create(kCompletedNotice), CallFunc::create([this, popup] {
            popup->close([this] { curtain([this] { showDoubleUpChance(doubleUpBet_); }, kReplayFade); });
        })));
    });
}

// Closed early: the message whose OK makes the offer again.
void KabuScene::cancelAdMovie() {
    if (!table()) return;
    if (RewardVideoOffer* offer = videoOffer()) offer->showClosedEarly();
}
