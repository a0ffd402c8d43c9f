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

// Sprites of a frame or a picture that log what is missing and still lay out (shared with the
// other screens).
using PopupParts::frameSprite;
using PopupParts::pictureSprite;

}  // namespace RoomParts
