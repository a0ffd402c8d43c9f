#pragma once
#include <string>

class MessageLayer;
namespace engine {
class Node;
}

// The first-time help window of a tutorial step sliding in from above: centred one window height
// above its parent, it slides in 0.5 s with the back-in-out easing to half the parent's height.
// The window never writes the step's key: the screen marks the step seen itself, at once or when
// the step is done.
namespace TutorialSlide {

constexpr float kSlideSeconds = 0.5f;

// The window of key on parent at z and tag, sliding for the given seconds; null when it cannot be
// made.
MessageLayer* show(engine::Node* parent, const std::string& key, int z, int tag = -1,
                   float seconds = kSlideSeconds);
// The same, made only after delay seconds (nothing is made if the parent goes first).
void showAfter(float delay, engine::Node* parent, const std::string& key, int z, int tag = -1,
               float seconds = kSlideSeconds);

}  // namespace TutorialSlide
