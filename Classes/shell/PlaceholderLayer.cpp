/*
 * Sets up a layer that shows a name in the window's centre and turns taps into onReturn calls, and
 * wraps such a layer in a scene.
 */
#include "shell/PlaceholderLayer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/node/Label.h"
#include "engine/node/Scene.h"
#include "shell/parts/ScreenFrame.h"

using namespace engine;

bool PlaceholderLayer::initWithName(const std::string& name) {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance()->getWinSize();
    auto* label = Label::createWithSystemFont(name, "", 18);
    label->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(label, 1, kTagName);

    // onReturn is virtual and looked up at the tap, so a subclass's override answers.
    ScreenFrame::swallowTouches(this, [this] { onReturn(); });
    log("%s => placeholder", name.c_str());
    return true;
}

Scene* PlaceholderLayer::sceneWith(PlaceholderLayer* layer) {
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}
