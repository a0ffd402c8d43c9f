#pragma once
#include <string>

#include "engine/base/Types.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"

namespace engine {
class Node;
class Sprite;
}
class ModalLayer;

// Pieces the header bar and its daily checks build from.
namespace HeaderParts {

// A sprite of a sheet frame in a tint; null when the frame is not loaded.
engine::Sprite* frameSprite(const std::string& frame, const engine::Color3B& tint = engine::Color3B::WHITE);
engine::MenuItemSprite* frameButton(const std::string& frame, engine::MenuItem::Callback callback);
engine::Size frameSize(const std::string& frame);
engine::Size sizeOf(const engine::Node* node);

// The casino menu's native ad, when the casino menu is the screen shown right now.
void hideCasinoAd();
void showCasinoAd();

// Sizes a cover to the visible area and adds it to the header at z and tag, centred on the
// visible area of the screen (the header itself sits at the top).
void placeCover(engine::Node* header, ModalLayer* cover, int opacity, int z, int tag);

}  // namespace HeaderParts
