#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The message-box call, which the game uses as its command channel to the Java side: the title is
// the command, the message its argument. On the host every call is recorded; once a Java class is
// set (the device glue does it), each call goes to that class's static
// showDialog(String title, String message) instead.
void messageBox(const std::string& message, const std::string& title);

struct MessageBoxRecord {
    std::string title;
    std::string message;
    bool operator==(const MessageBoxRecord& o) const { return title == o.title && message == o.message; }
};

// The recorded calls, oldest first (host only), and forgetting them. Safe from any thread. At
// most kMessageBoxesKept, the latest (the older half goes when it is full).
constexpr size_t kMessageBoxesKept = 4096;
std::vector<MessageBoxRecord> recordedMessageBoxes();
void clearRecordedMessageBoxes();

// Told of each recorded call as it comes, on the caller's thread (the host's trace of the Java
// side); null tells no one.
void setMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer);

// The Java class (slash form) that receives the calls; "" records them again.
void setMessageBoxJavaClass(const std::string& className);
std::string getMessageBoxJavaClass();

}  // namespace engine
