/*
 * Decides a boss match from the win counts in the record and applies what follows. Points are
 * added with countPoint; settle then asks outcomeOf whether a side has reached winsNeeded and, if
 * so, changes the progress, stores the record and leaves the next story type.
 */
#include "data/BossMatch.h"

#include <algorithm>

#include "data/AppPlatform.h"
#include "data/BossBattleInfo.h"
#include "data/HandOver.h"
#include "data/Util.h"

namespace BossMatch {

Rules sumoSeries() {
    Rules rules;
    rules.winsNeeded = 2;
    rules.levelUpOnWin = false;
    rules.allClearOnWin = true;
    rules.clearSumoStatus = true;
    rules.winTrackingEvent = "tracking_event_id_dornel_win";
    return rules;
}

Outcome outcomeOf(const BossBattleInfo* record, int winsNeeded) {
    // This also covers settle, which returns on GoesOn before it touches the record.
    if (!record) return Outcome::GoesOn;
    if (record->getPlayerWin() >= winsNeeded) return Outcome::Won;
    if (record->getBossWin() >= winsNeeded) return Outcome::Lost;
    return Outcome::GoesOn;
}

void countPoint(BossBattleInfo* record, bool playerWon) {
    if (!record) return;
    if (playerWon)
        record->setPlayerWin(record->getPlayerWin() + 1);
    else
        record->setBossWin(record->getBossWin() + 1);
}

// Call once per decided match: the outcome comes from the win counts, not the status, so a repeat
// would apply the level change again.
Outcome settle(BossBattleInfo* record, const Rules& rules) {
    const Outcome outcome = outcomeOf(record, rules.winsNeeded);
    if (outcome == Outcome::GoesOn) return outcome;
    const int level = Util::getLevel();
    if (outcome == Outcome::Won) {
        if (rules.allClearOnWin) Util::setAllClear();
        if (rules.levelUpOnWin && level < kTopLevel) Util::setLevel(level + 1);
        if (rules.clearSumoStatus) Util::clearBossSumoStatus();
        if (!rules.winTrackingEvent.empty()) AppPlatform::sendTrackingEvent(rules.winTrackingEvent);
        record->setStatus(BossBattleInfo::STATUS_WON);
        Util::setBossBattleInfo(record);
        HandOver::setStoryType(StoryType::BossWon);
    } else {
        // At level 1 this is max(1, 0), so the level stays 1.
        Util::setLevel(std::max(kBottomLevel, level - 1));
        if (rules.clearSumoStatus) Util::clearBossSumoStatus();
        record->setStatus(BossBattleInfo::STATUS_LOST);
        Util::setBossBattleInfo(record);
        HandOver::setStoryType(StoryType::BossLost);
    }
    return outcome;
}

}  // namespace BossMatch
