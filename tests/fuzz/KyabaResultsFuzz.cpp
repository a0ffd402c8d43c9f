// Both club-result replies through the real request and reply path.
#include "data/Util.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::setReply(data, size);
    Util::getKyabaYesterdayNo1FromServer();
    Util::getKyabaYesterdayMitsugiInfoFromSerer();
    fuzz::awaitReplies();
    fuzz::sql("DELETE FROM yesterday_kyaba_ranking; DELETE FROM yesterday_kyaba;");
    return 0;
}
