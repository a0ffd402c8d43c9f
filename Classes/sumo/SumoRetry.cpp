/*
 * Decides whether a lost bout may be fought again in return for a share. checkRetry either shows
 * the loss or opens the offer; closing the offer shows the loss, and shareOK replays the bout
 * through restartBout. shareOffer_ is true while an offer is open and tells shareOK whether a
 * replay is due.
 */
#include "data/Util.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"
#include "shell/parts/SharePost.h"
#include "sumo/SumoBattleScene.h"

using namespace engine;

namespace {

constexpr int kTextPost = 1;
constexpr int kTextOffer = 30;
constexpr int kTextThanks = 31;
constexpr const char* kTitlePhrase = "Velmisquor";
constexpr const char* kSharePicture = "sns_share.png";
const Color4B kBlue(0, 0, 255, 255);

}  // namespace

void SumoBattleScene::checkRetry(const std::string& technique) {
    const int count = Util::getSumoPlayCount();
    if (offersRetry(count)) {
        showRetryChance(technique);
        return;
    }
    // The play count rises here or in shareOK. Closing the offer leaves it unchanged.
    Util::setSumoPlayCount(count + 1);
    showResult(false, technique);
}

void SumoBattleScene::showRetryChance(std::string technique) {
    Node* bg = ring();
    Popup* popup = bg ? Popup::placeOn(bg, kZOverlay, kTagOverlay, 1.3f, 1.3f, kTagPanel) : nullptr;
    if (!popup) {
        // With nowhere to put the offer the loss is shown at once, so the bout still reaches its
        // result.
        showResult(false, technique);
        return;
    }
    shareOffer_ = true;
    const Size ps = popup->panelSize();
    Sprite* ojisan = PopupParts::partSprite("share_ojisan.png");
    ojisan->setPosition(Vec2(ps.width / 2, ps.height));
    popup->panel()->addChild(ojisan, 1);
    Label* offer = popup->addLine(text(kTextOffer), 18, Vec2(ps.width / 2, ps.height / 2), kBlue);
    offer->setPositionY(ps.height / 2 + 10 + offer->getContentSize().height / 2);

    Popup::Button share = Popup::tapButton("tw_icon.png", kTagShareButton, [this] {
        const std::string post =
            Util::formatText(text(kTextPost), {Util::getLifeLevelName(Util::getLevel()), kTitlePhrase});
        log("m_sns_message => %s", post.c_str());
        fillShareSlot(this);
        SharePost::postPicture(this, post, kSharePicture);
    });
    // The popup has to stay open during the share, because shareOK looks it up by tag to show the
    // thanks.
    share.closes = false;
    const float shareHeight = PopupParts::frameHeight("tw_icon.png");
    popup->addButtonRow({share}, ps.height / 2 - shareHeight / 2 - 5);

    // Clearing shareOffer_ means that a shareOK arriving after the close still raises the count
    // but starts no replay.
    Popup::Button close = Popup::tapButton(
        "button4.png", kTagCloseButton, [this] { shareOffer_ = false; },
        [this, technique] { closeOffer(technique); });
    popup->addButtonRow({close}, PopupParts::frameHeight("button4.png") / 2 + 10);
    popup->slideIn();
}

void SumoBattleScene::closeOffer(const std::string& technique) { showResult(false, technique); }

void SumoBattleScene::shareOK() {
    Util::setSumoPlayCount(Util::getSumoPlayCount() + 1);
    if (!shareOffer_) return;
    shareOffer_ = false;
    auto startRetry = [this] {
        const Rect visible = visibleRect();
        Sprite* black = PopupParts::partSprite("black.png");
        black->setPosition(Vec2(visible.getMidX(), visible.getMidY()));
        black->setOpacity(0);
        addChild(black, kZOverlay, kTagBlack);
        // The sequence belongs to the black picture, a child of the scene and not of the ring. So
        // it survives restartBout, which empties the ring and stops the scene's own actions, and
        // can fade out over the new bout.
        black->runAction(Sequence::create(FadeIn::create(1.0f), CallFunc::create([this] { restartBout(); }),
                                          FadeOut::create(1.0f), RemoveSelf::create(), nullptr));
    };
    Node* bg = ring();
    auto* popup = bg ? bg->getChildByTag<Popup*>(kTagOverlay) : nullptr;
    if (!popup) {
        startRetry();
        return;
    }
    Node* panel = popup->panel();
    // Removes the offer's buttons too, so nothing can be tapped while the thanks are shown.
    panel->removeAllChildren();
    const Size ps = popup->panelSize();
    popup->addLine(text(kTextThanks), 18, Vec2(ps.width / 2, ps.height / 2));
    popup->runAction(Sequence::create(DelayTime::create(0.75f),
                                      CallFunc::create([popup, startRetry] { popup->close(startRetry); }), nullptr));
}

void SumoBattleScene::shareCancel() {}

void SumoBattleScene::restartBout() {
    Node* bg = ring();
    if (!bg) return;
    bg->removeAllChildren();
    addFront();
    // Drops the enemy's pushes and the referee's timer; the next line drops a waiting
    // sevenSecondTest. The per-frame update is lost as well, which is why scheduleUpdate follows.
    unscheduleAllCallbacks();
    stopAllActions();
    scheduleUpdate();
    battleState_ = kStateIntro;
    // Counting from 0 again makes the grapple come on the 15th push of the new bout.
    enemyPushCount_ = 0;
    inDohyo();
}
