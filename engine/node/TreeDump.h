#pragma once
#include <string>

namespace engine {

class Node;

// The scene tree as stable text, one node a line, children indented below their parent: class,
// tag, position, size, hidden, opacity, label text (line breaks shown as " / "), picture, and a
// disabled menu item. No pointers and no mangled names, so tests and the host runner can compare
// it. With visibleOnly, hidden nodes and everything below them are left out.
std::string dumpTree(const Node* node, bool visibleOnly = false);

}  // namespace engine
