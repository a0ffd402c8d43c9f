#pragma once
#include <iosfwd>

// The runner's part of the episode events: after "act" has spent its action, the running screen
// is left as a game is left after play (GameExit): the episode chance, on yes the curtain into
// the event screen, otherwise the fade into the room with the interstitial ad.
void leaveAfterPlay(std::ostream& out);
