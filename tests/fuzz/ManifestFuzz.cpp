// The asset manifest reader.
#include "engine/assets/AssetsManager.h"
#include "FuzzWorld.h"

// Hands the raw input to a new manifest's parser; the parse result and error go unread.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    engine::Manifest manifest;
    std::string error;
    manifest.parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
