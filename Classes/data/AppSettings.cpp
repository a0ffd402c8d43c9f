/*
 * Answers each setting from two layers: an override if one was set, otherwise the value read from
 * the settings file, which is loaded on demand. The two maps and two flags are static, so all
 * callers share them, and no lock guards them. The base addresses and the texture key are read
 * through the same get, so an override reaches them as well.
 */
#include "data/AppSettings.h"

#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

std::map<std::string, std::string> AppSettings::values_;
std::map<std::string, std::string> AppSettings::overrides_;
bool AppSettings::loaded_ = false;
// Holds a failing load to one log line, since each read that needs the file tries again; only
// reset clears it.
bool AppSettings::failureLogged_ = false;

bool AppSettings::load(const std::string& filename) {
    auto* files = engine::FileUtils::getInstance();
    std::string path = files->fullPathForFilename(filename);
    if (path.empty()) {
        // A read before the search paths are set must not leave the settings empty for good.
        if (!failureLogged_) engine::log("settings file missing => %s", filename.c_str());
        failureLogged_ = true;
        return false;
    }
    engine::ValueMap map = files->getValueMapFromFile(path);
    if (map.empty()) {
        if (!failureLogged_) engine::log("settings file empty or malformed => %s", path.c_str());
        failureLogged_ = true;
        return false;
    }
    values_.clear();
    for (const auto& entry : map) {
        values_[entry.first] = entry.second.asString();
    }
    loaded_ = true;
    return true;
}

void AppSettings::reset() {
    values_.clear();
    overrides_.clear();
    loaded_ = false;
    failureLogged_ = false;
}

void AppSettings::ensureLoaded() {
    if (!loaded_) load();
}

std::string AppSettings::get(const std::string& key) {
    auto over = overrides_.find(key);
    // Returned before ensureLoaded, so an overridden key needs no settings file.
    if (over != overrides_.end()) return over->second;
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

void AppSettings::set(const std::string& key, const std::string& value) {
    overrides_[key] = value;
}

std::string AppSettings::baseUrl(const char* key) {
    std::string url = get(key);
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::array<uint32_t, 4> AppSettings::textureKey() {
    std::array<uint32_t, 4> parts{};
    std::string hex = get(kTextureKey);
    // Checked up front because strtoul stops quietly at a bad character and would yield a wrong
    // part.
    bool valid = hex.size() == 32;
    for (char c : hex) valid = valid && std::isxdigit(static_cast<unsigned char>(c));
    if (!valid) {
        engine::log("texture key setting is not 32 hex digits => %zu", hex.size());
        return parts;
    }
    for (int i = 0; i < 4; ++i) {
        // Part i takes the eight characters from i * 8: for i = 1, "000000ff" at positions 8 to 15
        // gives 255.
        parts[i] = static_cast<uint32_t>(std::strtoul(hex.substr(i * 8, 8).c_str(), nullptr, 16));
    }
    return parts;
}
