#pragma once
#include <functional>
#include <string>

#include "engine/node/Menu.h"

namespace engine {
class Label;
class Node;
}
class Popup;

// The level gate of the games: a race, floor or shop that opens at a life level. A locked button
// shows its pictures tinted with "lock.png" on them and still takes taps; the tap opens the
// "opens at level N" popup instead, whose message names the level and its rank.
namespace LevelGate {

// The level a floor (or a sumo race) opens at: 6 for 2, 9 for 3, none (0) for any other.
int floorLevel(int floor);
// The level a club shop opens at: 3, 6 and 9 for shops 1, 2 and 3.
int shopLevel(int shop);
// Whether the player's life level has reached level.
bool isOpen(int level);

// Locks a picture button: its normal picture tinted (100, 100, 100) like the pressed one, and
// "lock.png" centred on both under lockTag (an empty stand-in, with a log line, when missing).
void lock(engine::MenuItemSprite* button, int lockTag);

// How the message marks its point in blue: the first occurrence of the rank name, or the
// letters between the last "[" and the last "]" (the brackets stay in the text).
enum class Mark { RankName, LastBracketed };

struct Spec {
    engine::Node* host = nullptr;  // the screen's backdrop or table
    int z = 0;
    int tag = -1;
    int panelTag = 1;
    float widthFactor = 1.5f;  // of "popup.png"
    float heightFactor = 1.0f;
    std::string format;  // takes the level (%d), then its rank name (%s)
    int level = 0;
    Mark mark = Mark::RankName;
    float messageHeightShare = 0.75f;  // the message's centre, in panel heights
    float buttonY = -1.0f;             // the OK button's centre; below 0: a quarter of the panel
    std::function<void()> afterClose;  // once the popup has gone (may be empty)
};

// The message: the format filled with the level and its rank name.
std::string message(const std::string& format, int level);

// The popup on the host, sliding to the host's middle: the message in red, its mark in blue,
// size 16, centred; one OK "button4.png" that plays the tap sound and slides the popup away.
// Null without a host.
Popup* showClosed(const Spec& spec);

// The message label of a gate popup (the panel's child under kTagMessage).
constexpr int kTagMessage = 2;
constexpr int kTagMenu = 3;

}  // namespace LevelGate
