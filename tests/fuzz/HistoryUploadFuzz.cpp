// The history-upload reply of the repayment result, sent as the result screen starts.
#include "home/ZolvatResultScene.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    ZolvatResultScene* screen = ZolvatResultScene::create();
    if (!screen) return 0;
    screen->retain();
    fuzz::awaitReplies();
    screen->release();
    return 0;
}
