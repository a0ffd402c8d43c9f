#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"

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
// Sprites of a frame or a picture that log what is missing and still lay out (shared with the
// other screens).
using PopupParts::frameSprite;
using PopupParts::pictureSprite;

}  // namespace RoomParts
