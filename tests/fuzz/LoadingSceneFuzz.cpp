// The registration reply on a running loading screen.
#include "FuzzWorld.h"
#include "boot/LoadingScene.h"
#include "engine/app/Director.h"
#include "engine/node/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    static LoadingScene* screen = nullptr;
    if (!screen) {
        // Kept for the whole process: a registration may hand the stage to the next screen.
        screen = LoadingScene::create();
        screen->retain();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(screen);
        engine::Director::getInstance()->runWithScene(scene);
        fuzz::awaitReplies();
    }
    fuzz::setReply(data, size);
    screen->registUser("fuzz");
    fuzz::awaitReplies();
    // Each run registers afresh.
    fuzz::sql("DELETE FROM user_status;");
    return 0;
}
