// The device build (jni/Android.mk) against the host build: every source the host compiles into
// the game library is in a module of the device build, and every third-party header the sources
// include has a module (imported and linked) or a system library there, so the two builds cannot
// drift apart again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One stretch of the makefile, opened by an include of $(CLEAR_VARS) and filled from the LOCAL_
// assignments that follow it. The name stays empty until LOCAL_MODULE is read.
struct Module {
    std::string name;
    std::set<std::string> sources;    // canonical paths
    std::set<std::string> libraries;  // static, whole static, shared and header libraries
    // Raw makefile text with its variables unexpanded; differences() only searches it for a
    // library's name.
    std::string includes;
};

// The imports and system libraries are kept for the build as a whole, not per module, so a "-l"
// flag in one module serves a header used in another.
struct DeviceBuild {
    std::vector<Module> modules;
    std::set<std::string> imports;
    std::string ldlibs;
    std::vector<std::string> problems;  // what the reader could not follow
};

// A file that cannot be opened gives an empty string, not an error, so callers must check for
// emptiness themselves.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both sides of the comparison pass through here, so that root/jni/../Classes/a.cpp and
// root/Classes/a.cpp become the same string. The weak form accepts a path that does not exist; on
// an error the path is used as given.
std::string canonicalPath(const fs::path& p) {
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(p, ec);
    return (ec ? p : c).string();
}

// The .cpp files below a folder, as the makefile's find lists them.
void addSourcesBelow(const fs::path& folder, std::set<std::string>* out) {
    // The iterator would throw on a missing folder. Skipping it lets the host sources expected
    // there show up as differences instead.
    if (!fs::is_directory(folder)) return;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".cpp") out->insert(canonicalPath(e.path()));
}

// Reads the makefile text with the source tree at root (the makefile sits in root/jni).
DeviceBuild readDeviceBuild(std::string text, const fs::path& root) {
    DeviceBuild build;
    // Continued lines are joined first, since the loop below reads line by line and would
    // otherwise see only the first line of a long list.
    text = std::regex_replace(text, std::regex("\\\\\n"), " ");
    const fs::path localPath = root / "jni";
    // Groups: 1 the variable, 2 the operator, 3 the value. The operator is not looked at: lists
    // grow with := as with +=.
    const std::regex assign("^\\s*(LOCAL_[A-Z_]+)\\s*(:=|\\+=|=)\\s*(.*)$");
    // The argument may itself hold a variable in parentheses: $(call
    // velmi_sources,$(ROOT_PATH)/Classes) captures $(ROOT_PATH)/Classes, not a piece cut at the
    // first closing parenthesis.
    const std::regex sourcesCall("\\$\\(call velmi_sources,((?:[^()]|\\$\\([A-Z_]+\\))*)\\)");
    const std::regex importCall("\\$\\(call import-module,([^)]+)\\)");
    // addSourcesBelow() imitates this find. If the makefile's helper changes, the source lists
    // read here no longer describe the device build, so that is reported as a problem.
    const std::regex helper("velmi_sources\\s*=.*find \\$\\(1\\) -name '\\*\\.cpp'");
    if (!std::regex_search(text, helper)) build.problems.push_back("the velmi_sources helper is not the find this test reads");

    auto expand = [&](std::string expr) {
        expr = std::regex_replace(expr, std::regex("\\$\\(ROOT_PATH\\)"), root.string());
        expr = std::regex_replace(expr, std::regex("\\$\\(LOCAL_PATH\\)"), localPath.string());
        return fs::path(expr);
    };
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Commented-out text must not count as built. Without a '#', find gives npos and the whole
        // line is kept.
        line = line.substr(0, line.find('#'));
        if (line.find("include $(CLEAR_VARS)") != std::string::npos) {
            build.modules.emplace_back();
            continue;
        }
        // Searched before the assignment test, because an import line is no LOCAL_ assignment and
        // would be dropped there.
        for (std::sregex_iterator m(line.begin(), line.end(), importCall), end; m != end; ++m)
            build.imports.insert((*m)[1]);
        std::smatch a;
        if (!std::regex_match(line, a, assign)) continue;
        const std::string var = a[1], value = a[3];
        if (var == "LOCAL_LDLIBS" || var == "LOCAL_EXPORT_LDLIBS") build.ldlibs += " " + value;
        // Assignments ahead of the first CLEAR_VARS, such as LOCAL_PATH, belong to no module, and
        // back() on an empty vector is undefined.
        if (build.modules.empty()) continue;
        Module& module = build.modules.back();
        // The velmi_sources calls are cut out before splitting at spaces, or their pieces would be
        // taken for file names. The source branch finds the calls again in the untouched value.
        std::istringstream words(std::regex_replace(value, sourcesCall, ""));
        if (var == "LOCAL_MODULE") {
            module.name = value;
        } else if (var == "LOCAL_SRC_FILES") {
            for (std::sregex_iterator m(value.begin(), value.end(), sourcesCall), end; m != end; ++m)
                addSourcesBelow(expand((*m)[1]), &module.sources);
            // Plain file names are relative to the makefile's folder, jni.
            for (std::string w; words >> w;) module.sources.insert(canonicalPath(localPath / w));
        } else if (var == "LOCAL_STATIC_LIBRARIES" || var == "LOCAL_WHOLE_STATIC_LIBRARIES" ||
                   var == "LOCAL_SHARED_LIBRARIES" || var == "LOCAL_HEADER_LIBRARIES") {
            // The kind of linking does not matter to the check, so the four lists share one set.
            for (std::string w; words >> w;) module.libraries.insert(w);
        } else if (var == "LOCAL_C_INCLUDES" || var == "LOCAL_EXPORT_C_INCLUDES") {
            module.includes += " " + value;
        }
    }
    return build;
}

// Headers of the language, the C library, POSIX and the NDK itself.
bool isSystemHeader(const std::string& h) {
    // A standard header absent from this list is reported as an unknown third-party header: a
    // source that starts to include <cwchar>, say, needs it added here.
    static const std::set<std::string> kNames = {
        "algorithm", "array", "atomic", "cassert", "cctype", "cerrno", "cfloat", "chrono", "climits", "cmath",
        "condition_variable", "csetjmp", "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctime",
        "deque", "exception", "filesystem", "fstream", "functional", "initializer_list", "iomanip", "iostream",
        "iterator", "limits", "list", "map", "memory", "mutex", "numeric", "optional", "queue", "random", "ratio",
        "regex", "set", "sstream", "stack", "stdexcept", "string", "string_view", "thread", "tuple", "type_traits",
        "typeinfo", "unordered_map", "unordered_set", "utility", "variant", "vector", "cxxabi.h", "dirent.h",
        "fcntl.h", "pthread.h", "strings.h", "unistd.h", "jni.h"};
    return kNames.count(h) != 0 || h.rfind("sys/", 0) == 0;
}

// A third-party header: the ndk-build module that brings it, or the system library ("-l...").
struct ThirdParty {
    // Compared with the start of the included name, so an entry can be a whole header or a folder
    // ending in a slash.
    const char* prefix;
    // A leading '-' marks a system library, looked up in ldlibs; other names are looked up among
    // the imports and then in the modules' libraries.
    const char* module;
};
// The first matching prefix wins, so "android/log.h" must stay ahead of "android/"; the other way
// round it would ask for -landroid instead of -llog.
const ThirdParty kThirdParty[] = {
    {"sqlite3.h", "sqlite3"}, {"curl/", "curl"},       {"png.h", "png"},     {"pugixml.hpp", "pugixml"},
    {"rapidjson/", "rapidjson"}, {"picojson.h", "picojson"}, {"zlib.h", "-lz"}, {"android/log.h", "-llog"},
    {"android/", "-landroid"},
};

// What the device build lacks for the host build's library; empty when they agree.
std::vector<std::string> differences(const DeviceBuild& build, const fs::path& root,
                                     const std::vector<std::string>& hostSources) {
    std::vector<std::string> out = build.problems;
    // The pointers lead into build.modules, which must outlive this map unchanged. A source listed
    // in two modules counts for the later one.
    std::map<std::string, const Module*> moduleOf;  // source -> module
    for (const Module& m : build.modules)
        for (const std::string& s : m.sources) moduleOf[s] = &m;
    for (const std::string& s : hostSources)
        if (!moduleOf.count(canonicalPath(s))) out.push_back("not in the device build: " + s);

    // A module sees its own libraries and those of the modules it links.
    auto sees = [&](const Module* m, const std::string& lib) {
        std::vector<const Module*> todo{m};
        std::set<const Module*> seen;
        while (!todo.empty()) {
            const Module* now = todo.back();
            todo.pop_back();
            // The set of visited modules ends the walk when modules name each other in a circle.
            if (!now || !seen.insert(now).second) continue;
            // A module may be linked under a variant of its name: for png, also png_static or
            // png_shared.
            for (const char* suffix : {"", "_static", "_shared"})
                if (now->libraries.count(lib + suffix)) return true;
            // An include path that contains the library's name counts as seeing it, even without a
            // link.
            if (now->includes.find(lib) != std::string::npos) return true;
            // Follows the link to modules of this makefile; a name defined elsewhere ends the walk
            // there.
            for (const Module& other : build.modules)
                if (now->libraries.count(other.name)) todo.push_back(&other);
        }
        return false;
    };
    // Only angle brackets are matched; quoted includes are left out of the check.
    const std::regex include("^\\s*#\\s*include\\s*<([^>]+)>");
    for (const char* folder : {"engine", "Classes", "jni"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            // A header is counted for the module of the sources beside it.
            const Module* module = nullptr;
            // There is no break, so with several modules in one folder the last source in path
            // order decides. A folder without listed sources leaves module null, and its headers
            // are then checked for the import but not for the link.
            for (const auto& [source, m] : moduleOf)
                if (fs::path(source).parent_path() == canonicalPath(e.path().parent_path())) module = m;
            std::ifstream in(e.path());
            std::string line;
            while (std::getline(in, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include) || isSystemHeader(m[1])) continue;
                const std::string header = m[1];
                const ThirdParty* found = nullptr;
                for (const ThirdParty& t : kThirdParty)
                    if (header.rfind(t.prefix, 0) == 0) {
                        found = &t;
                        break;
                    }
                const std::string where = " (" + e.path().lexically_relative(root).string() + ")";
                if (!found) {
                    out.push_back("unknown third-party header <" + header + ">" + where);
                } else if (found->module[0] == '-') {
                    if (build.ldlibs.find(found->module) == std::string::npos)
                        out.push_back(std::string("no ") + found->module + " for <" + header + ">" + where);
                } else if (!build.imports.count(found->module)) {
                    // The import is tested before the link, so one include line gives at most one
                    // difference, and a missing import hides the missing link.
                    out.push_back(std::string("module not imported: ") + found->module + where);
                } else if (module && !sees(module, found->module)) {
                    out.push_back(std::string("module not linked: ") + found->module + " by " + module->name + where);
                }
            }
        }
    }
    return out;
}

class AndroidMkTest : public ::testing::Test {
protected:
    // Must stay declared above makefile, whose initialiser uses it; members are initialised in
    // order of declaration.
    const fs::path root = VELMI_SOURCE_DIR;
    std::string makefile = readFile(root / "jni" / "Android.mk");

    // One path per line, blank lines skipped.
    std::vector<std::string> hostSources() const {
        std::vector<std::string> out;
        std::istringstream in(readFile(VELMI_LIBRARY_SOURCES));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(line);
        return out;
    }
    // Takes the text rather than the file, so that a test can pass an altered copy.
    std::vector<std::string> check(const std::string& text) const {
        return differences(readDeviceBuild(text, root), root, hostSources());
    }
};

TEST_F(AndroidMkTest, TheDeviceBuildHasEverySourceAndLibraryOfTheHostBuild) {
    ASSERT_FALSE(makefile.empty());
    // An empty or cut-off source list would leave nothing to miss and let the test pass for no
    // reason.
    ASSERT_GT(hostSources().size(), 100u);
    for (const std::string& d : check(makefile)) ADD_FAILURE() << d;
}

// The check itself: each kind of drift is found.
TEST_F(AndroidMkTest, EachKindOfDriftIsFound) {
    struct Case {
        const char* name;
        // Must match the makefile letter for letter; only its first occurrence is erased.
        const char* remove;    // text taken out of the makefile
        const char* expected;  // a difference that names it
    };
    // Each removal reaches a different branch of differences(). With the header library line gone,
    // for example, picojson is still imported, so the check gets past the import and reports the
    // link.
    const Case cases[] = {
        {"a folder of game sources", "$(call velmi_sources,$(ROOT_PATH)/Classes)", "not in the device build: "},
        {"a header-only import", "$(call import-module,picojson)", "module not imported: picojson"},
        {"a header library link", "LOCAL_HEADER_LIBRARIES := rapidjson picojson\n",
         "module not linked: picojson by velmi_engine_static"},
        {"a system library", "-lz", "no -lz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = makefile;
        const size_t at = text.find(c.remove);
        // Stops when the makefile's wording has moved on, since nothing would be removed and
        // erase() would throw on npos.
        ASSERT_NE(at, std::string::npos);
        text.erase(at, std::string(c.remove).size());
        bool found = false;
        // One removal can cause many differences; it is enough that one of them holds the expected
        // text.
        for (const std::string& d : check(text)) found = found || d.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found);
    }
}

}  // namespace
