// The club floor's present report, its reply through the real request and reply path.
#include "club/KyabaFloorScene.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    // Without a hand-over the screen holds no hostess; the report needs none.
    KyabaFloorScene* screen = KyabaFloorScene::create();
    if (!screen) return 0;
    screen->retain();
    screen->sendMitsuguScore(2, 5, 3000);
    fuzz::awaitReplies();
    screen->release();
    return 0;
}
