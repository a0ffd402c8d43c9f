#pragma once
// Holds a loopback route's reply until the test opens the gate: a slow server without a clock,
// so a test decides exactly when a reply arrives. Copies share one gate; the server's handlers
// keep theirs, so a gate outlives the test body for a handler that wakes late.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "HttpTestServer.h"

class ReplyGate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->open = true;
        state_->cv.notify_all();
    }
    // Waits on the server's thread until the gate opens.
    void wait() const {
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->cv.wait(lock, [this] { return state_->open; });
    }
    HttpTestServer::Handler reply(const std::string& body) const {
        return [gate = *this, body](const HttpTestServer::Request&) {
            gate.wait();
            return HttpTestServer::text(body);
        };
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
