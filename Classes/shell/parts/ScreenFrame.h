#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
class Sprite;
}

// What a full screen of lists and rows is laid on: the backdrop that hides the screen below, a
// clear frame on the visible centre that carries the content, a veil over it, the title bar
// "titlebar.png" with the screen's title, and a listener that takes every touch.
//
// A missing picture gets an empty stand-in and one log line naming it, so the texts and buttons
// on it still show; the frame's stand-in has the visible size, so its content lays out as usual.
namespace ScreenFrame {

// The tags a screen laid on the frame uses unless it has its own: on the screen, clear of the
// screen base's header and footer tags; the veil, the bar, the back menu and a popup on the frame;
// the title on the bar.
constexpr int kTagBackdrop = 1;
constexpr int kTagFrame = 4;
constexpr int kTagVeil = 1;
constexpr int kTagTitleBar = 2;
constexpr int kTagTitle = 1;
constexpr int kTagBackMenu = 3;
constexpr int kTagPopup = 100;
constexpr int kZPopup = 100;

// The tags of a whole frame (build).
struct Tags {
    int backdrop = kTagBackdrop;
    int frame = kTagFrame;
    int veil = kTagVeil;
    int titleBar = kTagTitleBar;
    int title = kTagTitle;
};

// The full-window backdrop "background_large.png" at the window's centre.
engine::Sprite* addBackdrop(engine::Node* screen, int tag = -1, int z = 0);
// The frame "itembg.png", itself transparent, centred on the visible area.
engine::Sprite* addFrame(engine::Node* screen, int tag = -1, int z = 1);
// "black.png" at opacity 120 over the whole frame: it dims the backdrop.
engine::Sprite* addVeil(engine::Node* frame, int tag = -1, int z = 0);

// "titlebar.png" carrying the title (game font, black) at its centre under titleTag; not placed.
// With sliced, the bar is a nine-slice that can be widened (widthFactor of its own width).
engine::Sprite* makeTitleBar(const std::string& title, float size, int titleTag = -1, bool sliced = false,
                             float widthFactor = 1.0f);
// A title bar on parent with its top edge at top, centred on x.
engine::Sprite* addTitleBar(engine::Node* parent, const std::string& title, float size, float x, float top, int z,
                            int tag, int titleTag = -1, bool sliced = false);
// A title bar at the top centre of the frame.
engine::Sprite* addTitleBar(engine::Node* frame, const std::string& title, float size, int z, int tag,
                            int titleTag = -1);

// Where a title bar hangs from: the bottom edge of the screen's header bar (centred on its
// position), or the top of the visible area when there is no header.
float headerBottom(const engine::Node* header);

// The whole frame on the screen: backdrop (z 0), frame (z 1), veil (z 0 on it), title bar at its
// top (z 1 on it) and the touch swallow on the screen. Returns the frame.
engine::Sprite* build(engine::Node* screen, const std::string& title, float titleSize, const Tags& tags);

// The frame's back button in a menu at its bottom centre, 80 points up (z 2, under tag); null
// when there is no button.
engine::Menu* addBackMenu(engine::Node* frame, engine::MenuItem* back, int tag);

// A listener on the node that takes every touch, so nothing below it can be tapped; onTap (may be
// empty) runs at the end of each touch.
void swallowTouches(engine::Node* node, std::function<void()> onTap = {});

}  // namespace ScreenFrame
