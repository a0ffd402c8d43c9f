/*
 * Sends each message-box call to a static Java method or, while no Java class is set, into a
 * bounded in-process list. One mutex guards the class name, the list and the observer; a call
 * copies what it needs under that lock and runs the observer or the Java call after releasing it.
 */
#include "engine/platform/MessageBox.h"

#include <mutex>

#include "engine/platform/JniHelper.h"

namespace engine {

namespace {

std::mutex gMutex;
std::string gJavaClass;
std::vector<MessageBoxRecord> gRecords;
std::function<void(const MessageBoxRecord&)> gObserver;

}  // namespace

void messageBox(const std::string& message, const std::string& title) {
    std::string javaClass;
    std::function<void(const MessageBoxRecord&)> observer;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gJavaClass.empty()) {
            // Only the latest are kept: the record must not grow with play.
            if (gRecords.size() >= kMessageBoxesKept)
                gRecords.erase(gRecords.begin(), gRecords.begin() + kMessageBoxesKept / 2);
            // With 4096 records held, the oldest 2048 have just gone, so this push leaves 2049.
            gRecords.push_back({title, message});
            observer = gObserver;
        }
        javaClass = gJavaClass;
    }
    // Only the local copies are used from here on: an observer may call back into these functions,
    // which lock the same non-recursive mutex.
    if (javaClass.empty()) {
        if (observer) observer({title, message});
        return;
    }
    JniHelper::callStaticVoidMethod(javaClass, "showDialog", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    {title, message});
}

std::vector<MessageBoxRecord> recordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gRecords;
}

void clearRecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(gMutex);
    gRecords.clear();
}

void setMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer) {
    std::lock_guard<std::mutex> lock(gMutex);
    gObserver = std::move(observer);
}

void setMessageBoxJavaClass(const std::string& className) {
    std::lock_guard<std::mutex> lock(gMutex);
    gJavaClass = className;
}

std::string getMessageBoxJavaClass() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gJavaClass;
}

}  // namespace engine
