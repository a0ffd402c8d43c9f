#pragma once
// Holds a loopback route's reply until the test opens the gate: a slow server without a clock,
// so a test decides exactly when a reply arrives.
#include <condition_variable>
#include <mutex>
#include <string>

#include "HttpTestServer.h"

class ReplyGate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    // Waits on the server's thread until the gate opens, then answers.
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return open_; });
    }
    HttpTestServer::Handler reply(const std::string& body) {
        return [this, body](const HttpTestServer::Request&) {
            wait();
            return HttpTestServer::text(body);
        };
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};
