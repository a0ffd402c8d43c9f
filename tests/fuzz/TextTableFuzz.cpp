// The text tables: a CSV file read by the one text-table reader.
#include "data/Util.h"
#include "engine/platform/FileUtils.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    auto* files = engine::FileUtils::getInstance();
    files->writeStringToFile(std::string(reinterpret_cast<const char*>(data), size),
                             fuzz::writable() + "pkg/text/fuzz.csv");
    files->purgeCachedEntries();
    Util::getText("fuzz");
    return 0;
}
