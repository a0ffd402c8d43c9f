/*
 * Stores the handed-over hostess number before init builds the placeholder's name from it, so the
 * two agree.
 */
#include "club/KyabaFloorScene.h"

#include <string>

#include "data/HandOver.h"

using namespace engine;

Scene* KyabaFloorScene::createScene() { return sceneWith(create()); }
KyabaFloorScene* KyabaFloorScene::create() { return createPlaceholder<KyabaFloorScene>(); }

bool KyabaFloorScene::init() {
    kyabaNo_ = HandOver::takeKyabaNo();
    return initWithName("KyabaFloorScene " + std::to_string(kyabaNo_));
}
