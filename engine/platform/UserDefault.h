#pragma once
#include <map>
#include <mutex>
#include <string>

namespace engine {

// The engine's persistent key-value settings store: typed values with defaults, kept in one file
// of the writable directory ("UserDefault.xml") that flush() replaces atomically. A damaged or
// foreign file reads as an empty store (logged; a copy is kept as "UserDefault.xml.bad") and the
// next flush replaces it. getInstance() reloads when the writable directory has changed.
class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();  // drops the in-memory copy; the next getInstance reloads the file

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);

    // Writes the whole store: temporary file in the same folder, fsync, rename. False on failure
    // (the old file then stays as it was, and the next flush tries again). Without a change since
    // the file was read or last written it writes nothing.
    bool flush();

    static std::string getFilePath();

private:
    UserDefault();
    void load();
    bool has(const char* key, std::string* out);
    void put(const char* key, std::string value);

    std::mutex mutex_;
    std::string path_;  // the file this copy was loaded from
    std::map<std::string, std::string> values_;
    // Changes made, and how many of them the file holds: equal when there is nothing to write.
    unsigned long changes_ = 0;
    unsigned long written_ = 0;
};

}  // namespace engine
