// The property-list reader, from memory and from a file, with every value read as each kind the
// game reads (a number as an int, a real's text, a flag).
#include "engine/platform/FileUtils.h"
#include "FuzzWorld.h"

namespace {

void readAll(const engine::Value& value) {
    switch (value.getType()) {
    case engine::Value::Type::MAP:
        for (const auto& entry : value.asValueMap()) readAll(entry.second);
        return;
    case engine::Value::Type::VECTOR:
        for (const auto& entry : value.asValueVector()) readAll(entry);
        return;
    default:
        (void)value.asInt();
        (void)value.asInt64();
        (void)value.asFloat();
        (void)value.asDouble();
        (void)value.asBool();
        (void)value.asString();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    auto* files = engine::FileUtils::getInstance();
    readAll(engine::Value(files->getValueMapFromData(reinterpret_cast<const char*>(data), size)));
    const std::string path = fuzz::writable() + "fuzz.plist";
    files->writeStringToFile(std::string(reinterpret_cast<const char*>(data), size), path);
    readAll(engine::Value(files->getValueVectorFromFile(path)));
    return 0;
}
