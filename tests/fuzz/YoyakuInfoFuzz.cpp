// The pre-registration reply of the app network through the real reply path.
#include "data/Util.h"
#include "engine/platform/UserDefault.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    engine::UserDefault::getInstance()->setStringForKey("isYoyakuUID", "code");
    Util::checkYoyakuInfo();
    fuzz::awaitReplies();
    return 0;
}
