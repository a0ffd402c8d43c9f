// The ad-order reply of the app network through the real reply path.
#include "data/Util.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    Util::getAdPriorityInfo();
    fuzz::awaitReplies();
    return 0;
}
