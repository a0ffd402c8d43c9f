// The text tables: a CSV file read by the one text-table reader, each text then filled as the
// screens fill theirs (a number, a text and odds).
#include "engine/platform/FileUtils.h"
#include "shell/TextTable.h"
#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    auto* files = engine::FileUtils::getInstance();
    files->writeStringToFile(std::string(reinterpret_cast<const char*>(data), size),
                             fuzz::writable() + "pkg/text/fuzz.csv");
    files->purgeCachedEntries();
    TextTable table("fuzz");
    for (const auto& entry : table.all()) table.format(entry.first, {12345, "name", 1.5});
    return 0;
}
