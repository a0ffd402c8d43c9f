#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Sprite;
}

// A cut-in: a picture that pops up by zooming (by default from 0.01, after 0.25 s, to 1.3 in
// 0.2 s and settling to 1.0 in 0.05 s), or slides in across the screen, with a sound, then holds
// and hands on to the next step. Each use gives its own picture, place, sound and timings. A missing picture becomes an empty
// stand-in (one log line naming it), so the timeline and the next step still run.
namespace CutIn {

// When the sound plays: as the picture is placed, as it starts to zoom, or once it has settled.
enum class SoundAt { Start, Zoom, Settled };

struct Step {
    float scale;
    float seconds;
};

// A slide in place of the zoom: at its own scale the picture moves (back-in-out eased) to `to`
// after the delay, which "settles" it; after the hold it moves on to `leaveTo` when `leaves`.
struct Slide {
    engine::Vec2 to;
    float seconds = 0.25f;
    bool leaves = false;
    engine::Vec2 leaveTo;
};

struct Spec {
    std::string picture;  // a loaded sheet frame, else a picture file
    engine::Vec2 at;
    int z = 0;
    int tag = -1;
    float startScale = 0.01f;
    float delay = 0.25f;  // from the placing to the zoom
    std::vector<Step> steps = {{1.3f, 0.2f}, {1.0f, 0.05f}};
    bool slides = false;  // slide (below) in place of the zoom: startScale and steps unused
    Slide slide;
    bool hiddenUntilZoom = false;
    std::string sound;  // none when empty; played only when sound effects are on
    SoundAt soundAt = SoundAt::Start;
    float hold = 0.0f;     // from the settling to the next step
    bool removes = false;  // the picture goes once the hold is over, before the next step
    std::function<void(engine::Sprite*)> onZoom;  // as the zoom (or slide) starts, once the picture shows
    std::function<void()> then;                   // the next step
};

// Places the cut-in on parent and runs its timeline on the picture itself, so nothing of it
// follows once the picture has left the tree. Null without a parent.
engine::Sprite* play(engine::Node* parent, const Spec& spec);

// The whole length of the timeline, from the placing to the next step.
float length(const Spec& spec);

}  // namespace CutIn
