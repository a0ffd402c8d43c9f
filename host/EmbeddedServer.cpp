#include "EmbeddedServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/AssetsManager.h"
#include "engine/assets/Sha256.h"
#include "engine/base/Clock.h"

namespace fs = std::filesystem;

namespace {

// Endpoints answered with a fixed text: "1" where the game waits for an acknowledgement, "-1"
// (no data) where there is nothing to report.
struct FixedReply {
    const char* path;
    const char* body;
};
const FixedReply kFixed[] = {
    {"/api/getowabi.php", "-1"},
    {"/api/retowabi.php", "1"},
    {"/api/history_upload.php", "1"},
    {"/api/kyaba_money_upload.php", "1"},
    {"/api/getLimeAd.php", "-1"},
    {"/getlist.php", "-1"},
    {"/yoyakuinfo.php", "-1"},
    {"/getadpriority.php", "-1"},
};

// Yesterday on the device clock, as the game writes a day: "20261231".
std::string yesterday() {
    const std::tm day = engine::Clock::localTime(engine::Clock::unixTime() - 24 * 3600);
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return text;
}

// Read on the server's threads, so not through the engine's file lookup.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The raw value of one field of a form body ("" when absent).
std::string formField(const std::string& body, const std::string& name) {
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        if (pair.compare(0, name.size() + 1, name + "=") == 0) return pair.substr(name.size() + 1);
        start = end + 1;
    }
    return "";
}

}  // namespace

EmbeddedServer::EmbeddedServer(std::string contentDir) : content_(std::move(contentDir)) {
    if (!content_.empty() && content_.back() != '/') content_ += '/';
}

EmbeddedServer::~EmbeddedServer() { stop(); }

bool EmbeddedServer::start() {
    server_ = std::make_unique<httplib::Server>();
    // A few workers, each closing its connection after one exchange so that none is held idle:
    // every worker thread keeps a malloc arena of its own (about 1 MB resident), and the default
    // pool of one worker a core grew the runner by that much for each worker a long session
    // reached.
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_->set_keep_alive_max_count(1);
    routes();
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        server_.reset();
        return false;
    }
    // Connections wait in the bound socket's backlog until the loop runs.
    loopEnded_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        loopEnded_ = true;
    });
    return true;
}

void EmbeddedServer::stop() {
    if (!server_) return;
    // A stop that comes before the accept loop has started does not reach it (the loop would
    // then run for ever and the join wait with it), so wait until it runs, or has
    // ended without running.
    while (thread_.joinable() && !loopEnded_) {
        if (server_->is_running()) {
            server_->stop();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::string EmbeddedServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> EmbeddedServer::servedFiles() const {
    std::vector<std::string> files;
    if (fs::exists(content_ + "data.db")) files.push_back("data.db");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(content_ + "text", ec))
        if (entry.is_regular_file() && entry.path().extension() == ".csv")
            files.push_back("text/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string EmbeddedServer::manifestJson() const {
    std::string json = "{\"version\":\"1\",\"remoteManifestUrl\":\"" + baseUrl() + "/resource.manifest\",\"packageUrl\":\"" +
                       baseUrl() + "/files/\",\"assets\":{";
    bool first = true;
    for (const std::string& file : servedFiles()) {
        const std::string bytes = readFile(content_ + file);
        json += std::string(first ? "" : ",") + "\"" + file + "\":{\"path\":\"" + file + "\",\"sha256\":\"" +
                engine::Sha256::hex(bytes.data(), bytes.size()) + "\"}";
        first = false;
    }
    return json + "}}";
}

void EmbeddedServer::routes() {
    httplib::Server& s = *server_;
    s.Get("/api/gettime.php", [](const httplib::Request&, httplib::Response& res) {
        std::time_t now = static_cast<std::time_t>(engine::Clock::unixTime());
        std::tm utc{};
        gmtime_r(&now, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
        res.set_content(text, "text/plain");
    });
    s.Post("/api/create_user.php", [this](const httplib::Request&, httplib::Response& res) {
        const int userNo = nextUserNo_++;
        player_ = userNo;
        res.set_content(std::to_string(userNo), "text/plain");
    });
    s.Post("/api/change_user.php", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(formField(req.body, "uu") == std::to_string(player_.load()) ? "1" : "0", "text/plain");
    });
    // Yesterday's club results: a sample of our own, the first shop's second hostess on top.
    s.Post("/api/kyaba_getYesterdayNo1.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"date\":\"" + yesterday() +
                            "\",\"no1_data\":[{\"level\":\"1\",\"girl_no\":\"2\",\"money\":\"48000\"}]}",
                        "application/json");
    });
    s.Post("/api/kyaba_getYesterdayInfo.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"date\":\"" + yesterday() + "\",\"yesterday_info\":[{\"level\":\"1\",\"girl_no\":\"2\"}]}",
                        "application/json");
    });
    // A hostess's ranking: a sample of our own, the player third with the number asked with.
    s.Post("/api/kyaba_getRanking.php", [](const httplib::Request& req, httplib::Response& res) {
        std::string uno = formField(req.body, "uno");
        if (uno.empty()) uno = "0";
        auto row = [](const std::string& no, const char* name, const char* rank, const char* money) {
            return "{\"uno\":\"" + no + "\",\"name\":\"" + name + "\",\"rank\":\"" + rank +
                   "\",\"money\":\"" + money + "\"}";
        };
        res.set_content("{\"uno\":\"" + uno + "\",\"rank\":\"3\",\"money\":\"36000\",\"ranking_data\":[" +
                            row("9001", "たろう", "1", "120000") + "," + row("9002", "はなこ", "2", "80000") + "," +
                            row(uno, "あなた", "3", "36000") + "," + row("9003", "じろうざえもん", "4", "12000") + "]}",
                        "application/json");
    });
    for (const FixedReply& r : kFixed) {
        const std::string body = r.body;
        s.Post(r.path, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); });
    }
    s.Get("/resource.manifest", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(manifestJson(), "application/json");
    });
    s.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string rel = req.matches[1];
        const auto files = servedFiles();
        if (!engine::AssetsManager::isSafeRelativePath(rel) || std::find(files.begin(), files.end(), rel) == files.end()) {
            res.status = 404;
            return;
        }
        res.set_content(readFile(content_ + rel), "application/octet-stream");
    });
}
