#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// The game server and the app-network service in one, on 127.0.0.1 in this process: plausible
// answers for every endpoint the game calls, and the asset update's manifest and files, made
// from the demo content so the first start really downloads its data.db and text tables.
class EmbeddedServer {
public:
    explicit EmbeddedServer(std::string contentDir);
    ~EmbeddedServer();  // stops

    // Binds a free port; false when none could be bound.
    bool start();
    void stop();
    std::string baseUrl() const;  // "http://127.0.0.1:<port>"
    int port() const { return port_; }

    // The remote manifest: version 1, every served file with its SHA-256.
    std::string manifestJson() const;
    // The files the update delivers, relative to the content folder.
    std::vector<std::string> servedFiles() const;

    // The player the server knows (the number it registered, or the one the runner found stored):
    // a name change for any other user number is refused with "0".
    void setPlayer(int userNo) { player_ = userNo; }

private:
    static constexpr size_t kWorkers = 2;
    void routes();

    std::string content_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    // Set when the accept loop has returned.
    std::atomic<bool> loopEnded_{false};
    int port_ = 0;
    std::atomic<int> nextUserNo_{10001};
    std::atomic<int> player_{0};
};
