#include "story/BonusScene.h"

#include "engine/app/Director.h"

using namespace engine;

Scene* BonusScene::createScene() { return sceneWith(create()); }
BonusScene* BonusScene::create() { return createPlaceholder<BonusScene>(); }
bool BonusScene::init() { return initWithName("BonusScene"); }
void BonusScene::onReturn() { Director::getInstance()->popScene(); }
