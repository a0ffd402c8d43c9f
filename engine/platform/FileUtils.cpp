/*
 * Resolves file names and does whole-file reads and writes, with XML property lists converted to
 * and from Value trees on top. Reads go from a name through fullPathForFilename, whose hits are
 * kept in cache_, to getDataFromFile and, for plists, on to parsePlist. Content writes, plists
 * included, end in atomicWrite, which takes the path as given, without a lookup. Members that
 * change the search setup or write, rename or remove files clear cache_, so the next lookup probes
 * the disk again.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <sstream>

#include "engine/base/Log.h"

namespace engine {
namespace {
// The Java thread reads files too (the ad order): the instance is made and dropped under a lock.
std::atomic<FileUtils*> g_instance{nullptr};
std::mutex g_instanceMutex;

// An empty string stays empty: adding a slash would turn "here" into the file system root.
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

// stat follows symbolic links, so a link to a regular file counts. A directory does not, and the
// lookup goes on past one that has the wanted name.
bool statIsFile(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writeAll(int fd, const unsigned char* data, size_t size) {
    // write may take fewer bytes than asked: if 4 of 10 go out, data moves on by 4 and the loop
    // asks for the other 6. An interrupted call is simply repeated.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::function<bool(FileUtils::WriteStep)>& writeHook() {
    // A function-local static is built on first use, so the hook is ready whatever the order of
    // static initialisation.
    static std::function<bool(FileUtils::WriteStep)> hook;
    return hook;
}

bool stepOk(FileUtils::WriteStep step) {
    auto& hook = writeHook();
    return !hook || hook(step);
}

// The target itself is touched only by the rename; a failure before it leaves the old file as it
// was and removes the temporary one.
bool atomicWrite(const std::string& fullPath, const unsigned char* data, size_t size) {
    using Step = FileUtils::WriteStep;
    std::string tmp = FileUtils::temporaryPathFor(fullPath);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("file write failed => %s", fullPath.c_str());
        return false;
    }
    // The content goes out in two halves so that the hook can stop between them: 5 bytes are
    // written as 2 and then 3. With size 0 both writeAll calls return at once.
    size_t half = size / 2;
    // The && chain stops at the first failure. fsync has to come before the rename, or after a
    // power loss the new name could stand for content that had not reached the disk.
    bool ok = stepOk(Step::Opened) && writeAll(fd, data, half) && stepOk(Step::HalfWritten) &&
              writeAll(fd, data + half, size - half) && stepOk(Step::Written) && ::fsync(fd) == 0 &&
              stepOk(Step::Synced);
    // close stands first so that the descriptor is released after a failed write too; an error
    // from close itself also fails the write.
    ok = (::close(fd) == 0) && ok && stepOk(Step::Closed);
    if (!ok || ::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        ::unlink(tmp.c_str());
        log("file write failed => %s", fullPath.c_str());
        return false;
    }
    stepOk(Step::Renamed);  // past the rename the new content is in place whatever the hook says
    // Syncing the folder makes the rename itself durable. "a/b.plist" gives "a/"; a name without a
    // slash gives npos + 1 = 0, so an empty string and then ".". A folder that cannot be opened
    // does not fail the write, as the content is already in place.
    std::string dir = fullPath.substr(0, fullPath.find_last_of('/') + 1);
    if (dir.empty()) dir = ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    stepOk(Step::DirSynced);
    return true;
}

// Deeper nesting than any sheet or particle list has is refused, so a hostile file cannot exhaust
// the stack.
const int kMaxPlistDepth = 256;

Value parseNode(const pugi::xml_node& node, bool& ok, int depth);

// A number element whose text is not a number (blanks around it allowed) reads as 0, logged.
template <class T, class Conv>
T parseNumber(const pugi::xml_node& node, Conv conv) {
    const char* text = node.text().get();
    char* end = nullptr;
    T v = conv(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')) ++end;
    // conv leaves end at the first character it did not use. "12 " passes once the blank is
    // skipped, "12x" stops at the x, and for empty text end is still at text; the last two read as
    // 0.
    if (end == text || !end || *end != '\0') {
        log("plist bad number => <%s>%s", node.name(), text);
        return T(0);
    }
    return v;
}

// Reads key and value elements in pairs. On a bad layout it clears ok and returns what it has so
// far, which parsePlist then throws away.
ValueMap parseDict(const pugi::xml_node& dict, bool& ok, int depth) {
    ValueMap map;
    for (pugi::xml_node child = dict.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "key") != 0) {
            ok = false;
            return map;
        }
        std::string key = child.text().get();
        pugi::xml_node val = child.next_sibling();
        while (val && val.type() != pugi::node_element) val = val.next_sibling();
        if (!val) {
            ok = false;
            return map;
        }
        // A key that occurs twice keeps its last value.
        map[key] = parseNode(val, ok, depth + 1);
        if (!ok) return map;
        // Moves on to the value just read, so that the loop's next_sibling lands on the following
        // key.
        child = val;
    }
    return map;
}

// Turns one element into a Value, recursing by way of parseDict for a dict and directly for an
// array. The root has depth 0, so depth 256 is the last one accepted. ok is shared by the whole
// parse and is only ever cleared here; an unknown element name clears it too.
Value parseNode(const pugi::xml_node& node, bool& ok, int depth) {
    if (depth > kMaxPlistDepth) {
        ok = false;
        return Value();
    }
    std::string name = node.name();
    if (name == "dict") return Value(parseDict(node, ok, depth));
    if (name == "array") {
        ValueVector vec;
        for (pugi::xml_node c = node.first_child(); c && ok; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            vec.push_back(parseNode(c, ok, depth + 1));
        }
        return Value(std::move(vec));
    }
    // The text of date and data elements is kept raw: no date is parsed and no base64 is decoded,
    // and both are written back as string elements.
    if (name == "string" || name == "date" || name == "data") return Value(std::string(node.text().get()));
    if (name == "integer")
        return Value(parseNumber<long long>(node, [](const char* t, char** e) { return std::strtoll(t, e, 10); }));
    if (name == "real") return Value(parseNumber<double>(node, [](const char* t, char** e) { return std::strtod(t, e); }));
    if (name == "true") return Value(true);
    if (name == "false") return Value(false);
    ok = false;
    return Value();
}

void writeNode(pugi::xml_node parent, const Value& v);

void writeMap(pugi::xml_node parent, const ValueMap& map) {
    pugi::xml_node dict = parent.append_child("dict");
    for (const auto& kv : map) {
        dict.append_child("key").text().set(kv.first.c_str());
        writeNode(dict, kv.second);
    }
}

// The counterpart of parseNode: containers recurse, and each scalar gets the element name that
// parseNode maps back to the same type, apart from NONE.
void writeNode(pugi::xml_node parent, const Value& v) {
    switch (v.getType()) {
    case Value::Type::MAP: writeMap(parent, v.asValueMap()); break;
    case Value::Type::VECTOR: {
        pugi::xml_node arr = parent.append_child("array");
        for (const auto& e : v.asValueVector()) writeNode(arr, e);
        break;
    }
    case Value::Type::BOOLEAN: parent.append_child(v.asBool() ? "true" : "false"); break;
    case Value::Type::INTEGER: parent.append_child("integer").text().set(std::to_string(v.asInt64()).c_str()); break;
    case Value::Type::DOUBLE: {
        char buf[64];
        // 17 significant digits are enough to get the same double back: 0.1 is written as
        // 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "%.17g", v.asDouble());
        parent.append_child("real").text().set(buf);
        break;
    }
    case Value::Type::STRING: parent.append_child("string").text().set(v.asString().c_str()); break;
    // There is no element for null, so it is written as an empty string and comes back as a
    // string.
    case Value::Type::NONE: parent.append_child("string"); break;
    }
}

// The document is built and serialised in memory first, so the disk is not touched until the full
// text is ready.
bool writePlist(const std::string& fullPath, const Value& root) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeNode(plist, root);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    std::string s = out.str();
    return atomicWrite(fullPath, reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// Strings come back as written: blanks-only strings are kept and "\r\n" is not folded.
const unsigned kPlistParse = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

// Answers a null Value on failure, which the public getters turn into an empty container. A root
// of another type than want is a failure as well: a file with an array at its root gives
// getValueMapFromFile an empty map. The label is only used in the log line.
Value parsePlist(const char* data, size_t size, Value::Type want, const std::string& label) {
    pugi::xml_document doc;
    bool ok = data && static_cast<bool>(doc.load_buffer(data, size, kPlistParse));
    Value root;
    if (ok) {
        pugi::xml_node first;
        // The first element below plist is the root, and later siblings are ignored. Without a
        // plist element pugixml hands out null nodes, so the loop does not run and first stays
        // empty.
        for (pugi::xml_node c = doc.child("plist").first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) { first = c; break; }
        if (!first) ok = false;
        else root = parseNode(first, ok, 0);
    }
    if (!ok || root.getType() != want) {
        log("plist parse error!! => %s", label.c_str());
        return Value();
    }
    return root;
}

Value readPlist(const FileUtils* fu, const std::string& filename, Value::Type want) {
    std::string path = fu->fullPathForFilename(filename);
    if (path.empty()) {
        log("plist not found => %s", filename.c_str());
        return Value();
    }
    std::string text = fu->getStringFromFile(path);
    return parsePlist(text.data(), text.size(), want, path);
}
}  // namespace

FileUtils::FileUtils() {
    writablePath_ = "./";
    // The empty entry makes relative names resolve against the working directory. setSearchPaths
    // drops it unless the new list holds an empty string too.
    searchPaths_.push_back("");
}

// The first load avoids the lock once the instance exists; its acquire pairs with the release
// store, so the object is seen fully built. The second check is needed because two threads can
// both find null and then queue for the lock.
FileUtils* FileUtils::getInstance() {
    if (FileUtils* f = g_instance.load(std::memory_order_acquire)) return f;
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance.load()) g_instance.store(new FileUtils(), std::memory_order_release);
    return g_instance.load();
}

// Pointers handed out earlier dangle after this. The next getInstance builds a new object with
// default paths and an empty cache.
void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_instance.exchange(nullptr);
}

void FileUtils::setWriteStepHook(std::function<bool(WriteStep)> hook) { writeHook() = std::move(hook); }

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path);
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(p.empty() ? p : withSlash(p));
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = path.empty() ? path : withSlash(path);
    // The comparison uses the form with a slash, so "res" and "res/" are one entry. A path already
    // listed keeps its place unless front is set.
    auto it = std::find(searchPaths_.begin(), searchPaths_.end(), p);
    if (it != searchPaths_.end()) {
        if (!front || it == searchPaths_.begin()) return;
        searchPaths_.erase(it);  // moved to the front below
    }
    if (front) searchPaths_.insert(searchPaths_.begin(), p);
    else searchPaths_.push_back(p);
    cache_.clear();
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order) {
    resolutions_.clear();
    for (const auto& r : order) resolutions_.push_back(withSlash(r));
    cache_.clear();
}

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// With search paths "a/" and "" and the sub-folder "hd/", the name "x.png" is tried as a/hd/x.png,
// a/x.png, hd/x.png and x.png. An absolute name is returned without a check that it exists. Misses
// are not cached, so a file that appears later is found.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return filename;
    auto it = cache_.find(filename);
    // A hit is not checked against the disk again; after changes made outside this class, call
    // purgeCachedEntries.
    if (it != cache_.end()) return it->second;
    for (const auto& sp : searchPaths_) {
        for (const auto& res : resolutions_) {
            // An absolute sub-folder (the asset-update folder) stands on its own.
            std::string cand = isAbsolutePath(res) ? res + filename : sp + res + filename;
            if (statIsFile(cand)) return cache_[filename] = cand;
        }
        std::string cand = sp + filename;
        if (statIsFile(cand)) return cache_[filename] = cand;
    }
    return "";
}

void FileUtils::purgeCachedEntries() { cache_.clear(); }

bool FileUtils::isFileExist(const std::string& filename) const {
    // fullPathForFilename passes absolute names through unchecked, so they need their own test
    // here.
    if (isAbsolutePath(filename)) return statIsFile(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    std::string p = path;
    if (!isAbsolutePath(p)) {
        // Only the search paths are tried, not the resolution sub-folders, and the answer is not
        // cached.
        for (const auto& sp : searchPaths_) {
            if (::stat((sp + p).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        }
        return false;
    }
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::string cur;
    std::stringstream ss(path);
    std::string part;
    if (path[0] == '/') cur = "/";
    // Creates one level at a time: "/a/b" makes "/a/" and then "/a/b/". Doubled slashes give empty
    // parts, which are skipped, and levels that already exist are accepted.
    while (std::getline(ss, part, '/')) {
        if (part.empty()) continue;
        cur += part + "/";
        if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return isDirectoryExist(isAbsolutePath(path) ? path : cur);
}

bool FileUtils::removeFile(const std::string& path) {
    cache_.clear();
    return ::unlink(path.c_str()) == 0;
}

bool FileUtils::removeDirectory(const std::string& path) {
    cache_.clear();
    DIR* d = ::opendir(path.c_str());
    if (!d) return false;
    std::string base = withSlash(path);
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string full = base + n;
        struct stat st {};
        // lstat does not follow links, so a link to a directory is unlinked itself and the files
        // behind it stay.
        if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeDirectory(full);
        else ::unlink(full.c_str());
    }
    ::closedir(d);
    // rmdir refuses a folder that is not empty, so an entry that could not be removed above shows
    // up as false here.
    return ::rmdir(path.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    cache_.clear();
    return ::rename(from.c_str(), to.c_str()) == 0;
}

long FileUtils::getFileSize(const std::string& filename) const {
    std::string p = fullPathForFilename(filename);
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> out;
    DIR* d = ::opendir(dirPath.c_str());
    if (!d) return out;
    std::string base = withSlash(dirPath);
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string full = base + n;
        struct stat st {};
        // A trailing slash marks directories for the caller. stat is used, so a link to a
        // directory is marked as well.
        if (::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) full += "/";
        out.push_back(full);
    }
    ::closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// Missing, unreadable and empty files all give an empty vector; a caller that must tell them apart
// can ask isFileExist or getFileSize.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<unsigned char> out;
    std::string p = fullPathForFilename(filename);
    if (p.empty()) return out;
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return out;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) {
    // A new file may come earlier in the search order than the one cached for its name, so old
    // hits cannot be kept.
    cache_.clear();
    return atomicWrite(fullPath, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) {
    cache_.clear();
    return atomicWrite(fullPath, data.data(), data.size());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    Value v = readPlist(this, filename, Value::Type::MAP);
    return v.isNull() ? ValueMap{} : v.asValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    Value v = readPlist(this, filename, Value::Type::VECTOR);
    return v.isNull() ? ValueVector{} : v.asValueVector();
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
    Value v = parsePlist(data, size, Value::Type::MAP, "(data)");
    return v.isNull() ? ValueMap{} : v.asValueMap();
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) {
    cache_.clear();
    return writePlist(fullPath, Value(map));
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vec, const std::string& fullPath) {
    cache_.clear();
    return writePlist(fullPath, Value(vec));
}

}  // namespace engine
