#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    // Whether the request carries and keeps cookies: as the client is set (the default), always
    // (turning on the default cookie file when none is on), or never, whatever the client's setting.
    enum class Cookies { ClientSetting, On, Off };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type t) { type_ = t; }
    Type getRequestType() const { return type_; }
    void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return data_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setCookies(Cookies use) { cookies_ = use; }
    Cookies getCookies() const { return cookies_; }
    void setResponseCallback(Callback cb) { callback_ = std::move(cb); }
    const Callback& getCallback() const { return callback_; }

private:
    std::string url_;
    Type type_ = Type::GET;
    std::vector<char> data_;
    std::string tag_;
    std::vector<std::string> headers_;
    Cookies cookies_ = Cookies::ClientSetting;
    Callback callback_;
};

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }
    bool isSucceed() const { return succeeded_; }
    long getResponseCode() const { return code_; }
    std::vector<char>* getResponseData() { return &data_; }
    const std::string& getErrorBuffer() const { return error_; }

    void setSucceed(bool v) { succeeded_ = v; }
    void setResponseCode(long c) { code_ = c; }
    void setErrorBuffer(const std::string& e) { error_ = e; }

private:
    HttpRequest* request_;
    bool succeeded_ = false;
    long code_ = 0;
    std::vector<char> data_;
    std::string error_;
};

// Asynchronous HTTP over one network thread (libcurl's multi interface). The client retains each
// request until its callback has run on the engine thread (through the director's run-later
// queue). A response succeeds only for a completed transfer with a 2xx status; otherwise the
// error text says why (connection error, "HTTP status 500", ...), and the body still holds what
// the server sent. Once cookies are enabled, every request sent afterwards reads and writes the
// one cookie file (written after each such reply, so it survives a restart), unless the request
// itself says otherwise (HttpRequest::setCookies).
class HttpClient {
public:
    static HttpClient* getInstance();
    static void destroyInstance();  // stops the network thread; undelivered responses are dropped

    // Turns the cookie store on for the requests sent from now on. An empty name uses the default
    // cookie file in the writable directory.
    void enableCookies(const char* cookieFile);
    const std::string& getCookieFilename() const;

    void send(HttpRequest* request);
    // Requests sent whose callback has not run yet (safe from any thread).
    long getPendingCount() const;
    void setTimeoutForConnect(int seconds);
    void setTimeoutForRead(int seconds);
    // Replies larger than this (64 MiB by default) end as not succeeded, with an error text.
    void setMaxResponseSize(size_t bytes);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();
    struct Impl;
    Impl* impl_;
};

}  // namespace engine
