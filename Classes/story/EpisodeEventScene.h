#pragma once
#include "engine/base/Create.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"
#include "shell/ItemUser.h"

// The episode-event screen. Until the events are built it shows its name, and a tap leads back
// into the home room.
class EpisodeEventScene : public engine::Layer, public ItemUser {
public:
    static engine::Scene* createScene();
    static EpisodeEventScene* create();
    bool init() override;

    // The way into an episode event from the running screen's layer: covers it with a transparent
    // ModalLayer, stops the music, plays the clappers, closes two curtains from both sides (after
    // 0.5 s, in 0.5 s) and then puts this screen in place of the running one without a transition.
    // Returns at once.
    static void openWithCurtains(engine::Layer* layer);

    // The item picker's magnet (item 3): marks the tutorial step "tutorial54" done; there are no
    // choices to mark yet.
    void useMagnet() override;

protected:
    EpisodeEventScene() = default;
    template <class U> friend U* engine::createNode();

private:
    bool finished_ = false;
};
