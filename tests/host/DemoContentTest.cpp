// The demo content has a file for every sound the game plays: music under sound/bgm, effects
// under sound/se, where the start-up's search folders look for them; and the asset generator
// refuses a text table that the game would misread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <cstdio>
#include <cstdlib>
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

// The generator's run on a folder of one text table: its status and what it said.
struct Generated {
    int status = -1;
    std::string said;
};

Generated generate(const std::string& table) {
    const auto dir = std::filesystem::temp_directory_path() / ("velmi-assetgen-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "in" / "text");
    std::ofstream(dir / "in" / "text" / "bonustext.csv") << table;
    const std::string command = std::string("'") + VELMI_ASSETGEN + "' '" + (dir / "in").string() + "' '" +
                                (dir / "out").string() + "' 2>'" + (dir / "said").string() + "'";
    Generated g;
    g.status = std::system(command.c_str());
    std::ifstream said(dir / "said");
    g.said.assign(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    return g;
}

TEST(DemoContentTest, TheAssetGeneratorRefusesATextTableTheGameWouldMisread) {
    EXPECT_EQ(generate("no,text\n1,おまけ\n2,借金は 10万円\n\n").status, 0);
    struct Case {
        const char* table;
        const char* fault;
    };
    const Case cases[] = {
        {"no,text\n1,おまけ\n5,お金は 30,000円に\n", "bonustext.csv:3: a comma inside the text"},
        {"no,text\nfive,お金\n", "bonustext.csv:2: the id is not a whole number"},
        {"no,text\n1,ok\r\n7 もどせません\n", "bonustext.csv:3: no comma between the id and the text"},
    };
    for (const Case& c : cases) {
        const Generated g = generate(c.table);
        EXPECT_NE(g.status, 0) << c.table;
        EXPECT_NE(g.said.find(c.fault), std::string::npos) << g.said;
    }
}

}  // namespace
