#include "work/ItemScene.h"

#include "engine/app/Director.h"

using namespace engine;

Scene* ItemScene::createScene() { return sceneWith(create()); }
ItemScene* ItemScene::create() { return createPlaceholder<ItemScene>(); }
bool ItemScene::init() { return initWithName("ItemScene"); }
void ItemScene::onReturn() { Director::getInstance()->popScene(); }
