#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/node/Label.h"

namespace engine {
class Node;
class Sprite;
}

// A speaker's balloon: one line of talk in a balloon picture on a parent node. A new line replaces
// the balloon showing under the same tag at once (with its pending end). The balloon may end
// itself after some seconds; a talk timer brings the next line every N seconds.
class SpeechBalloon {
public:
    struct Look {
        std::string picture;  // a sheet frame or a picture file
        // A nine-slice picture, stretched by this factor of its own size.
        bool nineSlice = false;
        engine::Size stretch{1, 1};
        float scale = 1;
        bool flipped = false;  // drawn mirrored, pointing the other way
        float fontSize = 14;
        engine::Color4B color = engine::Color4B::BLACK;
        engine::TextHAlignment align = engine::TextHAlignment::CENTER;
        // The line wraps at the balloon's width less this inset; below 0 it keeps its own width.
        float wrapInset = -1;
        // Where the line's centre stands: a share of the balloon's size plus an offset.
        engine::Vec2 textAnchor{0.5f, 0.5f};
        engine::Vec2 textOffset;
        // 0 or more: the line's right edge this far inside the balloon's right edge instead.
        float rightInset = -1;
    };

    // Where the balloon's centre goes, given its size (its picture size times stretch and scale).
    using Place = std::function<engine::Vec2(const engine::Size& balloon)>;

    // Shows line on parent at z under tag (the label under labelTag), replacing the balloon there.
    // A missing picture leaves an empty stand-in with the line on it, and a log line.
    static engine::Sprite* show(engine::Node* parent, const std::string& line, const Look& look, const Place& at,
                                int z, int tag, int labelTag = -1);
    static engine::Sprite* show(engine::Node* parent, const std::string& line, const Look& look,
                                const engine::Vec2& at, int z, int tag, int labelTag = -1);
    // The balloon removes itself after seconds, then runs then (may be empty). Replacing it first
    // drops both.
    static void endAfter(engine::Node* balloon, float seconds, std::function<void()> then = {});
    // Takes the balloon under tag away, with its pending end.
    static void remove(engine::Node* parent, int tag);

    // The talk timer on host under key: tick every seconds (again replaces the timer running).
    static void talkEvery(engine::Node* host, const std::string& key, float seconds, std::function<void()> tick);
    // One tick after seconds.
    static void talkAfter(engine::Node* host, const std::string& key, float seconds, std::function<void()> tick);
    static void stopTalk(engine::Node* host, const std::string& key);
};
