// Builds a folder of placeholder assets from small tables kept in the repo:
//   *.sql         -> a SQLite database of the same name (the SQL is run on a new file)
//   pictures*.txt -> "relative/path.png W H" lines: plain PNG pictures of that size in pixels
//   sheets*.txt   -> "sheet.plist frameName W H" lines: sprite sheets (plist + png); the tables
//                    of one folder are read together
//   *.csv         -> checked as the game reads a text table ("id,text" lines under a header line:
//                    one comma, a whole-number id), then copied
//   anything else -> copied as is
// Usage: assetgen INPUT_DIR OUTPUT_DIR
#include <png.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool writePng(const fs::path& path, int w, int h, const std::string& seed) {
    fs::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    unsigned hash = 2166136261u;
    for (char c : seed) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    std::vector<png_byte> row(static_cast<size_t>(w) * 4);
    for (int x = 0; x < w; ++x) {
        row[x * 4 + 0] = static_cast<png_byte>(hash & 0xff);
        row[x * 4 + 1] = static_cast<png_byte>((hash >> 8) & 0xff);
        row[x * 4 + 2] = static_cast<png_byte>((hash >> 16) & 0xff);
        row[x * 4 + 3] = 255;
    }
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

bool buildDatabase(const fs::path& sqlFile, const fs::path& dbFile) {
    std::ifstream in(sqlFile);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::create_directories(dbFile.parent_path());
    fs::path tmp = dbFile;
    tmp += ".tmp";
    fs::remove(tmp);
    sqlite3* db = nullptr;
    if (sqlite3_open(tmp.c_str(), &db) != SQLITE_OK) return false;
    char* err = nullptr;
    int rc = sqlite3_exec(db, ss.str().c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::cerr << sqlFile << ": " << (err ? err : "sql error") << "\n";
        sqlite3_free(err);
        sqlite3_close(db);
        return false;
    }
    sqlite3_close(db);
    fs::rename(tmp, dbFile);
    return true;
}

struct Frame {
    std::string name;
    int w, h;
};

// Every sheets table of one folder together: a sheet may take frames from several tables (the
// first table, in name order, that names a frame gives its size).
bool buildSheets(std::vector<fs::path> tables, const fs::path& out) {
    std::sort(tables.begin(), tables.end());
    std::map<std::string, std::vector<Frame>> sheets;
    for (const fs::path& table : tables) {
        std::ifstream in(table);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ls(line);
            std::string sheet;
            Frame f;
            if (!(ls >> sheet >> f.name >> f.w >> f.h)) {
                std::cerr << table << ": bad line: " << line << "\n";
                return false;
            }
            auto& frames = sheets[sheet];
            bool known = false;
            for (const Frame& g : frames) known = known || g.name == f.name;
            if (!known) frames.push_back(f);
        }
    }
    for (auto& [sheet, frames] : sheets) {
        // Shelf packing in rows of at most 2048 pixels.
        const int maxWidth = 2048;
        int x = 0, y = 0, rowH = 0, texW = 1, texH = 1;
        std::ostringstream plist;
        plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
        for (const Frame& f : frames) {
            if (x > 0 && x + f.w > maxWidth) {
                x = 0;
                y += rowH;
                rowH = 0;
            }
            plist << "<key>" << f.name << "</key>\n<dict>\n"
                  << "<key>frame</key><string>{{" << x << "," << y << "},{" << f.w << "," << f.h << "}}</string>\n"
                  << "<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
                  << "<key>sourceSize</key><string>{" << f.w << "," << f.h << "}</string>\n</dict>\n";
            texW = std::max(texW, x + f.w);
            texH = std::max(texH, y + f.h);
            x += f.w;
            rowH = std::max(rowH, f.h);
        }
        fs::path plistPath = out / sheet;
        fs::path pngPath = plistPath;
        pngPath.replace_extension(".png");
        plist << "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
              << "<key>textureFileName</key><string>" << pngPath.filename().string() << "</string>\n"
              << "<key>size</key><string>{" << texW << "," << texH << "}</string>\n</dict>\n</dict>\n</plist>\n";
        fs::create_directories(plistPath.parent_path());
        std::ofstream(plistPath) << plist.str();
        if (!writePng(pngPath, texW, texH, sheet)) return false;
    }
    return true;
}

bool buildPictures(const fs::path& table, const fs::path& out) {
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string path;
        int w = 0, h = 0;
        if (!(ls >> path >> w >> h) || w <= 0 || h <= 0) {
            std::cerr << table << ": bad line: " << line << "\n";
            return false;
        }
        if (!writePng(out / path, w, h, path)) return false;
    }
    return true;
}

// A text table the game would misread: each line after the header is "id,text", the id a whole
// number and the text without a comma (the reader splits at every one). Names the file and line.
bool checkTextTable(const fs::path& table) {
    std::ifstream in(table);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1 || line.empty()) continue;
        const size_t comma = line.find(',');
        std::string fault;
        if (comma == std::string::npos)
            fault = "no comma between the id and the text";
        else if (comma == 0 || line.find_first_not_of("0123456789") < comma)
            fault = "the id is not a whole number";
        else if (line.find(',', comma + 1) != std::string::npos)
            fault = "a comma inside the text (the game would cut the text there)";
        if (!fault.empty()) {
            std::cerr << table.string() << ":" << number << ": " << fault << ": " << line << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: assetgen INPUT_DIR OUTPUT_DIR\n";
        return 2;
    }
    fs::path in = argv[1], out = argv[2];
    fs::create_directories(out);
    if (!fs::exists(in)) return 0;
    std::map<fs::path, std::vector<fs::path>> sheetTables;
    for (const auto& entry : fs::recursive_directory_iterator(in)) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), in);
        const std::string name = rel.filename().string();
        bool ok = true;
        if (entry.path().extension() == ".sql") {
            fs::path db = out / rel;
            db.replace_extension(".db");
            ok = buildDatabase(entry.path(), db);
        } else if (name.rfind("pictures", 0) == 0 && rel.extension() == ".txt") {
            ok = buildPictures(entry.path(), out / rel.parent_path());
        } else if (name.rfind("sheets", 0) == 0 && rel.extension() == ".txt") {
            sheetTables[rel.parent_path()].push_back(entry.path());
        } else if (rel.extension() == ".csv" && !checkTextTable(entry.path())) {
            ok = false;
        } else {
            fs::create_directories((out / rel).parent_path());
            fs::copy_file(entry.path(), out / rel, fs::copy_options::overwrite_existing);
        }
        if (!ok) {
            std::cerr << "assetgen failed on " << entry.path() << "\n";
            return 1;
        }
    }
    for (const auto& [dir, tables] : sheetTables) {
        if (!buildSheets(tables, out / dir)) {
            std::cerr << "assetgen failed on the sheets of " << (in / dir) << "\n";
            return 1;
        }
    }
    return 0;
}
