#pragma once
#include <iosfwd>
#include <string>

namespace engine {
class Node;
}

// The runner's part of the work screen: its working figure as a numbered target, and `act`
// pressing the job offer's start button (the real start spends the action).

// True, with the target's name, for a node the view lists although no button covers it.
bool workTarget(engine::Node* node, std::string* name);

// `act` on the work screen: starts the offered job, or says why there is none. False when the
// running screen is not the work screen.
bool workAct(std::ostream& out);
