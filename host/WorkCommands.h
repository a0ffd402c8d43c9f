#pragma once
#include <string>

namespace engine {
class Node;
}

// The runner's part of the work screen: its working figure as a numbered target (the job's start
// is the screen's own button, which spends the action).

// True, with the target's name, for a node the view lists although no button covers it.
bool workTarget(engine::Node* node, std::string* name);
