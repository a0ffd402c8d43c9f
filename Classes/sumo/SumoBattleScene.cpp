#include "sumo/SumoBattleScene.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

Scene* SumoBattleScene::createScene() { return sceneWith(create()); }
SumoBattleScene* SumoBattleScene::create() { return createPlaceholder<SumoBattleScene>(); }

bool SumoBattleScene::init() {
    if (!initWithName("SumoBattleScene")) return false;
    UserDefault* store = UserDefault::getInstance();
    selectedSumoNo_ = store->getIntegerForKey("selected_sumo_no", 0);
    raceNo_ = store->getIntegerForKey("race_no", 0);
    sheetNum_ = store->getIntegerForKey("sheet_num", 0);
    store->setIntegerForKey("selected_sumo_no", 0);
    store->setIntegerForKey("race_no", 0);
    store->setIntegerForKey("sheet_num", 0);
    store->flush();
    log("SumoBattleScene sumo %d race %d sheet %d", selectedSumoNo_, raceNo_, sheetNum_);
    return true;
}
