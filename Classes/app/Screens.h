#pragma once
#include "data/SceneId.h"

namespace engine {
class Scene;
}

// The one place that opens screens: shared layers and the title ask for a screen by its scene
// id or its kind, never through a screen's header. Each call ends in the screen's own
// createScene; null when it cannot be made.
namespace Screens {

enum class Kind {
    Title,
    Loading,
    Room,
    Story,
    Album,
    Bonus,
    Item,
    Buy,
    Other,
    Shop,
    Work,
    Club,
    Casino,
    ZolvatResult,
};

// The screen of a scene id (Room, Club, Casino, Sumo, Chouhan, Kabu, Work, Shop); null for
// ids without a screen of their own.
engine::Scene* create(SceneId id);
engine::Scene* create(Kind kind);

// The footer's and header's switch: replaces the running scene by the screen of id.
void replaceWith(SceneId id);

}  // namespace Screens
