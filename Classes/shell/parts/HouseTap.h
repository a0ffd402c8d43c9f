#pragma once
#include <functional>
#include <string>

#include "engine/node/Menu.h"

namespace engine {
class Node;
}

// The house's button taps, each starting with the tap sound "infl.mp3" (when sound effects are
// on):
// - a screen's main button covers the screen with a clear ModalLayer, pulses and then acts; the
//   cover stays, so nothing else can be tapped while the screen leads on (a screen whose button
//   leaves without the pulse disables the button and acts at once under the cover);
// - a button in a popup or on a table acts at once; one that starts something (a deal, a video,
//   a retry) disables itself first;
// - a pulse-only button (the club ranking's hostesses) is disabled while it pulses, then acts;
//   one that leaves (a push, a return) stays disabled after its act.
namespace HouseTap {

// Where the cover goes on the screen unless the screen asks otherwise.
constexpr int kCoverZ = 100;

void mainTap(engine::MenuItem* button, engine::Node* screen, std::function<void()> act, int coverZ = kCoverZ,
             int coverTag = -1, bool pulses = true);
void tableTap(engine::MenuItem* button, std::function<void()> act, bool startsSomething = false);
void pulseTap(engine::MenuItem* button, std::function<void()> act, bool staysDisabled = false);

// Picture buttons of a sheet frame (pressed: the frame tinted) wired to the taps above; null, with
// a log line, when the frame is not loaded.
engine::MenuItemSprite* mainButton(const std::string& frame, engine::Node* screen, std::function<void()> act,
                                   int coverZ = kCoverZ, int coverTag = -1, bool pulses = true);
engine::MenuItemSprite* tableButton(const std::string& frame, std::function<void()> act,
                                    bool startsSomething = false);
engine::MenuItemSprite* pulseButton(const std::string& frame, std::function<void()> act,
                                    bool staysDisabled = false);

// The back button: a main button whose act leaves the pushed screen (pops the scene) unless it is
// given one of its own.
engine::MenuItemSprite* backButton(engine::Node* screen, const std::string& frame = "button4.png",
                                   std::function<void()> act = {}, int coverZ = kCoverZ, int coverTag = -1,
                                   bool pulses = true);

}  // namespace HouseTap
