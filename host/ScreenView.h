#pragma once
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

// The running screen as text for the terminal: its visible labels, its buttons and the layers
// that take taps, numbered, with the popups on top.
struct TapTarget {
    std::string name;
    engine::Vec2 point;  // where a tap on it lands, in world space
};

struct ScreenView {
    std::string text;
    std::vector<TapTarget> targets;  // target n is shown as [n + 1]
};

ScreenView describeScreen(engine::Node* scene);
