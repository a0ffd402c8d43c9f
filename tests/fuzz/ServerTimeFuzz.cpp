// The server-time reply through the real request and reply path.
#include "data/Util.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    Util::checkServerTime();
    fuzz::awaitReplies();
    return 0;
}
