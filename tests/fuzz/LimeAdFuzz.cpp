// The messenger-ad reply, and the picture download it may start, through the real reply path.
#include "data/Util.h"
#include "engine/platform/UserDefault.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    // The day after the last download, so every run sends the request.
    engine::UserDefault::getInstance()->setIntegerForKey("last_lime_ad_check_day", 20260309);
    Util::getLimeAdFromServer();
    fuzz::awaitReplies();
    return 0;
}
