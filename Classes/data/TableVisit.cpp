/*
 * Charges a visit's first stake with a week action, remembered in played_, and counts the deals
 * that close the table.
 */
#include "data/TableVisit.h"

#include "data/Util.h"
#include "data/Week.h"

void TableVisit::reset() {
    played_ = false;
    playCount_ = 0;
}

bool TableVisit::acceptStake() {
    if (played_) return false;
    played_ = true;
    Week::spendAction();
    return true;
}

bool TableVisit::acceptStake(int stake) {
    if (played_) {
        Util::takeMoney(stake);
        return false;
    }
    played_ = true;
    Week::spendActionWithStake(stake);
    return true;
}

void TableVisit::startDeal(bool bossMatch) {
    if (bossMatch && bossDeals_ == BossDeals::DontCount) return;
    ++playCount_;
}

// Stops at zero, so an extra give-back cannot make the count negative.
void TableVisit::giveBackDeal() {
    if (playCount_ > 0) --playCount_;
}
