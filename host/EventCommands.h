#pragma once
#include <iosfwd>

// The runner's part of the episode events: after "act" has spent its action, the episode chance
// as a game's exit asks it; on yes the curtain from the running screen into the event screen.
// True when the event follows (the caller then starts no change of screen of its own).
bool leadIntoEpisode(std::ostream& out);
