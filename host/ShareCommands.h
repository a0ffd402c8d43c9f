#pragma once
#include <iosfwd>
#include <string>

// The runner's part of share posts: `share ok` or `share cancel` answers the last post as the
// Java side would, through the exported native callback from a thread of its own, so the answer
// reaches the screen in the share slot at the next frame (the sumo bout's retry).
// False for any other answer (nothing is sent).
bool answerShare(const std::string& answer, std::ostream& out);
