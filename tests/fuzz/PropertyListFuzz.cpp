// The property-list reader, from memory and from a file.
#include "engine/platform/FileUtils.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    auto* files = engine::FileUtils::getInstance();
    files->getValueMapFromData(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::writable() + "fuzz.plist";
    files->writeStringToFile(std::string(reinterpret_cast<const char*>(data), size), path);
    files->getValueVectorFromFile(path);
    return 0;
}
