// The HTTP client of the fuzz build: no network. Every request is answered, through the director's
// run-later queue as the real client does, with status 200 and the body the fuzz input set.
#include <memory>
#include <string>

#include "engine/app/Director.h"
#include "engine/network/HttpClient.h"
#include "tests/fuzz/FuzzWorld.h"

namespace fuzz {

namespace {
std::string g_reply;
}

void setReply(const uint8_t* data, size_t size) { g_reply.assign(reinterpret_cast<const char*>(data), size); }
const std::string& reply() { return g_reply; }

}  // namespace fuzz

namespace engine {

struct HttpClient::Impl {
    std::string cookieFile;
    std::shared_ptr<long> pending = std::make_shared<long>(0);
};

HttpClient::HttpClient() : impl_(new Impl) {}
HttpClient::~HttpClient() { delete impl_; }

void HttpClient::enableCookies(const char* cookieFile) {
    impl_->cookieFile = cookieFile && *cookieFile ? cookieFile : "cookieFile.txt";
}
const std::string& HttpClient::getCookieFilename() const { return impl_->cookieFile; }
long HttpClient::getPendingCount() const { return *impl_->pending; }
void HttpClient::setTimeoutForConnect(int) {}
void HttpClient::setTimeoutForRead(int) {}
void HttpClient::setMaxResponseSize(size_t) {}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    ++*impl_->pending;
    std::string body = fuzz::reply();
    auto pending = impl_->pending;
    Director::getInstance()->runLater([this, request, body, pending] {
        auto* response = new HttpResponse(request);
        response->setSucceed(true);
        response->setResponseCode(200);
        response->getResponseData()->assign(body.begin(), body.end());
        if (request->getCallback()) request->getCallback()(this, response);
        response->release();
        request->release();
        --*pending;
    });
}

}  // namespace engine
