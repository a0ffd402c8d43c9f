// The client's one instance and the response object: shared by the network client and the fuzz
// build's stand-in transport.
#include "engine/network/HttpClient.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {
    if (request_) request_->retain();
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

namespace {
HttpClient*& instancePtr() {
    static HttpClient* inst = nullptr;
    return inst;
}
}  // namespace

HttpClient* HttpClient::getInstance() {
    HttpClient*& inst = instancePtr();
    if (!inst) inst = new HttpClient();
    return inst;
}

void HttpClient::destroyInstance() {
    HttpClient*& inst = instancePtr();
    delete inst;
    inst = nullptr;
}

}  // namespace engine
