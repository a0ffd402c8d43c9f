#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "shell/Popup.h"

namespace engine {
class Label;
class Sprite;
}

// Pieces the room, repayment day and the visitor visit build from.
namespace RoomParts {

extern const engine::Color4B kBlack4;
extern const engine::Color4B kBlue4;
extern const engine::Color4B kRed4;

// A label in the game's TTF font, or null when the font is missing.
engine::Label* ttf(const std::string& text, float size, const engine::Color4B& colour);
// A sprite of a loaded frame, or an empty sprite (with a log line) so the layout goes on.
engine::Sprite* frameSprite(const std::string& name);
// A sprite of a picture file, or an empty sprite (with a log line).
engine::Sprite* pictureSprite(const std::string& file);
// A popup button of the frame: the tap sound, then onTap at once; afterClose once the popup has
// slid out (either may be empty).
Popup::Button okButton(const std::string& frame, std::function<void()> onTap, std::function<void()> afterClose = {});

}  // namespace RoomParts
