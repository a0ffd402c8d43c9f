#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// File lookup and whole-file access. Relative names are resolved through the search paths and
// the search-resolution order: for each search path, each sub-folder in order, then the path
// itself. Absolute names pass through.
class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The writable directory, always ending with '/'.
    std::string getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& path);

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchResolutionsOrder(const std::vector<std::string>& order);
    const std::vector<std::string>& getSearchResolutionsOrder() const { return resolutions_; }

    // Full path of a file, or "" when no candidate exists.
    std::string fullPathForFilename(const std::string& filename) const;
    void purgeCachedEntries();

    static bool isAbsolutePath(const std::string& path);
    bool isFileExist(const std::string& filename) const;  // relative names through the lookup
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path);  // with missing parents
    bool removeFile(const std::string& path);
    bool removeDirectory(const std::string& path);  // recursive
    bool renameFile(const std::string& from, const std::string& to);
    long getFileSize(const std::string& filename) const;  // -1 when missing
    std::vector<std::string> listFiles(const std::string& dirPath) const;  // full paths, sorted

    std::string getStringFromFile(const std::string& filename) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    // Writes by temporary file in the same folder and rename, so readers see old or new content.
    bool writeStringToFile(const std::string& data, const std::string& fullPath);
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath);
    // The temporary file a write goes through (the target path + ".tmp"); a leftover one is junk.
    static std::string temporaryPathFor(const std::string& fullPath) { return fullPath + ".tmp"; }

    // Steps of an atomic write, for tests that fail or kill a write part-way. The hook runs after
    // each step; returning false before the rename makes the write fail there (the temporary file
    // is removed and the old file stays). Empty: no hook.
    enum class WriteStep { Opened, HalfWritten, Written, Synced, Closed, Renamed, DirSynced };
    static void setWriteStepHook(std::function<bool(WriteStep)> hook);

    // XML property lists. A missing or malformed file gives an empty map (and a log line).
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* data, size_t size) const;
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath);
    bool writeValueVectorToFile(const ValueVector& vec, const std::string& fullPath);

private:
    FileUtils();
    std::string writablePath_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutions_;
    mutable std::unordered_map<std::string, std::string> cache_;
};

}  // namespace engine
