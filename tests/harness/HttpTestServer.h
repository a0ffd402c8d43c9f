#pragma once
// A loopback HTTP server for tests: binds 127.0.0.1 on a free port, answers from per-test routes
// and records every request it receives. Start it in the test, point the client at url(path).
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class HttpTestServer {
public:
    struct Request {
        std::string method;
        std::string path;  // without the query
        std::string query;  // as sent (still percent-encoded), without '?'
        std::string body;   // bytes as received
        std::multimap<std::string, std::string> headers;  // names as sent
        std::string header(const std::string& name) const;  // case-insensitive; "" when absent
        std::string cookie(const std::string& name) const;  // from the Cookie header; "" when absent
        bool hasCookie(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers;  // e.g. {"Set-Cookie", "sid=1"}
        int delayMs = 0;  // the server waits this long before answering (cut short by stop())
    };
    using Handler = std::function<Reply(const Request&)>;

    HttpTestServer();
    ~HttpTestServer();  // stops
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool start();  // false when no port could be bound
    void stop();
    bool running() const;
    int port() const { return port_; }
    std::string baseUrl() const;                        // "http://127.0.0.1:<port>"
    std::string url(const std::string& path) const;     // baseUrl() + path

    // Routes: exact path; method "GET", "POST", ... or "" for any. Later routes for the same
    // method and path replace earlier ones. Unrouted requests get 404 (and are still recorded).
    void route(const std::string& method, const std::string& path, Handler handler);
    void get(const std::string& path, Reply reply);
    void post(const std::string& path, Reply reply);
    static Reply text(const std::string& body, int status = 200);

    std::vector<Request> requests() const;
    std::vector<Request> requestsTo(const std::string& path) const;
    size_t requestCount() const;
    void clearRequests();
    // Waits in real time (bounded) until at least n requests have arrived.
    bool waitForRequests(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};
