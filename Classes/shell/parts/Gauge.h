#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Sprite;
}

// A progress gauge: a frame picture with the nine-slice "gauge.png" bar inside it, the bar's left
// edge 3 points inside the frame and vertically centred. The bar grows to the right from there.
class Gauge {
public:
    static constexpr float kInset = 3;

    // The frame (a sheet frame or picture file) with its bar under barTag, at the bar picture's own
    // width; the bar is placed by barAnchor (its left edge stays kInset in). A missing frame is an
    // empty stand-in, a missing bar leaves the frame empty; each logs one line.
    static engine::Sprite* create(int barTag, const std::string& frame = "gauge_frame.png",
                                  const engine::Vec2& barAnchor = engine::Vec2(0, 0.5f));
    // The points the bar fills at most: the frame's width less the inset on both sides.
    static float room(const engine::Node* frame);
    // Whole points of a gauge `available` points wide for the elapsed share of total seconds with
    // remaining seconds left; at least 1 (also when the clock moved back past the start).
    static int widthFor(float available, int total, int remaining);
    // Sets the bar under barTag to a width, keeping its left edge where it is; nothing without a bar.
    static void setWidth(engine::Node* frame, int barTag, float width);
    // Sets the bar to a fraction of the room, at least 1 point.
    static void setFraction(engine::Node* frame, int barTag, float fraction);
};
