#pragma once
#include "engine/node/Scene.h"

namespace engine {

// Two-phase creation of a class whose init() takes nothing: new, init, autorelease; on a failed
// init the object is freed and the result is null. Works for any Ref with a bool init(). A class
// that keeps its constructor protected lets this in with
//     template <class U> friend U* engine::createNode();
template <class T>
T* createNode() {
    T* obj = new T();
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

// A new scene holding a new T made by T::create(), added with its own z order and tag; when
// T::create() fails the scene is still returned, empty.
template <class T>
Scene* createSceneWith() {
    Scene* scene = Scene::create();
    if (T* layer = T::create()) scene->addChild(layer);
    return scene;
}

}  // namespace engine
