#pragma once
#include <string>

#include "engine/app/Create.h"
#include "shell/GameScreen.h"

namespace engine {
class Scene;
}

// The stand-in of a screen that a later issue builds: it shows its own name and keeps every
// touch; a tap calls onReturn, which by default does nothing. The real screen replaces it.
class PlaceholderLayer : public GameScreen {
public:
    static constexpr int kTagName = 1;

    // What a tap does: the screens that are pushed pop themselves here.
    virtual void onReturn() {}

protected:
    PlaceholderLayer() = default;
    bool initWithName(const std::string& name);

    // A new scene holding an already set-up layer; null (and the layer freed) when layer is null.
    static engine::Scene* sceneWith(PlaceholderLayer* layer);
};

// The factory every placeholder uses: new, set-up, auto-release; null when set-up fails.
template <class T>
T* createPlaceholder() {
    return engine::createNode<T>();
}
