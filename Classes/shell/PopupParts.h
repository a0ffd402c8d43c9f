#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/node/Menu.h"

namespace engine {
class Label;
class Node;
}

// Small pieces the shared popups (gold-wing prompt, item picker, status menu) build from.
namespace PopupParts {

// A picture button of a sheet frame whose pressed image is the same frame tinted (100, 100, 100);
// null when the frame is not loaded.
engine::MenuItemSprite* tintedButton(const std::string& frame, engine::MenuItem::Callback callback);
// A label in the game's TTF font, in one colour; null when the font file is missing.
engine::Label* ttfLabel(const std::string& text, float size, const engine::Color4B& color);
// The tap sound, when sound effects are on.
void playTapSound();
// The height of a sheet frame (0 when it is not loaded): rows of buttons sit at it.
float frameHeight(const std::string& frame);
// Slides a panel in 0.5 s with the back-in-out easing to y, then runs done (may be empty).
void slideTo(engine::Node* panel, float y, std::function<void()> done);
// The app version ("ver." and the version name) in black bold system type on a title picture,
// its right edge 5 points inside a screen winWidth wide and 70 points up, under tag.
void addVersionLabel(engine::Node* title, float winWidth, int tag);

}  // namespace PopupParts
