#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/node/Menu.h"

namespace engine {
class Label;
class Node;
class Sprite;
}

// Small pieces the shared popups (gold-wing prompt, item picker, status menu) build from.
namespace PopupParts {

// A picture button of a sheet frame whose pressed image is the same frame tinted (100, 100, 100);
// null when the frame is not loaded.
engine::MenuItemSprite* tintedButton(const std::string& frame, engine::MenuItem::Callback callback);
// A picture of a loaded sheet frame, else of a picture file; an empty sprite (and a log line
// naming the picture) when neither is found, so the texts and buttons on it still show.
engine::Sprite* partSprite(const std::string& name);
// The tap sound, when sound effects are on.
void playTapSound();
// The height of a sheet frame (0 when it is not loaded): rows of buttons sit at it.
float frameHeight(const std::string& frame);
// Slides a panel in 0.5 s with the back-in-out easing to y, then runs done (may be empty).
void slideTo(engine::Node* panel, float y, std::function<void()> done);
// The same to a point.
void slideTo(engine::Node* panel, const engine::Vec2& target, std::function<void()> done);
// The app version ("ver." and the version name) in black bold system type on a title picture,
// its right edge 5 points inside a screen winWidth wide and 70 points up, under tag.
void addVersionLabel(engine::Node* title, float winWidth, int tag);

// A sprite of a loaded sheet frame, or of a picture file; when it is missing, an empty sprite
// (and a log line naming it) so that the layout goes on.
engine::Sprite* frameSprite(const std::string& name);
engine::Sprite* pictureSprite(const std::string& file);
// A menu of the items that exist (null ones are skipped), in a row or a column with padding
// between them, centred at `at` on parent under tag.
engine::Menu* addMenu(engine::Node* parent, const std::vector<engine::MenuItem*>& items, const engine::Vec2& at,
                      int tag, float padding, bool vertical);
// A tutorial pointer's appearance: hidden, shown a second (or delay seconds) later, then
// blinking for good; with blinkNow it blinks from the start, unseen until it shows.
void blinkLater(engine::Node* node, float delay = 1.0f, bool blinkNow = false);

}  // namespace PopupParts
