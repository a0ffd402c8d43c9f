#pragma once
#include "data/SceneId.h"

namespace engine {
class Node;
class Scene;
}

// The one place that opens screens: shared layers and screens ask for a screen by its scene id
// or its kind, never through a screen's header. The table of factories is filled by the app at
// start (installAppHooks); each call ends in the screen's own createScene, and is null when the
// screen cannot be made or has no factory.
namespace Screens {

enum class Kind {
    NotPlay,
    Loading,
    Title,
    Room,
    ZolvatResult,
    Story,
    Album,
    Bonus,
    EventHistory,
    EpisodeEvent,
    Club,
    KyabaFloor,
    KyabaAlbum,
    KyabaRanking,
    Casino,
    Chouhan,
    Kabu,
    Sumo,
    SumoBattle,
    Work,
    Item,
    Buy,
    Other,
};

// The screen of a scene id (Room, Club, Casino, Sumo, Chouhan, Kabu, Work); null for ids
// without a scene of their own (the shop is an overlay, repayment day is the room).
engine::Scene* create(SceneId id);
engine::Scene* create(Kind kind);

// Replaces the running scene with a fade of the given seconds through black into the screen;
// returns the new screen, or null (a log line, and nothing changes) when it cannot be made.
engine::Scene* fadeTo(Kind kind, float seconds);
engine::Scene* fadeTo(SceneId id, float seconds);
// The same into a screen already made (one whose set-up must come before what follows the call).
engine::Scene* fadeTo(engine::Scene* next, float seconds);
// Pushes the screen over the running one with a fade through black.
engine::Scene* pushFade(Kind kind, float seconds);

// The overlays the header puts over the running screen: the item shop, the status menu and the
// daily scratch card; null when they cannot be made.
engine::Node* createShop();
engine::Node* createStatusMenu();
engine::Node* createScratchCard();

// The overlays by name, for the table.
enum class Overlay {
    Shop,
    StatusMenu,
    ScratchCard,
};

using SceneFactory = engine::Scene* (*)();
using NodeFactory = engine::Node* (*)();

// Fill the table (the app, once at start); a null factory empties the entry.
void setFactory(Kind kind, SceneFactory factory);
void setFactory(Overlay overlay, NodeFactory factory);

}  // namespace Screens
