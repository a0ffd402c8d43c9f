#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <strings.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
const char* kDefaultCookieFile = "cookieFile.txt";

// What the network thread needs of a request: a copy taken on the engine thread at send time, so
// the network thread never touches the Ref object itself.
struct Transfer {
    HttpRequest* request = nullptr;  // retained by send(); only the engine thread uses it
    std::string url;
    bool post = false;
    std::vector<char> body;
    std::vector<std::string> headers;
    std::string cookieFile;  // empty: no cookies
    long connectTimeout = 30;
    long readTimeout = 60;
    size_t maxBody = 0;

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::vector<char> received;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {0};
};

// The client's hold on a request, handed to the engine thread with the reply: released there
// when the reply has been delivered, or when the queue is dropped unrun (the engine torn down).
struct RequestHold {
    explicit RequestHold(HttpRequest* r) : request(r) {}
    ~RequestHold() {
        if (request) request->release();
    }
    RequestHold(const RequestHold&) = delete;
    RequestHold& operator=(const RequestHold&) = delete;
    HttpRequest* request;
};

bool isBool(const std::string& s) { return s == "TRUE" || s == "FALSE"; }

bool isNumber(const std::string& s) {
    size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Lines of the cookie file that are not cookies (domain, subdomains flag, path, secure flag,
// expiry, name, value; tab-separated), not comments and not "Set-Cookie:" lines. libcurl skips
// them and keeps the good ones, so they only need a word in the log.
int countBadCookieLines(const std::string& text) {
    int bad = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (line.compare(0, 10, "#HttpOnly_") == 0) line.erase(0, 10);
        else if (line[0] == '#') continue;
        if (line.size() >= 11 && ::strncasecmp(line.c_str(), "Set-Cookie:", 11) == 0) continue;
        std::vector<std::string> f;
        size_t from = 0;
        for (;;) {
            size_t tab = line.find('\t', from);
            f.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (f.size() == 6) f.emplace_back();  // a cookie with an empty value
        bool ok = f.size() == 7 && !f[0].empty() && isBool(f[1]) && !f[2].empty() && isBool(f[3]) && isNumber(f[4]) &&
                  !f[5].empty();
        if (!ok) ++bad;
    }
    return bad;
}

size_t onData(char* ptr, size_t size, size_t nmemb, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * nmemb;
    if (t->received.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->received.insert(t->received.end(), ptr, ptr + n);
    return n;
}
}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    bool quit = false;
    CURLM* multi = nullptr;
    // One in-memory cookie store per cookie file, shared by the transfers that use that file
    // (network thread only).
    std::map<std::string, CURLSH*> shares;
    std::thread thread;
    // Cleared when the client goes, so a response still queued for the engine thread is dropped.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    // Requests handed over whose callback has not run yet (or that were dropped).
    std::shared_ptr<std::atomic<long>> pending = std::make_shared<std::atomic<long>>(0);

    std::string cookieFile;  // engine thread only
    std::string checkedCookieFile;  // the cookie file this client has looked over (engine thread)
    long connectTimeout = 30;
    long readTimeout = 60;
    size_t maxBody = 64u << 20;

    void start(HttpClient* client);
    void run(HttpClient* client);
    void begin(std::unique_ptr<Transfer> t, std::vector<std::unique_ptr<Transfer>>& active);
    void finish(HttpClient* client, std::unique_ptr<Transfer> t, CURLcode code);
};

void HttpClient::Impl::start(HttpClient* client) {
    multi = curl_multi_init();
    thread = std::thread([this, client] { run(client); });
}

void HttpClient::Impl::begin(std::unique_ptr<Transfer> t, std::vector<std::unique_ptr<Transfer>>& active) {
    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, t->connectTimeout);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, t->readTimeout);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (t->post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.empty() ? "" : t->body.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& h : t->headers) t->headerList = curl_slist_append(t->headerList, h.c_str());
    if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    if (!t->cookieFile.empty()) {
        CURLSH*& share = shares[t->cookieFile];
        if (!share) {
            share = curl_share_init();
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        }
        curl_easy_setopt(e, CURLOPT_SHARE, share);
        curl_easy_setopt(e, CURLOPT_COOKIEFILE, t->cookieFile.c_str());
        curl_easy_setopt(e, CURLOPT_COOKIEJAR, t->cookieFile.c_str());
    }
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(multi, e);
    active.push_back(std::move(t));
}

void HttpClient::Impl::finish(HttpClient* client, std::unique_ptr<Transfer> t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (!t->cookieFile.empty()) curl_easy_setopt(t->easy, CURLOPT_COOKIELIST, "FLUSH");
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headerList);
    t->easy = nullptr;
    t->headerList = nullptr;

    bool ok = code == CURLE_OK && status >= 200 && status < 300;
    std::string error;
    if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        error = "reply larger than " + std::to_string(t->maxBody) + " bytes";
        t->received.clear();
        ok = false;
    } else if (code != CURLE_OK) {
        error = t->error[0] ? t->error : curl_easy_strerror(code);
    } else if (!ok) {
        error = "HTTP status " + std::to_string(status);
    }

    auto alive = this->alive;
    auto pending = this->pending;
    std::shared_ptr<Transfer> done(std::move(t));
    auto hold = std::make_shared<RequestHold>(done->request);
    done->request = nullptr;
    // Moved into the closure: the network thread keeps no share of the request, so its last
    // release happens on the engine thread.
    Director::post([client, alive, pending, done = std::move(done), hold = std::move(hold), ok, status, error] {
        HttpRequest* req = hold->request;
        if (alive->load()) {
            auto* response = new HttpResponse(req);
            response->setSucceed(ok);
            response->setResponseCode(status);
            response->setErrorBuffer(error);
            response->getResponseData()->swap(done->received);
            if (req->getCallback()) req->getCallback()(client, response);
            response->release();
        }
        pending->fetch_sub(1);
    });
}

void HttpClient::Impl::run(HttpClient* client) {
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> batch;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (quit) break;
            batch.swap(incoming);
        }
        for (auto& t : batch) begin(std::move(t), active);

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            CURLcode code = msg->data.result;
            for (auto it = active.begin(); it != active.end(); ++it) {
                if (it->get() != raw) continue;
                std::unique_ptr<Transfer> t = std::move(*it);
                active.erase(it);
                finish(client, std::move(t), code);
                break;
            }
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: transfers still running are dropped; their requests are released on the
    // engine thread, without a callback.
    auto dropAll = [&](std::unique_ptr<Transfer>& t) {
        if (t->easy) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
        curl_slist_free_all(t->headerList);
        auto hold = std::make_shared<RequestHold>(t->request);
        t->request = nullptr;
        auto pendingCount = pending;
        Director::post([hold = std::move(hold), pendingCount] { pendingCount->fetch_sub(1); });
    };
    for (auto& t : active) dropAll(t);
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& t : incoming) dropAll(t);
    incoming.clear();
}

HttpClient::HttpClient() : impl_(new Impl) {
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->start(this);
}

HttpClient::~HttpClient() {
    impl_->alive->store(false);
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->quit = true;
    }
    curl_multi_wakeup(impl_->multi);
    impl_->thread.join();
    curl_multi_cleanup(impl_->multi);
    for (auto& kv : impl_->shares) curl_share_cleanup(kv.second);
    delete impl_;
}

void HttpClient::enableCookies(const char* cookieFile) {
    std::string name = cookieFile ? cookieFile : "";
    if (name.empty()) name = kDefaultCookieFile;
    if (!FileUtils::isAbsolutePath(name)) name = FileUtils::getInstance()->getWritablePath() + name;
    impl_->cookieFile = name;
    if (name == impl_->checkedCookieFile) return;
    impl_->checkedCookieFile = name;
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(name)) return;
    int bad = countBadCookieLines(fu->getStringFromFile(name));
    if (bad > 0) log("HttpClient: unreadable lines in the cookie file, skipped => %d %s", bad, name.c_str());
}

const std::string& HttpClient::getCookieFilename() const { return impl_->cookieFile; }

long HttpClient::getPendingCount() const { return impl_->pending->load(); }

void HttpClient::setTimeoutForConnect(int seconds) { impl_->connectTimeout = seconds; }
void HttpClient::setTimeoutForRead(int seconds) { impl_->readTimeout = seconds; }
void HttpClient::setMaxResponseSize(size_t bytes) { impl_->maxBody = bytes; }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();  // held until the callback has run
    impl_->pending->fetch_add(1);
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->url = request->getUrl();
    t->post = request->getRequestType() == HttpRequest::Type::POST;
    t->body = request->getRequestData();
    t->headers = request->getHeaders();
    switch (request->getCookies()) {
    case HttpRequest::Cookies::Off: break;
    case HttpRequest::Cookies::On:
        if (impl_->cookieFile.empty()) enableCookies(nullptr);
        t->cookieFile = impl_->cookieFile;
        break;
    case HttpRequest::Cookies::ClientSetting: t->cookieFile = impl_->cookieFile; break;
    }
    t->connectTimeout = impl_->connectTimeout;
    t->readTimeout = impl_->readTimeout;
    t->maxBody = impl_->maxBody;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(impl_->multi);
}

}  // namespace engine
