#pragma once
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

// The story player. Until the stories are built it only takes over the hand-over key
// "story_type" and shows which story it was asked for; a tap ends it the way that story ends
// (the title after the game over, the home room otherwise), so play can go on.
class StoryScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static StoryScene* create();
    bool init() override;

    int getStoryType() const { return storyType_; }

protected:
    StoryScene() = default;

private:
    void finishStory();

    int storyType_ = 0;
    bool finished_ = false;
};
