/*
 * Builds a root node whose size is read from the director's window in init(), so that must be set
 * first.
 */
#include "engine/node/Scene.h"

#include "engine/app/Director.h"

namespace engine {

Scene* Scene::create() {
    auto* s = new Scene();
    if (s->init()) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Scene::init() {
    ignoreAnchor_ = true;
    anchorPoint_ = Vec2(0.5f, 0.5f);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
