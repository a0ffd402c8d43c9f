#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// What repayment day and a visitor ask of the room they play in: its nodes, its texts, its tap
// state, its balloons and popups. The tags they look up stay the room's own constants.
class RoomHost {
public:
    virtual ~RoomHost() = default;

    // The room itself (the video offer's parent), and its level background (null once gone).
    virtual engine::Node* screen() = 0;
    virtual engine::Node* background() const = 0;
    virtual engine::Size visibleSize() const = 0;
    // Whether the room is on stage, not covered by a pushed screen or gone.
    virtual bool isOnStage() const = 0;
    virtual void hideFooter() = 0;

    // A "roomtext" line, and its level-10 variant at level 10 and above.
    virtual std::string roomText(int id) const = 0;
    virtual std::string levelText(int id, int level10Id) const = 0;

    // What a tap on the room does next (RoomScene::State).
    virtual int roomState() const = 0;
    virtual void setRoomState(int state) = 0;

    // A line the speaker says at the room's next tap, after those already waiting.
    virtual void queueLine(int speakerTag, const std::string& line) = 0;
    virtual void showFukidashi(const std::string& text, int speakerTag) = 0;
    virtual void delFukidashi() = 0;
    virtual void showMessagePopup(const std::string& text, const engine::Color3B& colour) = 0;
    virtual void showLinePopup(const std::string& line, const engine::Color4B& colour, std::function<void()> next) = 0;
    virtual void showTutorial(const std::string& key) = 0;
    virtual engine::Sprite* addArrow(engine::Node* parent, const engine::Vec2& position, int z, int tag,
                                     bool downward) = 0;
    virtual void showBuyWing() = 0;
    virtual void goHome() = 0;
};
