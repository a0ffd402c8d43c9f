#pragma once
#include <string>

class BossBattleInfo;

// The end of a boss match, shared by the sumo series and the cho-han and kabu boss tables. The
// score lives in the boss-battle record; the first side to the wins the game needs decides the
// match, the player's side tested first. A decided match moves the life level, marks the record
// won (5) or lost (6), and leaves story type 7 or 8 for the story player that follows.
namespace BossMatch {

enum class Outcome { GoesOn, Won, Lost };

// What differs between the games.
struct Rules {
    int winsNeeded = 5;            // the sumo series needs 2
    bool levelUpOnWin = true;      // one level up (not above 10) for a won match
    bool allClearOnWin = false;    // the sumo series sets the all-clear flag instead
    bool clearSumoStatus = false;  // the sumo series clears its wrestlers' statuses
    std::string winTrackingEvent;  // sent for a won match (none when empty)
};

// The sumo boss series: two wins decide it; a won series sets the all-clear flag instead of a
// level up, and either end clears the wrestlers' statuses.
Rules sumoSeries();

constexpr int kTopLevel = 10;
constexpr int kBottomLevel = 1;

// The match as the record stands; a null record goes on.
Outcome outcomeOf(const BossBattleInfo* record, int winsNeeded);

// Adds the deal's point to its winner in the caller's copy (nothing is stored).
void countPoint(BossBattleInfo* record, bool playerWon);

// Ends a decided match: won, the level up (or the all-clear), the sumo statuses cleared, the
// tracking event, status 5 stored, story type 7; lost, the level down (not below 1), the sumo
// statuses cleared, status 6 stored, story type 8. A match that goes on changes nothing.
Outcome settle(BossBattleInfo* record, const Rules& rules);

}  // namespace BossMatch
