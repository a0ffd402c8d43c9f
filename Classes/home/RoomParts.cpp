/*
 * Gives the opaque text colours that the header declares extern their single definition and
 * values.
 */
#include "home/RoomParts.h"

#include "engine/base/Log.h"
#include "engine/node/Sprite.h"
#include "shell/PopupParts.h"

using namespace engine;

namespace RoomParts {

const Color4B kBlack4(0, 0, 0, 255);
const Color4B kBlue4(0, 0, 255, 255);
const Color4B kRed4(255, 0, 0, 255);

}  // namespace RoomParts
