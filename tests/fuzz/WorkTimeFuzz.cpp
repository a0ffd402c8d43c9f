// The time-check reply on a new work screen (entered from the footer: scene id 8).
#include "data/SceneId.h"
#include "data/Util.h"
#include "work/WorkScene.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    Util::setCurrentScene(SceneId::Work);
    // A screen that is not yet on stage is still kept: its reply builds the work view.
    WorkScene* screen = WorkScene::create();
    if (!screen) return 0;
    screen->retain();
    fuzz::awaitReplies();
    screen->release();
    return 0;
}
