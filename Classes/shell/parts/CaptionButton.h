#pragma once
#include <string>

#include "engine/base/Types.h"
#include "engine/node/Menu.h"

namespace engine {
class Label;
class Node;
}

// A caption bar button: a picture such as "kounyuubar.png" or "kabu_button4.png" with a TTF
// caption centred on it (optionally outlined) and a pressed picture of the same frame tinted.
// The caption lies on the button itself, so it reads the same pressed or not.
namespace CaptionButton {

struct Caption {
    std::string text;
    float size = 14.0f;
    engine::Color4B color = engine::Color4B::BLACK;
    bool outlined = false;  // a white outline of width 2
};

// The button; a missing frame gives an empty stand-in picture the size of the caption (one log
// line naming the frame), so the caption still shows and takes taps.
engine::MenuItemSprite* create(const std::string& frame, const Caption& caption,
                               engine::MenuItem::Callback callback);
// The caption centred on a button (or on any node) made elsewhere; null without the node or
// the font.
engine::Label* addCaption(engine::Node* button, const Caption& caption);

}  // namespace CaptionButton
