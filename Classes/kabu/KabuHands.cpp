#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/PopupParts.h"

using namespace engine;
using KabuRules::Special;

namespace {

constexpr float kSettleDelay = 0.75f;

}  // namespace

int KabuScene::getTotal(std::vector<int> cards) { return KabuRules::value(cards); }

bool KabuScene::isShippin(int hand) const {
    return (hand == 1 || hand == 2 || hand == 5) && KabuRules::isShippin(cardsOf(hand));
}
bool KabuScene::isKuppin(int hand) const {
    return (hand == 1 || hand == 2 || hand == 5) && KabuRules::isKuppin(cardsOf(hand));
}
bool KabuScene::isArashi(int hand) const {
    return (hand == 1 || hand == 2 || hand == 5) && KabuRules::isArashi(cardsOf(hand));
}
bool KabuScene::isToppin(int hand) const {
    return (hand == 1 || hand == 2 || hand == 5) && KabuRules::isToppin(cardsOf(hand));
}
bool KabuScene::isHifumi(int hand) const {
    return (hand == 1 || hand == 2 || hand == 5) && KabuRules::isHifumi(cardsOf(hand));
}

void KabuScene::checkCard(int hand) {
    Node* table = this->table();
    if (!table) return;
    const std::vector<int>& cards = cardsOf(hand);
    if (cards.size() < 2) return;
    auto* total = dynamic_cast<Label*>(table->getChildByTag(totalTag(hand)));
    if (total) total->setString(Util::formatText("%d", {getTotal(cards)}));
    const Special special = KabuRules::specialOf(cards);
    auto showName = [this, total, special] {
        if (total) total->setString(text(KabuRules::nameText(special)));
    };

    if (hand == KabuRules::kDealer) {
        const int chosen = getUserSelectLine() == 2 ? 2 : 1;
        switch (KabuRules::dealerTurn(cards, getTotal(cardsOf(chosen)))) {
            case KabuRules::DealerTurn::DealerSpecial:
                showName();
                endDeal(false);
                break;
            case KabuRules::DealerTurn::Draws: later(kSettleDelay, [this] { hitCard(KabuRules::kDealer, true); }); break;
            case KabuRules::DealerTurn::PlayerWins: endDeal(true); break;
            case KabuRules::DealerTurn::DealerWins: endDeal(false); break;
        }
        return;
    }

    if (total) total->setVisible(true);
    if (hand == getUserSelectLine()) {
        switch (KabuRules::chosenTurn(cards)) {
            case KabuRules::ChosenTurn::WinsAtOnce:
                showName();
                wonAtOnce(hand, special);
                break;
            case KabuRules::ChosenTurn::Complete: hitNextLine(); break;
            case KabuRules::ChosenTurn::Waits: break;
        }
        return;
    }
    switch (KabuRules::otherTurn(cards)) {
        case KabuRules::OtherTurn::Special:
            showName();
            hitNextLine();
            break;
        case KabuRules::OtherTurn::Draws: later(kSettleDelay, [this, hand] { hitCard(hand, true); }); break;
        case KabuRules::OtherTurn::Stands: hitNextLine(); break;
    }
}

// The chosen line's special hand: its cut-in slides in from the right, holds and leaves left,
// then the win is paid as its multiple.
void KabuScene::wonAtOnce(int, Special special) {
    Node* table = this->table();
    if (!table) return;
    if (Node* actions = table->getChildByTag(kTagActions)) actions->setVisible(false);
    if (Node* help = table->getChildByTag(kTagHelpButton)) help->setVisible(false);
    const Size ts = table->getContentSize();
    Sprite* cutIn = PopupParts::partSprite(KabuRules::cutInPicture(special));
    const float cw = cutIn->getContentSize().width;
    cutIn->setPosition(Vec2(ts.width + cw, ts.height / 2));
    table->addChild(cutIn, 11);
    const int amount = KabuRules::winAmount(special, bet_);
    const int build = build_;
    cutIn->runAction(Sequence::create(
        DelayTime::create(0.75f), EaseBackInOut::create(MoveTo::create(0.25f, Vec2(cw / 2, ts.height / 2))),
        CallFunc::create([] {
            if (Util::isSE()) AudioEngine::getInstance()->playEffect("bj_cut_in.mp3");
        }),
        DelayTime::create(1.0f), EaseBackInOut::create(MoveTo::create(0.25f, Vec2(-cw, ts.height / 2))),
        CallFunc::create([this, amount, build] {
            if (build != build_) return;
            changeOyajiWipe(2);
            later(kSettleDelay, [this, amount] {
                if (bossMatch())
                    showBossResult(1, 0);
                else
                    showDoubleUpConfirm(amount);
            });
        }),
        RemoveSelf::create()));
}

// A deal decided by the comparison or the dealer's special hand: the faces react, and the boss
// match scores it or the ordinary table offers the double-up (won) or shows the loss.
void KabuScene::endDeal(bool won) {
    changeOyajiWipe(won ? 2 : 3);
    if (Node* table = this->table())
        if (Node* help = table->getChildByTag(kTagHelpButton)) help->setVisible(false);
    later(kSettleDelay, [this, won] {
        if (bossMatch())
            showBossResult(won ? 1 : 2, 0);
        else if (won)
            showDoubleUpConfirm(KabuRules::winAmount(Special::None, bet_));
        else
            showResult(2, 0);
    });
}
