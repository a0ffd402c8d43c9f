/*
 * Builds form-encoded HTTP requests, sends them and turns each answer into a ServerReply for the
 * caller's handler. A request starts in get, post or getAddress, gathers fields, tag and cookie
 * choice through chained calls, and send copies what the reply needs into the callback, so the
 * builder may die at once. Handlers then check the reply, parse its text and read members with
 * ServerJson, which reports a wrong shape by null or false instead of failing. ServerClock
 * compares a server time text with the device clock in UTC.
 */
#include "data/ServerRequest.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ctime>
#include <utility>

#include "data/AppSettings.h"
#include "engine/base/Clock.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"

void ServerReply::logCompleted(bool withStatus) const {
    engine::log("http request completed");
    engine::log("url     :%s", url.c_str());
    engine::log("tag     :%s", tag.c_str());
    if (withStatus) engine::log("status  :%ld", status);
}

void ServerReply::logMessage() const {
    engine::log("ret message => >>%s<<", text.c_str());
}

bool ServerReply::parse(rapidjson::Document& doc) const {
    if (!engine::parseJson(text, doc)) {
        engine::log("parse error!!");
        return false;
    }
    return true;
}

namespace ServerJson {

const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    // RapidJSON's FindMember requires an object, so arrays, strings and null are turned away
    // first.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

bool readString(const rapidjson::Value& object, const char* name, std::string& out) {
    const rapidjson::Value* value = member(object, name);
    if (!value || !value->IsString()) return false;
    // Passing the length keeps any zero bytes inside the string.
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

int decimal(const std::string& text) {
    // atoi's reading of the leading digits, without its undefined result on overflow.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Out-of-range numbers stick to the nearest limit: "3000000000" gives 2147483647. strtoll
    // itself stops at the long long limits, so even longer digit runs end here too.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

bool readDecimal(const std::string& text, const char* what, int& out) {
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // A number too long for strtoll comes back as a long long limit, which is also outside int and
    // is refused here.
    if (v > INT_MAX || v < INT_MIN) {
        engine::log("bad number => %s: >>%s<<", what, text.c_str());
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

bool readCount(const std::string& text, const char* what, int& out, bool allowNegative) {
    // start skips an allowed minus sign: "-5" has its digits from index 1, while a lone "-" or an
    // empty text has none and is refused.
    size_t start = (allowNegative && !text.empty() && text[0] == '-') ? 1 : 0;
    // Ten digits are enough for any int and cannot overflow strtoll; the range test below still
    // refuses "2147483648". Leading zeros count towards the ten.
    bool valid = text.size() > start && text.size() - start <= 10;
    for (size_t i = start; valid && i < text.size(); ++i) {
        // isdigit is undefined for negative values, which a plain char above 127 can be, hence the
        // cast.
        valid = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    }
    long long v = valid ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    if (!valid || v > INT_MAX || v < INT_MIN) {
        engine::log("bad number => %s: >>%s<<", what, text.c_str());
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

}  // namespace ServerJson

namespace ServerClock {

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12, since it indexes the table; readTime tests that before it calls this.
int daysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

bool readTime(const std::string& text, std::tm& out) {
    // Exactly "yyyy-mm-dd hh:mm:ss", every field zero-padded; one trailing line break is allowed.
    static const char kPattern[] = "dddd-dd-dd dd:dd:dd";
    // sizeof counts the terminating zero, so one is taken off, leaving 19 characters.
    constexpr size_t kLength = sizeof kPattern - 1;
    size_t length = text.size();
    // The line feed is taken off before the carriage return, so "\r\n" goes as a pair; a single
    // one of either is accepted too.
    if (length > 0 && text[length - 1] == '\n') --length;
    if (length > 0 && text[length - 1] == '\r') --length;
    if (length != kLength) return false;
    for (size_t i = 0; i < kLength; ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the pattern stands for a digit; every other pattern character must match
        // exactly.
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return false;
    }
    // Reads width digits as a number: at 5, width 2, "2024-02-29 00:00:00" gives 0 * 10 + 2 = 2.
    // The pattern check has already proved that these are digits.
    auto field = [&text](size_t at, size_t width) {
        int value = 0;
        for (size_t i = at; i < at + width; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    // The month is tested before daysInMonth uses it. 2024-02-29 passes, 2023-02-29 does not.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    // Clearing the whole struct leaves the weekday, day of the year and daylight-saving flag at
    // zero; they are not worked out here.
    out = std::tm{};
    // std::tm counts years from 1900 and months from 0, so 2024-02 is stored as 124 and 1.
    out.tm_year = year - 1900;
    out.tm_mon = month - 1;
    out.tm_mday = day;
    out.tm_hour = hour;
    out.tm_min = minute;
    out.tm_sec = second;
    return true;
}

bool minutesApart(const std::string& serverText, int& minutes) {
    std::tm server{};
    if (!readTime(serverText, server)) return false;
    engine::log("server gmttime=>%s", serverText.c_str());

    time_t now = static_cast<time_t>(engine::Clock::unixTime());
    std::tm device{};
    gmtime_r(&now, &device);
    engine::log("device gmttime=>%04d-%02d-%02d %02d:%02d:%02d", device.tm_year + 1900,
                device.tm_mon + 1, device.tm_mday, device.tm_hour, device.tm_min, device.tm_sec);

    // Both sides are UTC fields, so they are turned into seconds as UTC: a conversion through the
    // local zone would put an hour between two agreeing clocks around a daylight-saving change.
    long long difference = static_cast<long long>(timegm(&device)) - timegm(&server);
    // Seconds are cut to whole minutes: 659 seconds apart count as 10 and stay within
    // kToleranceMinutes, 660 count as 11 and exceed it.
    long long apart = (difference < 0 ? -difference : difference) / 60;
    minutes = apart > INT_MAX ? INT_MAX : static_cast<int>(apart);
    return true;
}

}  // namespace ServerClock

ServerRequest::ServerRequest(Method method, std::string url, bool leadingSeparator)
    : method_(method), url_(std::move(url)), leadingSeparator_(leadingSeparator) {}

static std::string baseFor(ServerRequest::Service service) {
    return service == ServerRequest::Service::Game ? AppSettings::gameServerUrl()
                                                   : AppSettings::appNetworkUrl();
}

ServerRequest ServerRequest::get(Service service, const std::string& path) {
    return ServerRequest(Method::GET, baseFor(service) + path, false);
}

ServerRequest ServerRequest::post(Service service, const std::string& path) {
    if (service == Service::AppNetwork) {
        // Every app-network body starts "&k=" with the access key.
        ServerRequest request(Method::POST, baseFor(service) + path, true);
        request.field("k", AppSettings::appNetworkKey());
        return request;
    }
    return ServerRequest(Method::POST, baseFor(service) + path, false);
}

ServerRequest ServerRequest::getAddress(const std::string& url) {
    return ServerRequest(Method::GET, url, false);
}

ServerRequest& ServerRequest::field(const std::string& name, const std::string& value) {
    // The first field gets a separator only in a leadingSeparator_ body: fields a=1 and b=2 give
    // "a=1&b=2", or "&a=1&b=2" with it.
    if (hasFields_ || leadingSeparator_) body_ += '&';
    body_ += formEncode(name);
    body_ += '=';
    body_ += formEncode(value);
    hasFields_ = true;
    return *this;
}

ServerRequest& ServerRequest::field(const std::string& name, int value) {
    return field(name, std::to_string(value));
}

ServerRequest& ServerRequest::tag(const std::string& tag) {
    tag_ = tag;
    return *this;
}

ServerRequest& ServerRequest::cookies(bool on) {
    cookies_ = on;
    return *this;
}

namespace {
int g_droppedReplies = 0;
}  // namespace

int ServerRequest::droppedReplies() { return g_droppedReplies; }

// Leaves the builder unchanged, so the same request can be sent again. The body goes along for
// POST only; fields added to a GET are not sent.
void ServerRequest::send(std::function<void(const ServerReply&)> handler) const {
    auto* request = new engine::HttpRequest();
    request->setUrl(url_);
    if (method_ == Method::POST) {
        request->setRequestType(engine::HttpRequest::Type::POST);
        request->setRequestData(body_.data(), body_.size());
    } else {
        request->setRequestType(engine::HttpRequest::Type::GET);
    }
    request->setTag(tag_);
    // Only the exchanges that keep a session carry cookies, even after another turned them on.
    request->setCookies(cookies_ ? engine::HttpRequest::Cookies::On : engine::HttpRequest::Cookies::Off);
    // The callback owns copies of the address and tag, because the builder is often a temporary
    // that is gone before the reply arrives.
    request->setResponseCallback(
        [handler = std::move(handler), url = url_, tag = tag_](engine::HttpClient*,
                                                               engine::HttpResponse* response) {
            if (!handler) return;
            // Nothing a reply brings may leave the engine step (a reply too large to copy, a
            // handler that throws): the reply is dropped with a log line and the game goes on.
            try {
                ServerReply reply;
                reply.url = url;
                reply.tag = tag;
                // Without a response the flags keep their false defaults, so failed() is true and
                // the handler still runs.
                if (response) {
                    reply.hasResponse = true;
                    reply.succeeded = response->isSucceed();
                    reply.status = response->getResponseCode();
                    const std::vector<char>* data = response->getResponseData();
                    reply.text.assign(data->begin(), data->end());
                }
                handler(reply);
            } catch (const std::exception& error) {
                // A plain counter without a lock: callbacks and droppedReplies() must stay on one
                // thread.
                ++g_droppedReplies;
                engine::log("reply dropped => %s: %s", tag.c_str(), error.what());
            }
        });
    auto* client = engine::HttpClient::getInstance();
    // The store is switched on before the request is handed over, so this request can already use
    // it.
    if (cookies_) client->enableCookies("");
    client->send(request);
    // The client holds the request until its callback has run.
    request->release();
}

std::string ServerRequest::formEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Bytes are read unsigned so that c >> 4 stays within 0 to 15; a negative char would index
    // outside hex.
    for (unsigned char c : text) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alnum || c == '*' || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first, then low: the two UTF-8 bytes of "é", C3 and A9, become "%C3%A9".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
