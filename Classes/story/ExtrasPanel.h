#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "shell/Popup.h"

namespace engine {
class Layer;
class Node;
class MenuItem;
}  // namespace engine


// What the extras screen and the event-history album share: the same frame of backdrop, veiled
// panel and title bar, and the same popup that slides down onto the panel and back up.
namespace ExtrasPanel {

// On the screen, clear of the screen base's header and footer tags.
constexpr int kTagBackdrop = 1;
constexpr int kTagPanel = 4;
constexpr int kTagVeil = 1;       // on the panel
constexpr int kTagTitleBar = 2;   // on the panel
constexpr int kTagTitle = 1;      // on the title bar
constexpr int kTagPopup = 100;    // the popup's ModalLayer, on the panel
constexpr int kTagPopupPanel = 1; // in the ModalLayer
constexpr int kTagBackMenu = 3;   // on the panel
constexpr int kZPopup = 100;

// Adds to the screen the backdrop "background_large.png" and the invisible panel "itembg.png" on
// the visible area's centre, with the veil "black.png" (opacity 120) and the title bar
// "titlebar.png" at the panel's top centre carrying the title (TTF, black). Returns the panel
// (an empty node of the visible size when the picture is missing). A swallowing touch listener on
// the screen takes the touches outside the buttons.
engine::Node* build(engine::Layer* screen, const std::string& title, float titleSize);

// The back button "button4.png" 80 points above the panel's bottom: plays the tap sound, covers
// the screen with a clear ModalLayer, disables itself and pops the scene.
void addBackButton(engine::Layer* screen, engine::Node* panel);

// The shared popup at the size factors on the panel, above everything, sliding down to the
// visible centre; its panel is under kTagPopupPanel. Null when it cannot be made.
Popup* openPopup(engine::Node* panel, float widthFactor, float heightFactor);

// A popup button: the tap sound, then act (may be empty); the popup closes once, whichever of its
// buttons acts first.
Popup::Button popupButton(const std::string& frame, int tag, std::function<void()> act = {});

// The tap sound, disable, the button pulse, then enable again and act.
void pulseThen(engine::MenuItem* button, std::function<void()> act);

}  // namespace ExtrasPanel
