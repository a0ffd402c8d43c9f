#pragma once
#include <string>

namespace engine {
class Node;
}

// The runner's part of the sumo betting screen: its ticket box, which the screen's own listener
// serves by where the tap lands, as a numbered target while it takes the entry. A bet spends its
// own action through the confirmation.

// True, with the target's name, for the ticket box of a wrestler selection that takes taps.
bool sumoTarget(engine::Node* node, std::string* name);
