#pragma once

namespace engine {
class Node;
}

// What the shop, the purchase screen, the item viewer, the work and the options screens are laid on.
namespace ShopParts {

// The full-window backdrop "background_large.png" at the layer's centre: it hides the screen
// below.
void addBackdrop(engine::Node* screen, int tag);
// A listener on the node that takes every touch, so nothing below it can be tapped.
void swallowTouches(engine::Node* node);
// The frame "itembg.png" centred on the visible area, itself transparent: it carries the content.
engine::Node* addFrame(engine::Node* screen, int tag);
// "black.png" at opacity 120 over the whole frame: it dims the backdrop.
void addDim(engine::Node* frame, int tag);

}  // namespace ShopParts
