#pragma once
#include "shell/Screens.h"

namespace engine {
class Layer;
}

// Leaving a game screen (a table, the club floor, a sumo bout) for its menu. After play the
// episode chance is asked: on yes the curtain leads into the episode event; on no the menu
// fades in and a full-screen ad is asked for. Without play the menu fades in alone, with no
// episode check and no ad.
namespace GameExit {

constexpr float kFadeSeconds = 2.5f;

enum class Outcome {
    Episode,     // Util::showEventEpisode runs with the screen: the scene change is its own
    MenuWithAd,  // the menu through a 2.5 s fade through black, then AppPlatform::showInterstitialAd
    Menu,        // the same fade, no ad
};

// Leaves `screen` for `menu`; `afterPlay` is whether the visit was played (a stake accepted, or
// as the game says). The fade is Screens::fadeTo: skipped, with a log line, when the menu cannot
// be made.
Outcome leave(engine::Layer* screen, bool afterPlay, Screens::Kind menu);

}  // namespace GameExit
