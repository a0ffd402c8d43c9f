// The demo content has a file for every sound the game plays: music under sound/bgm, effects
// under sound/se, where the start-up's search folders look for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

TEST(DemoContentTest, EverySoundTheCodePlaysHasAFile) {
    // Every quoted "*.mp3" or "*.wav" in the game's sources; music when the line sets or plays
    // the background music, else an effect.
    const std::regex literal("\"([^\"/]+\\.(mp3|wav))\"");
    std::set<std::string> music, effects;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VELMI_SOURCE_DIR) + "/Classes")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const bool bgm = line.find("BackgroundMusic") != std::string::npos;
            for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m)
                (bgm ? music : effects).insert((*m)[1]);
        }
    }
    EXPECT_TRUE(music.count("home.mp3"));
    EXPECT_TRUE(effects.count("infl.mp3"));
    const std::string demo = VELMI_DEMO_ASSETS;
    for (const auto& name : music)
        EXPECT_TRUE(std::filesystem::is_regular_file(demo + "/sound/bgm/" + name)) << name;
    for (const auto& name : effects)
        EXPECT_TRUE(std::filesystem::is_regular_file(demo + "/sound/se/" + name)) << name;
}

}  // namespace
