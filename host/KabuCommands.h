#pragma once
#include <string>
#include <vector>

namespace engine {
class Node;
}

// The runner's part of the kabu table: the two lines' first cards as numbered targets while a
// line is chosen (the table's own listener takes those taps), and a line of the cards on the
// table, face up by number or face down.

// True, with the target's name, for a line's first card during the line choice.
bool kabuTarget(engine::Node* node, std::string* name);

// "cards: line 1 [3 7] line 2 [5] dealer [down]" while a deal is on the kabu table, "double-up
// game 2: base 5, card down" (the card's number once it has turned) during a double-up game;
// none otherwise.
std::vector<std::string> kabuLines(engine::Node* scene);
