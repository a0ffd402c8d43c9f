#pragma once
#include <chrono>
#include <string>
#include <vector>

// The ad kit's native video ad. On the host it is a stand-in: it answers every load with exactly
// one report (finish or error, scriptable by tests) from a thread of its own, handed to the
// delegate on the engine thread, and records every call so tests can check what the game asked
// of it.
namespace AdKit {

class NativeMovieAdDelegate {
public:
    virtual ~NativeMovieAdDelegate() = default;
    // Called on the engine thread, through the run-later queue; a delegate removed before then
    // hears nothing.
    virtual void onNativeMovieAdViewLoadFinish(const char* appId) { (void)appId; }
    virtual void onNativeMovieAdViewLoadError(const char* appId) { (void)appId; }
};

class NativeMovieAd {
public:
    static void initializeWithAppID(const char* appId, int type, int x, int y, int width, int height);
    static void setDelegate(const char* appId, NativeMovieAdDelegate* delegate);
    static void load(const char* appId);
    // Where the video view goes: a rectangle with its top-left corner at (x, y) in a base space of
    // baseWidth x baseHeight points.
    static void setConvertFrame(const char* appId, float baseWidth, float baseHeight, float x, float y, float width,
                                float height);
    static void showVideo(const char* appId);
    static void playVideo(const char* appId);
    static void pauseVideo(const char* appId);
    static void hideVideo(const char* appId);

    // host stand-in
    struct Call {
        std::string op;  // "initializeWithAppID", "setDelegate", "load", "setConvertFrame", "showVideo", ...
        std::string appId;
        std::vector<double> args;
    };
    struct Report {
        std::string appId;
        bool finished;  // true: load finished; false: load error
    };
    static std::vector<Call> calls();
    static std::vector<Call> callsOf(const std::string& op);
    static std::vector<Report> reports();  // reports sent so far, in order
    static void clearCalls();
    // The next loads are answered in this order (true: finish, false: error); afterwards the
    // default answer applies (finish, unless changed). A load for an app id that was never
    // initialised is answered with an error.
    static void scriptLoads(const std::vector<bool>& results);
    static void setDefaultLoadResult(bool finish);
    // Waits in real time, bounded, until n reports have been sent in all; the next step delivers
    // them.
    static bool waitForReports(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5));
    static bool isShown(const char* appId);
    static bool isPlaying(const char* appId);
    // Ends the kit thread (after the reports it still owes) and forgets every state.
    static void resetForTests();
};

}  // namespace AdKit
