// The cho-han deal from the call to its end: the roll with every rule that rolls again, the
// reveal, the boss match's count and the result popup with the payout.
#include <cstdio>

#include "casino/ChouhanScene.h"
#include "data/BossBattleInfo.h"
#include "data/BossMatch.h"
#include "data/Util.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/ParticleSystem.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"
#include "shell/parts/BossBoard.h"
#include "shell/parts/CutIn.h"
#include "shell/parts/GameLabel.h"
#include "shell/parts/ParticleBurst.h"
#include "shell/parts/ResultPopup.h"
#include "shell/parts/SpeechBalloon.h"

using namespace engine;

namespace {

// Decides a deal and then plays it out. The dice are final in rollAndReveal before a picture
// appears; die1_ and die2_ carry them through a chain of timed steps on the cut-in, where the cup
// lifts, the board names the outcome and the verdict slides in. showBoard turns dice and call into
// the result code, which endDeal uses to choose between a free retry and settling. Settling leads
// to the result popup on normal floors and to the win count in a boss match. Each step starts the
// next, so one that returns early ends the chain.
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

void playEffect(const char* file) {
    if (Util::isSE()) AudioEngine::getInstance()->playEffect(file);
}

std::string diePicture(int value) {
    char name[32];
    std::snprintf(name, sizeof name, "chouhan_dice%d.png", value);
    return name;
}

}  // namespace

// Equal dice are tested first because their sum is even: 3 and 3 is doubles and not cho.
int ChouhanScene::outcomeOf(int die1, int die2) {
    if (die1 == die2) return kDoubles;
    return (die1 + die2) % 2 == 0 ? kCho : kHan;
}

// Works on the given rules and number source alone, without touching the scene, and returns the
// dice with the owed wins that remain. It loops until no rule asks for another roll.
ChouhanScene::Roll ChouhanScene::rollDice(const RollRules& rules, const Draw& draw) {
    Roll roll;
    roll.owedWins = rules.owedWins;
    roll.die1 = draw(1, 6);
    // This draw is thrown away but still moves the source on, so a scripted source must supply
    // three values for the first roll and two for each later one.
    draw(1, 6);
    roll.die2 = draw(1, 6);
    for (;;) {
        bool again = false;
        // With the hiding item, dice that would show the hidden call are rolled again with no
        // limit on tries. Doubles are let through although their sum is even.
        if (rules.item == kItemHideCall && roll.die1 != roll.die2) {
            const bool even = (roll.die1 + roll.die2) % 2 == 0;
            if ((even && rules.hideSelect == kCho) || (!even && rules.hideSelect == kHan)) again = true;
        }
        if (rules.item == kItemDoubles) {
            draw(1, 3);
            // One chance in three to copy the first die, on top of natural doubles: 1/3 + 2/3 *
            // 1/6 = 4/9 for a pass. Of the two draws, just the second counts.
            if (draw(1, 3) == 1) roll.die2 = roll.die1;
        }
        const bool win = outcomeOf(roll.die1, roll.die2) == rules.select;
        ++roll.passes;
        if (rules.normalFloor) {
            log("m_fever_atari_count=>%d", roll.owedWins);
            // Owed wins push a fever towards winning. A natural win pays one off, and a doubles
            // win two, so the count can go from 1 to -1, which this test treats like 0.
            if (roll.owedWins > 0) {
                if (win) {
                    log("win!");
                    roll.owedWins -= rules.select == kDoubles ? 2 : 1;
                } else if (rules.feverCount <= 2 && roll.passes <= 10) {
                    again = true;
                }
            }
        }
        if (!again) return roll;
        log("again!");
        roll.die1 = draw(1, 6);
        roll.die2 = draw(1, 6);
    }
}

// A stake of 500 pays 1500, or 2000 in a fever; with doubles it pays 3000, or 4000 in a fever. A
// loss pays 0.
int ChouhanScene::payoutOf(int code, int stake, bool fever) {
    if (code == kWon) return stake * (fever ? 4 : 3);
    if (code == kWonDoubles) return stake * (fever ? 8 : 6);
    return 0;
}

std::string ChouhanScene::amountText(int payout) const {
    // Whole multiples of 10000 are shortened: 30000 becomes 3 with text 25 behind it, while 12500
    // is written out in full.
    if (payout % 10000 == 0) return Util::formatNumber(payout / 10000) + m_text.at(25);
    return Util::formatNumber(payout);
}

void ChouhanScene::checkResult() {
    // The state changes first. The table's talk is not stopped by name here, but ends itself at
    // its next tick when it finds the state is no longer 2.
    m_game_state = 3;
    SpeechBalloon::stopTalk(this, "showDealerMessage");
    Node* bg = table();
    if (!bg) return;
    if (Node* history = bg->getChildByTag(kTagHistory)) history->setVisible(false);
    if (Node* help = bg->getChildByTag(kTagHelp)) help->setVisible(false);
    hideItemSelectLayer();
    if (m_boss_no != 0) showFukidashi(m_text[m_boss_no * 100 + 6], 4);
    else showFukidashi(m_text[21], 2);
    // The wait lets the dealer's line run its 2 seconds before the cut-in covers the table.
    runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { rollAndReveal(); }), nullptr));
}

void ChouhanScene::rollAndReveal() {
    RollRules rules;
    rules.select = m_select;
    rules.item = m_current_use_item;
    rules.hideSelect = m_hide_select;
    // Switches off the owed wins for a boss match, and for the same reason the count is written
    // back on normal floors alone.
    rules.normalFloor = m_boss_no == 0;
    rules.feverCount = m_fever_count;
    rules.owedWins = m_fever_atari_count;
    const Roll roll = rollDice(rules, [](int min, int max) { return Util::getRand(min, max); });
    die1_ = roll.die1;
    die2_ = roll.die2;
    if (m_boss_no == 0) m_fever_atari_count = roll.owedWins;

    Node* bg = table();
    if (!bg) return;
    if (Node* history = bg->getChildByTag(kTagHistory)) history->setVisible(false);
    bg->removeChildByTag(kTagCutIn);
    Sprite* cutIn = PopupParts::partSprite("chouhan_cutin1.png");
    const Size cs = cutIn->getContentSize();
    const Size bs = bg->getContentSize();
    // Starts a full picture width past the table's right edge and slides left from there. Cup and
    // dice are its children, so they travel with it.
    cutIn->setPosition(Vec2(bs.width + cs.width, bs.height / 2));
    bg->addChild(cutIn, kZCutIn, kTagCutIn);
    Sprite* cup = PopupParts::partSprite("chouhan_tsubo.png");
    cup->setPosition(Vec2(cs.width / 2, cs.height / 2 + cup->getContentSize().height / 4));
    cutIn->addChild(cup, kZCup, kTagCup);
    Sprite* left = PopupParts::partSprite(diePicture(die1_));
    const float dw = left->getContentSize().width;
    left->setPosition(Vec2(cs.width / 2 - dw / 2, cs.height / 2));
    left->setFlippedX(true);
    cutIn->addChild(left, kZDice);
    Sprite* right = PopupParts::partSprite(diePicture(die2_));
    right->setPosition(Vec2(cs.width / 2 + right->getContentSize().width / 2, cs.height / 2));
    cutIn->addChild(right, kZDice);

    playEffect("drum-japanese2.mp3");
    cutIn->runAction(Sequence::create(EaseBackInOut::create(MoveTo::create(0.25f, Vec2(cs.width / 2, bs.height / 2))),
                                      CallFunc::create([this, cutIn] { revealArrival(cutIn); }), nullptr));
}

void ChouhanScene::revealArrival(Node* cutIn) {
    const Size cs = cutIn->getContentSize();
    CutIn::Spec spec;
    spec.picture = "chouhan_cutin2.png";
    spec.at = Vec2(cs.width / 2, cs.height / 2);
    spec.z = kZCutInPicture;
    spec.tag = kTagCutInPicture;
    spec.sound = "bj_cut_in.mp3";
    // The hold of 1.5 seconds fits inside the 2 second wait below, after which liftCup removes the
    // picture by its tag.
    spec.hold = 2.0f - 0.5f;
    CutIn::play(cutIn, spec);
    cutIn->runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this, cutIn] { liftCup(cutIn); }),
                                      nullptr));
}

void ChouhanScene::liftCup(Node* cutIn) {
    cutIn->removeChildByTag(kTagCutInPicture);
    Node* cup = cutIn->getChildByTag(kTagCup);
    if (!cup) return;
    // The cup rises by two thirds of its height and stays on the cut-in, because showBoard hangs
    // the outcome board on it.
    cup->runAction(Sequence::create(MoveBy::create(0.25f, Vec2(0, cup->getContentSize().height / 1.5f)),
                                    DelayTime::create(0.75f), CallFunc::create([this, cutIn] { showBoard(cutIn); }),
                                    nullptr));
}

void ChouhanScene::showBoard(Node* cutIn) {
    const int outcome = outcomeOf(die1_, die2_);
    std::string name;
    if (outcome == kDoubles) {
        // A pair of ones has a name of its own in entry 10; other pairs join the die's word with
        // entry 11. Dice 2 and 5 join entries 2 and 5 and, with an odd sum of 7, add text 39.
        name = die1_ == 1 ? m_result_text[10] : m_result_text[die1_] + m_result_text[11];
        resultText_ = name + m_text[40];
        resultCode_ = m_select == kDoubles ? kWonDoubles : kLost;
    } else {
        name = m_result_text[die1_] + m_result_text[die2_];
        resultText_ = name + m_text[outcome == kCho ? 38 : 39];
        resultCode_ = m_select == outcome ? kWon : kLost;
    }
    // The history keeps what the dice showed, not whether the player won, as showHistory names
    // outcomes.
    m_history.push_back(outcome);
    Node* cup = cutIn->getChildByTag(kTagCup);
    if (!cup) return;
    Sprite* board = PopupParts::partSprite("chouhan_kekka.png");
    board->setPosition(Vec2(cup->getContentSize().width / 2, cup->getContentSize().height / 2));
    cup->addChild(board);
    Label* label = GameLabel::create(resultText_, 16, Color4B::BLACK, TextHAlignment::CENTER);
    label->setPosition(Vec2(board->getContentSize().width / 2, board->getContentSize().height / 2));
    board->addChild(label);
    if (m_boss_no != 0) changeWipe(resultCode_);
    const int code = resultCode_;
    cutIn->runAction(Sequence::create(DelayTime::create(1.0f),
                                      CallFunc::create([this, cutIn, code] { showVerdict(cutIn, code); }), nullptr));
}

void ChouhanScene::showVerdict(Node* cutIn, int code) {
    const bool boss = m_boss_no != 0;
    if (boss) {
        // adoptRef takes over the returned reference, so the record is released at the end of the
        // block.
        auto record = adoptRef(Util::getBossBattleInfo());
        Node* bg = table();
        if (record && bg) {
            // The stars are lit from the wins recorded so far; settleDeal hands this deal to the
            // scoring later, and that order must stay.
            if (code == kLost) BossBoard::lightNextStar(bg, kTagBossStar, record->getBossWin());
            else BossBoard::lightNextStar(bg, kTagPlayerStar, record->getPlayerWin());
        }
    }
    Sprite* verdict = PopupParts::partSprite(code == kLost ? "chouhan_cutin4.png" : "chouhan_cutin3.png");
    const Size cs = cutIn->getContentSize();
    verdict->setPosition(Vec2(-verdict->getContentSize().width, cs.height / 2));
    cutIn->addChild(verdict, kZCutInPicture);
    verdict->runAction(Sequence::create(
        EaseBackInOut::create(MoveTo::create(0.25f, Vec2(cs.width / 2, cs.height / 2))),
        CallFunc::create([boss, code] {
            // A normal floor gets no win or lose sound here, and its shorter wait leads on to the
            // result popup.
            if (boss) playEffect(code == kLost ? "lose.mp3" : "win.mp3");
        }),
        DelayTime::create(boss ? 1.0f : 0.75f), CallFunc::create([this, code] { endDeal(code); }), nullptr));
}

void ChouhanScene::endDeal(int code) {
    // The flag is set before the question and stays set through the retried deal, so a second loss
    // is settled without another offer. showResult clears it.
    if (m_current_use_item == kItemFreeRetry && !m_is_free_retry && code == kLost) {
        m_is_free_retry = true;
        showConfirmAgain(kLost);
        return;
    }
    settleDeal(code);
}

void ChouhanScene::settleDeal(int code) {
    if (m_boss_no == 0) {
        showResult(code);
        return;
    }
    BossMatch::Rules rules;
    rules.winsNeeded = 5;
    rules.winTrackingEvent = kWinEvent;
    // The match needs five wins. Just an outcome of GoesOn starts another deal from here.
    if (BossBoard::scoreDeal(this, code != kLost, rules) == BossMatch::Outcome::GoesOn) nextBossDeal();
}

void ChouhanScene::nextBossDeal() {
    fadeBlack([this] { showFloor(kBossFloor, false); });
}

void ChouhanScene::showResult(int code) {
    // The payout is worked out before the fever count drops, so the last fever game, with a count
    // of 1, still pays the fever rate.
    const int payout = payoutOf(code, m_bet, m_fever_count > 0);
    m_is_free_retry = false;
    Node* bg = table();
    // The count drops even when the table is gone. At 0 the effects end; the four tags are those
    // that showFeverParticle gives its side particles.
    if (m_fever_count > 0 && --m_fever_count == 0 && bg) {
        for (int tag = kTagFeverEffect; tag < kTagFeverEffect + 4; ++tag)
            if (auto* effect = dynamic_cast<ParticleSystem*>(bg->getChildByTag(tag))) ParticleBurst::finish(effect);
    }
    if (!bg) return;
    const bool won = code != kLost;

    ResultPopup::Spec spec;
    spec.host = bg;
    spec.z = kZPopup;
    spec.tag = kTagPopup;
    spec.panelTag = kTagPanel;
    spec.widthFactor = 1.5f;
    spec.heightFactor = 1.6f;
    spec.won = won;
    spec.payout = payout;
    spec.y = bg->getContentSize().height / 2 - 20;
    spec.fireworksHost = this;
    spec.fireworksZ = kZFireworks;
    ResultPopup* popup = ResultPopup::open(spec);
    if (!popup) return;
    // A payout past the money limit credits up to it; the headline shows what was credited.
    const std::string headline =
        won ? Util::formatText(m_text[3], {amountText(popup->credited())}) : m_text[4];
    popup->stackLine(headline, 17, won ? kRed : kBlue, 5);
    popup->stackLine(m_text[10], 16, Color4B::BLACK, 5);
    popup->stackLine(Util::formatNumber(m_bet), 16, Color4B::BLACK, 5);
    popup->addNote(8, kTagMessage);

    std::vector<ResultPopup::Choice> choices;
    // The choice carries m_bet and text 14, the line acceptBet shows when the money is short.
    // showFloor gets false to keep the stake here and true below to change it.
    ResultPopup::Choice same{m_text[11], [this] { showFloor(m_floor, false); }, m_bet, m_text[14], false,
                             kTagSameStake};
    choices.push_back(same);
    choices.push_back({m_text[12], [this] { showFloor(m_floor, true); }, 0, "", false, kTagChangeStake});
    choices.push_back({m_text[13], [this] { leaveTable(); }, 0, "", true, kTagQuit});
    popup->addChoices(choices, 70.0f, 10.0f, kTagChoices);
}
