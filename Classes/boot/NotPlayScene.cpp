/*
 * Builds a dead-end screen: init centres one white system-font label on the visible area and
 * registers no touch handler or timer, so nothing here leads on to another screen.
 */
#include "NotPlayScene.h"

#include "engine/app/Director.h"
#include "engine/node/Label.h"
#include "shell/parts/GameLabel.h"

using namespace engine;

Scene* NotPlayScene::createScene() { return createSceneWith<NotPlayScene>(); }

NotPlayScene* NotPlayScene::create() { return createNode<NotPlayScene>(); }

bool NotPlayScene::init() {
    // The base init has to succeed first; when it fails, no label is added.
    if (!GameScreen::init()) return false;
    const Size visible = Director::getInstance()->getVisibleSize();
    Label* label = Label::createWithSystemFont("Sorry!!\nThis Device\nIs Not Support.", GameLabel::kFontFile, 20,
                                               Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setPosition(Vec2(visible.width / 2, visible.height / 2));
    label->setColor(Color3B::WHITE);
    addChild(label);
    return true;
}
