#pragma once
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

// The episode-event screen. Until the events are built it shows its name, and a tap leads back
// into the home room.
class EpisodeEventScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static EpisodeEventScene* create();
    bool init() override;

    // The item picker's magnet (item 3); nothing to mark yet.
    void useMagnet();

protected:
    EpisodeEventScene() = default;

private:
    bool finished_ = false;
};
