#pragma once
#include "data/SceneId.h"

// The game week: seven paid actions (a job started, a table visit's first stake, a club floor
// entered, a sumo bet), then repayment day. The week's end is not decided where an action is
// spent but by the next status bar made: its set-up looks at the count once.
namespace Week {

// One action of the game week, for a screen whose status bar already stands (a table's stake,
// the club floor after its set-up): the bar on screen has seen the count before it, so the
// seventh action ends the week at the next bar made, not at this one.
void spendAction();
// The same for a table visit's first stake: the action and the stake taken from the money in one
// transaction of the save, so that a kill keeps both or neither.
void spendActionWithStake(int stake);

// One action spent as the screen opens the next one (a job starts as a new work screen fades
// in): the next screen, with its bar, is made first and the action counted after it, so here
// too the seventh ends the week only at the bar after that one.
template <class OpenNext>
void spendActionAfter(OpenNext openNext) {
    openNext();
    spendAction();
}

// The actions left this week; 0 once the week is used up.
int actionsLeft();

// What a new status bar does at its set-up, by the scene id it reads.
enum class AtNewBar {
    Nothing,      // a screen outside the week (repayment day, the status menu, the item shop,
                  // the purchase screen), or a boss battle under way
    EndOfWeek,    // the week is used up: the end-of-week message, then repayment day
    DailyChecks,  // an ordinary day
};
AtNewBar atNewBar(SceneId screen);

// The week's end once its message has been shown: the next home room is repayment day.
void end();

}  // namespace Week
