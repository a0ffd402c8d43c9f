/*
 * Passes spent actions on to Util and turns its action count into the actions left or the next
 * bar's step, keeping no state here.
 */
#include "data/Week.h"

#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "engine/base/Ref.h"

namespace Week {

void spendAction() { Util::doAction(); }

void spendActionWithStake(int stake) { Util::doAction(stake); }

int actionsLeft() {
    const int left = kActionsPerWeek - Util::getActionCount();
    return left > 0 ? left : 0;
}

AtNewBar atNewBar(SceneId screen) {
    switch (screen) {
        case SceneId::Repayment:
        case SceneId::StatusMenu:
        case SceneId::Shop:
        case SceneId::Options:
            return AtNewBar::Nothing;
        default:
            break;
    }
    auto boss = engine::adoptRef(Util::getBossBattleInfo());
    // A battle under way outranks a used-up week: even at seven actions this bar does nothing, and
    // a later one ends the week.
    if (boss && boss->getStatus() == BossBattleInfo::STATUS_BATTLE) return AtNewBar::Nothing;
    return Util::getActionCount() >= kActionsPerWeek ? AtNewBar::EndOfWeek : AtNewBar::DailyChecks;
}

void end() { HandOver::setRepaymentDay(true); }

}  // namespace Week
