#pragma once
#include <ctime>
#include <functional>
#include <string>

#include <rapidjson/document.h>

// The reply to one request, as its handler sees it on the engine thread.
struct ServerReply {
    std::string url;
    std::string tag;
    bool hasResponse = false;  // the client delivered a response object
    bool succeeded = false;    // connected and got a status below 400
    long status = 0;
    std::string text;          // the body bytes, copied as they came

    // No response, no connection or an HTTP error status.
    bool failed() const { return !hasResponse || !succeeded; }
    bool isMaintenance() const { return text == "-999"; }
    bool isNoData() const { return text == "-1"; }

    // "http request completed", "url     :%s", "tag     :%s" and, for the app network, "status  :%ld".
    void logCompleted(bool withStatus) const;
    // "ret message => >>%s<<".
    void logMessage() const;
    // Parses the text as JSON; false, after logging "parse error!!", when it does not parse.
    bool parse(rapidjson::Document& doc) const;
};

// Reading the members of a JSON reply. Numbers travel as strings; a member that is missing or of
// another type is a wrong shape, and the handler stops there.
namespace ServerJson {

// The member, or null when the value is no object or has no such member.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name);
// The string member into out; false (out untouched) when it is missing or not a string.
bool readString(const rapidjson::Value& object, const char* name, std::string& out);
// Decimal value of the leading digits, as the server's numbers are read: "" or "abc" gives 0.
int decimal(const std::string& text);
// decimal's reading of the leading digits, but a value past the signed 32-bit range is refused
// with the log line "bad number => %s: >>%s<<" and gives false (out untouched).
bool readDecimal(const std::string& text, const char* what, int& out);
// A count or amount: only digits (a leading "-" where allowNegative), within a signed 32-bit value.
// Anything else is refused with the log line "bad number => %s: >>%s<<" and gives false.
bool readCount(const std::string& text, const char* what, int& out, bool allowNegative = false);

}  // namespace ServerJson

// The clock comparison of the server-time checks (the start-up check and the work screen's).
namespace ServerClock {

// A time "yyyy-mm-dd hh:mm:ss" as the server writes it: that exact form, zero-padded, with nothing
// after it but one line break, and a real calendar value (month lengths, leap years, hours 0-23,
// minutes and seconds 0-59). False, out untouched, for anything else.
bool readTime(const std::string& text, std::tm& out);
// The reply of "/api/gettime.php" is the server's UTC time "yyyy-mm-dd hh:mm:ss". Gives the whole
// minutes between it and the device clock (also UTC), logging "server gmttime=>%s" and
// "device gmttime=>..."; false when the text is not such a time.
bool minutesApart(const std::string& serverText, int& minutes);
// More than this many whole minutes apart is a clock mismatch.
constexpr int kToleranceMinutes = 10;

}  // namespace ServerClock

// The one request builder of the game. Every exchange with the game server and the app network is
// built here: address = base address (a setting) + path, GET or POST, a form body whose names and
// values are percent-encoded, a tag for the reply's log lines and the reply handler, and the cookie
// store where the endpoint keeps a session. Screens build their own endpoints the same way:
//
//     ServerRequest::post(ServerRequest::Service::Game, "/api/change_user.php")
//         .field("uu", Util::getUserNo()).field("name", name)
//         .tag("send id").cookies()
//         .send([](const ServerReply& reply) { ... });
class ServerRequest {
public:
    enum class Service { Game, AppNetwork };
    enum class Method { GET, POST };

    // A request to base address + path. An app-network POST starts its body with the access key
    // as "&k=...", as every request to that service does.
    static ServerRequest get(Service service, const std::string& path);
    static ServerRequest post(Service service, const std::string& path);
    // A GET to an address taken as it is (the messenger-ad picture).
    static ServerRequest getAddress(const std::string& url);

    // Appends one form field "name=value", joined by "&". App-network bodies begin with "&" before
    // their first field, as that service reads them.
    ServerRequest& field(const std::string& name, const std::string& value);
    ServerRequest& field(const std::string& name, int value);
    ServerRequest& tag(const std::string& tag);
    // Turns the client's cookie store on (its default cookie file) before the request goes out;
    // a request without it carries no cookies, even when an earlier request turned them on.
    ServerRequest& cookies(bool on = true);

    const std::string& url() const { return url_; }
    const std::string& body() const { return body_; }
    Method method() const { return method_; }

    // Hands the request to the engine's HTTP client. The handler runs once on the engine thread
    // when the request has ended, whatever happened; a request without a handler still goes out.
    // An exception from the handler ends there, logged as "reply dropped => %s: %s".
    void send(std::function<void(const ServerReply&)> handler = nullptr) const;
    // How many replies were dropped that way since the process started (engine thread).
    static int droppedReplies();

    // application/x-www-form-urlencoded: letters, digits and "*-._" stay, a blank becomes "+",
    // every other byte "%XX". (Secrets never go into log lines in the clear: AppPlatform::maskForLog.)
    static std::string formEncode(const std::string& text);

private:
    ServerRequest(Method method, std::string url, bool leadingSeparator);

    Method method_;
    std::string url_;
    std::string body_;
    std::string tag_;
    bool leadingSeparator_;
    bool cookies_ = false;
    bool hasFields_ = false;
};
