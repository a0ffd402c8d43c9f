// The title screen's own replies (the apology gift, and the promoted-app list it asks for) on a
// running title screen.
#include "FuzzWorld.h"
#include "boot/TitleScene.h"
#include "engine/app/Director.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = TitleScene::createScene();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    fuzz::awaitReplies();
    return 0;
}
