// The name-change reply on the options screen's settings popup.
#include "work/OtherScene.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    OtherScene* screen = OtherScene::create();
    if (!screen) return 0;
    screen->retain();
    screen->showSettingLayer();
    screen->registUser("fuzz");
    fuzz::awaitReplies();
    screen->release();
    return 0;
}
