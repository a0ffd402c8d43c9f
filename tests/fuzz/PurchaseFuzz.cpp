// The store's answers: any product id the Java side hands over, given to the purchase screen
// while it is open (it may leave after the offer), and credited alone once it has gone.
#include <string>

#include "FuzzWorld.h"
#include "data/AppPlatform.h"
#include "engine/app/Director.h"
#include "engine/node/Scene.h"
#include "work/BuyScene.h"
#include "work/GoldWingPurchase.h"
#include "work/InappPurchaseDelegate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::string productId(reinterpret_cast<const char*>(data), size);
    fuzz::sql("UPDATE user_status SET gold_wing = 2147483600");  // near the top: overflows too
    auto* director = engine::Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(engine::Scene::create());
        director->step(0);
    }
    // Pushed over the screen below, as the gold-wing prompt pushes it.
    director->pushScene(BuyScene::createScene());
    director->step(0);
    for (int i = 0; i < 2; ++i)
        if (InappPurchaseDelegate* screen = AppPlatform::getPurchaseDelegate()) screen->onSuccess(productId.c_str());
    director->step(0);
    if (director->getSceneStackSize() > 1) {
        director->popScene();
        director->step(0);
    }
    GoldWingPurchase::credit(productId);
    return 0;
}
