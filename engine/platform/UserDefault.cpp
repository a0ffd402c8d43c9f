/*
 * Holds settings as strings in a sorted map and converts them to and from typed values at the
 * accessors. Getters read through has, setters write through put, and flush turns the map into the
 * XML that load parses back. The two counters let flush skip the write when nothing has changed.
 * One mutex guards the map and the counters of an instance, a separate one the creation and
 * replacement of the single instance.
 */
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
const char* kFileName = "UserDefault.xml";
const char* kRoot = "userDefaultRoot";

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> inst;
    return inst;
}

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

// The longest "%.17g" result is 24 characters, as in -1.7976931348623157e+308, so 64 bytes hold
// any value the two formats produce.
std::string formatReal(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
}  // namespace

UserDefault::UserDefault() { load(); }

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    // Callers must not hold on to the pointer across a change of the writable path: the reset
    // deletes the old object together with any changes it had not flushed.
    if (!slot || slot->path_ != getFilePath()) slot.reset(new UserDefault());
    return slot.get();
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

std::string UserDefault::getFilePath() { return FileUtils::getInstance()->getWritablePath() + kFileName; }

// Runs from the constructor alone, before another thread can reach the object, so it takes no
// lock.
void UserDefault::load() {
    path_ = getFilePath();
    values_.clear();
    written_ = changes_;
    // A temporary file left by an interrupted flush never holds the store; drop it.
    std::string tmp = FileUtils::temporaryPathFor(path_);
    std::remove(tmp.c_str());

    FileUtils* fu = FileUtils::getInstance();
    // A missing file is not an error: the store starts empty and, with both counters equal, has
    // nothing to flush.
    if (!fu->isFileExist(path_)) return;
    std::string text = fu->getStringFromFile(path_);
    pugi::xml_document doc;
    // Values come back byte for byte: blanks-only values are kept and "\r\n" is not folded.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size(), options);
    pugi::xml_node root = doc.child(kRoot);
    bool ok = static_cast<bool>(res) && root;
    // Filled aside and swapped in at the end, so a bad entry halfway through leaves values_ empty
    // rather than half loaded.
    std::map<std::string, std::string> loaded;
    for (pugi::xml_node n = root.first_child(); ok && n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        pugi::xml_attribute key = n.attribute("key");
        // One element that is not a "value" with a "key" attribute condemns the whole file. A
        // repeated key is accepted, and the later entry wins.
        if (std::string(n.name()) != "value" || !key) {
            ok = false;
            break;
        }
        loaded[key.value()] = n.text().get();
    }
    if (!ok) {
        log("UserDefault: unreadable settings file, starting empty => %s", path_.c_str());
        fu->writeStringToFile(text, path_ + ".bad");
        ++changes_;  // the next flush replaces the damaged file
        return;
    }
    values_.swap(loaded);
}

// Writes *out only when the key is found; a null key counts as absent, which gives the getters
// their default.
bool UserDefault::has(const char* key, std::string* out) {
    if (!key) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    *out = it->second;
    return true;
}

void UserDefault::put(const char* key, std::string value) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = values_.find(key);
    // Storing the value already held is not a change, so it does not cause a file write.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    ++changes_;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string v;
    if (!has(key, &v)) return defaultValue;
    // The default serves absent keys only: stored text other than exactly "true", such as "1",
    // reads as false.
    return v == "true";
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string v;
    if (!has(key, &v)) return defaultValue;
    // Reads the leading number: "12px" gives 12, and text without one gives 0 rather than the
    // default.
    return static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::string v;
    if (!has(key, &v)) return defaultValue;
    return std::strtof(v.c_str(), nullptr);
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::string v;
    if (!has(key, &v)) return defaultValue;
    return std::strtod(v.c_str(), nullptr);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string v;
    if (!has(key, &v)) return defaultValue;
    return v;
}

void UserDefault::setBoolForKey(const char* key, bool value) { put(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const char* key, int value) { put(key, std::to_string(value)); }
// Nine significant digits bring a float back exactly, and 17 do the same for a double: 0.1f is
// stored as "0.100000001" and strtof returns the same float.
void UserDefault::setFloatForKey(const char* key, float value) { put(key, formatReal("%.9g", value)); }
void UserDefault::setDoubleForKey(const char* key, double value) { put(key, formatReal("%.17g", value)); }
void UserDefault::setStringForKey(const char* key, const std::string& value) { put(key, value); }

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (values_.erase(key)) ++changes_;
}

bool UserDefault::flush() {
    std::string text;
    unsigned long version;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (changes_ == written_) return true;
        // Remembers which edits the text holds. If changes_ is 5 here and a setter makes it 6
        // during the write, written_ becomes 5 and the next flush writes again.
        version = changes_;
        pugi::xml_document doc;
        auto decl = doc.append_child(pugi::node_declaration);
        decl.append_attribute("version") = "1.0";
        decl.append_attribute("encoding") = "UTF-8";
        pugi::xml_node root = doc.append_child(kRoot);
        for (const auto& kv : values_) {
            pugi::xml_node n = root.append_child("value");
            n.append_attribute("key") = kv.first.c_str();
            n.text().set(kv.second.c_str());
        }
        std::ostringstream out;
        doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        text = out.str();
    }
    // The disk work runs without the lock, so getters and setters do not wait for it. On failure
    // written_ is left alone, which keeps the changes pending.
    if (!FileUtils::getInstance()->writeStringToFile(text, path_)) {
        log("UserDefault: flush failed => %s", path_.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    written_ = std::max(written_, version);
    return true;
}

}  // namespace engine
