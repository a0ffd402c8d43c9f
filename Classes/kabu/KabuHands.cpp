/*
 * Judges a hand and moves the deal on to another card, the next line or the end. checkCard asks
 * KabuRules what the cards mean and turns the answer into label text, timers and calls to hitCard
 * or hitNextLine. A special hand on the chosen line goes through wonAtOnce, while whatever the
 * dealer's hand decides goes through endDeal. Both then lead to the boss score or, on an ordinary
 * table, to the double-up offer or the loss.
 */
#include "data/Util.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "kabu/KabuScene.h"
#include "shell/PopupParts.h"
#include "shell/parts/CutIn.h"

using namespace engine;
using KabuRules::Special;

namespace {

constexpr float kSettleDelay = 0.75f;

}  // namespace

int KabuScene::getTotal(std::vector<int> cards) { return KabuRules::value(cards); }

// This and the four tests below look up cards just for hands 1, 2 and 5; another number answers
// false before cardsOf is called.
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

// Works for the three kinds of hand in turn: dealer, chosen line, other line. With fewer than two
// cards there is nothing to judge, so it returns without moving the deal on.
void KabuScene::checkCard(int hand) {
    Node* table = this->table();
    if (!table) return;
    const std::vector<int>& cards = cardsOf(hand);
    if (cards.size() < 2) return;
    auto* total = dynamic_cast<Label*>(table->getChildByTag(totalTag(hand)));
    if (total) total->setString(Util::formatText("%d", {getTotal(cards)}));
    const Special special = KabuRules::specialOf(cards);
    // Replaces the number with the hand's name. It is called just in the branches where the hand
    // is special, since nameText gives 0 for an ordinary one.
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
            // The pause lets the player read the total before the next card comes.
            case KabuRules::DealerTurn::Draws: later(kSettleDelay, [this] { hitCard(KabuRules::kDealer, true); }); break;
            case KabuRules::DealerTurn::PlayerWins: endDeal(true); break;
            case KabuRules::DealerTurn::DealerWins: endDeal(false); break;
        }
        return;
    }

    if (total) total->setVisible(true);
    // The chosen line waits for the player after two ordinary cards, so nothing is scheduled in
    // that case. The other line plays itself by a fixed rule.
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
    const int amount = KabuRules::winAmount(special, bet_);
    // The cut-in takes a few seconds, and the table may be rebuilt meanwhile. The number is
    // remembered here and compared when the cut-in ends, so an old win cannot open its offer on a
    // new table.
    const int build = build_;
    playCrossingCutIn(KabuRules::cutInPicture(special), 0.75f, [this, amount, build] {
        if (build != build_) return;
        changeOyajiWipe(2);
        later(kSettleDelay, [this, amount] {
            if (bossMatch())
                showBossResult(1, 0);
            else
                showDoubleUpConfirm(amount);
        });
    });
}

// The sprite is created just to learn the picture's width, from which the path is worked out. With
// a table 320 wide and a picture 300 wide, x goes from 620 to 150, where it holds for a second,
// and then to -300. Both ends are a full picture width outside the table, so it is hidden before
// and after. A caller with nothing to do afterwards passes an empty function.
void KabuScene::playCrossingCutIn(const std::string& picture, float delay, std::function<void()> then) {
    Node* table = this->table();
    if (!table) return;
    const Size ts = table->getContentSize();
    CutIn::Spec spec;
    spec.picture = picture;
    const float cw = PopupParts::partSprite(picture)->getContentSize().width;
    spec.at = Vec2(ts.width + cw, ts.height / 2);
    spec.z = kZCutIn;
    spec.delay = delay;
    spec.slides = true;
    spec.slide.to = Vec2(cw / 2, ts.height / 2);
    spec.slide.leaves = true;
    spec.slide.leaveTo = Vec2(-cw, ts.height / 2);
    spec.sound = "bj_cut_in.mp3";
    spec.soundAt = CutIn::SoundAt::Settled;
    spec.hold = 1.0f;
    spec.removes = true;
    spec.then = std::move(then);
    CutIn::play(table, spec);
}

// A deal decided by the comparison or the dealer's special hand: the faces react, and the boss
// match scores it or the ordinary table offers the double-up (won) or shows the loss.
void KabuScene::endDeal(bool won) {
    // The faces change at once and the outcome follows after the pause, so the reaction is seen
    // before a popup covers the table.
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
