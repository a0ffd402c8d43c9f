#pragma once
#include "engine/app/Create.h"
#include "engine/node/Layer.h"
#include "engine/node/Scene.h"

namespace engine {
class Label;
}

// The story player. Until the stories are built it plays none: it takes over the hand-over key
// "story_type", shows which story it was asked for, and leads on after a tap or kLeadOnDelay
// seconds. What each story changes and where it leads are the real ones: the state changes at
// the start and at the end of each type, the boss-battle record's progress, the screen that
// follows with its fade, and the interstitial or review request.
class StoryScene : public engine::Layer {
public:
    static constexpr int kTagLine = 1;
    static constexpr float kLeadOnDelay = 3.0f;
    // Shown in place of a type: the cut-in that follows a battle start, the ending after the last
    // boss was beaten.
    static constexpr int kShownCutIn = 6;
    static constexpr int kShownEnding = 12;

    static engine::Scene* createScene();
    static StoryScene* create();
    bool init() override;

    // The type read from "story_type".
    int getStoryType() const { return storyType_; }
    // What is on screen now: the type, kShownCutIn after a battle start, kShownEnding after the
    // last boss; 0 for a type that cannot play (unknown, or a boss story without a record).
    int getShownType() const { return shown_; }

protected:
    StoryScene() = default;
    template <class U> friend U* engine::createNode();

private:
    void startStory();
    void show(int shown);
    void leadOn();
    void endCutIn();
    void fadeTo(float duration, engine::Scene* next);
    // The end of a level-up story: an interstitial, or every other time a store review.
    static void askForAdOrReview();

    int storyType_ = 0;
    int shown_ = 0;
    bool finished_ = false;
    engine::Label* line_ = nullptr;
};
