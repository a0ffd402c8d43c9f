#include "work/BuyScene.h"

#include <cstring>

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

Scene* BuyScene::createScene() { return sceneWith(create()); }
BuyScene* BuyScene::create() { return createPlaceholder<BuyScene>(); }

BuyScene::~BuyScene() {
    if (AppPlatform::getPurchaseDelegate() == this) AppPlatform::setPurchaseDelegate(nullptr);
}

bool BuyScene::init() {
    if (!initWithName("BuyScene")) return false;
    AppPlatform::setPurchaseDelegate(this);
    savedSceneId = Util::getCurrentScene();
    Util::setCurrentScene(SceneId::Options);
    return true;
}

void BuyScene::onReturn() {
    Util::setCurrentScene(savedSceneId);
    Director::getInstance()->popScene();
}

void BuyScene::onSuccess(const char* productId) {
    static const struct {
        const char* id;
        int wings;
    } kProducts[] = {
        {"zolvat3.wing1", 1},   {"zolvat3.wing5", 5},   {"zolvat3.wing10", 10},
        {"zolvat3.wing30", 30}, {"zolvat3.wing80", 80}, {"zolvat3.wing10sp", 10},
    };
    const char* id = productId ? productId : "";
    int wings = 0;
    for (const auto& p : kProducts)
        if (std::strcmp(p.id, id) == 0) wings = p.wings;
    log("BuyScene::onSuccess => %s %d", id, wings);
    Util::addGoldWing(wings);
    if (std::strcmp(id, "zolvat3.wing10sp") == 0) {
        UserDefault::getInstance()->setBoolForKey("already_10sp_purchase", true);
        UserDefault::getInstance()->flush();
        onReturn();
    }
}
