/*
 * Runs an httplib server on its own thread and sends each request for the six registered methods
 * through one function, Impl::handle. That function copies the request, records it and picks a
 * route under one mutex, then runs the route's handler with the mutex released. The test thread
 * uses the same mutex to add routes, read copies of the record or wait for it to grow. start()
 * must succeed before url() gives a usable address; stop() ends delays, then the accept loop, then
 * joins the thread.
 */
#include "harness/HttpTestServer.h"

#include <httplib.h>
#include <strings.h>

#include <condition_variable>
#include <thread>

struct HttpTestServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Guards stopping, routes and received, which the test thread shares with the threads that run
    // handle().
    mutable std::mutex mutex;
    // Signals two events, a recorded request and a stop, so each waiter checks its own predicate
    // after waking.
    mutable std::condition_variable changed;
    bool stopping = false;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<Request> received;

    void handle(const httplib::Request& in, httplib::Response& out) {
        Request r;
        r.method = in.method;
        r.path = in.path;
        r.body = in.body;
        for (const auto& h : in.headers) r.headers.emplace(h.first, h.second);
        size_t mark = in.target.find('?');
        // "/a?x=1" has its mark at 2 and gives "x=1"; a target without '?' gives an empty query.
        r.query = mark == std::string::npos ? "" : in.target.substr(mark + 1);
        Handler handler;
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.push_back(r);
            auto it = routes.find({in.method, in.path});
            // An exact method wins over the any-method route, whose key has an empty method.
            if (it == routes.end()) it = routes.find({"", in.path});
            if (it != routes.end()) handler = it->second;
        }
        // Notified before the handler runs, so waitForRequests() can return while the reply is
        // still held back.
        changed.notify_all();
        // Called on a copy and without the lock: a handler may block or call back into this server
        // without stalling other requests.
        Reply reply = handler ? handler(r) : text("not found", 404);
        if (reply.delayMs > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            // A notification for another request leaves the predicate false, so the wait goes on
            // to its original deadline.
            changed.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return stopping; });
        }
        out.status = reply.status;
        for (const auto& h : reply.headers) out.headers.emplace(h.first, h.second);
        out.set_content(reply.body, reply.contentType.c_str());
    }
};

std::string HttpTestServer::Request::header(const std::string& name) const {
    for (const auto& h : headers)
        if (::strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
    return "";
}

namespace {
// Finds "name=value" in a Cookie header; false when absent.
bool findCookie(const std::string& all, const std::string& name, std::string* value) {
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find(';', pos);
        if (end == std::string::npos) end = all.size();
        std::string part = all.substr(pos, end - pos);
        size_t b = part.find_first_not_of(' ');
        part = b == std::string::npos ? "" : part.substr(b);
        // Comparing the '=' too keeps "sid" from matching "sidx=1"; in "a=1; sid=7" the second
        // part, once trimmed, yields "7".
        if (part.compare(0, name.size() + 1, name + "=") == 0) {
            *value = part.substr(name.size() + 1);
            return true;
        }
        pos = end + 1;
    }
    return false;
}
}  // namespace

bool HttpTestServer::Request::hasCookie(const std::string& name) const {
    std::string v;
    // True for "sid=" as well, which cookie() alone can't tell from an absent cookie.
    return findCookie(header("Cookie"), name, &v);
}

std::string HttpTestServer::Request::cookie(const std::string& name) const {
    std::string v;
    findCookie(header("Cookie"), name, &v);
    return v;
}

HttpTestServer::HttpTestServer() : impl_(new Impl) {
    auto h = [this](const httplib::Request& in, httplib::Response& out) { impl_->handle(in, out); };
    impl_->server.Get(".*", h);
    impl_->server.Post(".*", h);
    impl_->server.Put(".*", h);
    impl_->server.Delete(".*", h);
    impl_->server.Patch(".*", h);
    impl_->server.Options(".*", h);
    // One request per connection: stop() then never waits for an idle keep-alive connection.
    impl_->server.set_keep_alive_max_count(1);
}

HttpTestServer::~HttpTestServer() { stop(); }

bool HttpTestServer::start() {
    if (impl_->thread.joinable()) return true;
    // Binding here rather than on the thread makes the port known before start() returns.
    port_ = impl_->server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = false;
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // The socket already listens; wait until the accept loop runs so that stop() can end it.
    for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->server.is_running();
}

void HttpTestServer::stop() {
    if (!impl_->thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Set under the mutex so that a delay about to sleep can't miss the notification that
        // follows.
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->server.stop();
    // Also waits for handlers still running, so a test holding a ReplyGate must open it first.
    impl_->thread.join();
}

bool HttpTestServer::running() const { return impl_->server.is_running(); }

// Holds port 0 until start() has bound one.
std::string HttpTestServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string HttpTestServer::url(const std::string& path) const { return baseUrl() + path; }

void HttpTestServer::route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->routes[{method, path}] = std::move(handler);
}

void HttpTestServer::get(const std::string& path, Reply reply) {
    route("GET", path, [reply](const Request&) { return reply; });
}

void HttpTestServer::post(const std::string& path, Reply reply) {
    route("POST", path, [reply](const Request&) { return reply; });
}

HttpTestServer::Reply HttpTestServer::text(const std::string& body, int status) {
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received;
}

std::vector<HttpTestServer::Request> HttpTestServer::requestsTo(const std::string& path) const {
    std::vector<Request> out;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (const auto& r : impl_->received)
        if (r.path == path) out.push_back(r);
    return out;
}

size_t HttpTestServer::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->received.size();
}

void HttpTestServer::clearRequests() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->received.clear();
}

bool HttpTestServer::waitForRequests(size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // Counts from the last clearRequests(); false means the limit passed with fewer than n
    // recorded.
    return impl_->changed.wait_for(lock, limit, [&] { return impl_->received.size() >= n; });
}
