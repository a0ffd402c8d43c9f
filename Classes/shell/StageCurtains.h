#pragma once
#include <functional>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

// The stage curtains that close over a screen before a boss story.
namespace StageCurtains {

// What the curtains do to the music: both stop it and clear the stored music name; the episode
// curtains stop it also when no name is stored.
enum class Music { StopAndClear, StopOnly };

// Puts a clear cover (a ModalLayer, so nothing below takes a tap) on host under tag, centred on
// a visible area of that size; stops the music and plays the clappers (when sound effects are
// on); after 0.5 s a "maku.png" half slides in from each side for 0.5 s until they meet in the
// middle, and 0.1 s later then() runs. Without the picture the curtains are empty sprites.
void close(engine::Node* host, int tag, const engine::Size& visible, std::function<void()> then,
           Music music = Music::StopAndClear);

}  // namespace StageCurtains
