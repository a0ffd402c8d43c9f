#include "HostRunner.h"

#include <jni.h>
#include <stdlib.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "EmbeddedServer.h"
#include "ScreenView.h"
#include "ShareCommands.h"
#include "StoreStandIn.h"
#include "app/AppDelegate.h"
#include "ClubCommands.h"
#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/ads/NativeMovieAd.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/GLView.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Scene.h"
#include "engine/node/Transition.h"
#include "engine/node/TreeDump.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBox.h"

// The start-up hook of jni/main.cpp, called here as the Android glue calls it.
void android_app_init(JNIEnv* env);

using namespace engine;

namespace {

const float kFrame = 1.0f / 60.0f;

struct Args {
    float width = 640, height = 1136;
    std::string data, server, script, content;
    bool dump = false;
    bool verbose = false;
    // The recording Java side's reward video: none loaded, watched to the end, closed early.
    enum class Video { None, Watched, Closed } video = Video::None;
    bool fixedSeed = false;
    uint32_t seed = 0;
};

const char* const kUsage =
    "usage: velmisquor [--frame WxH] [--data DIR] [--server URL] [--script FILE] [--dump] [--content DIR]\n"
    "  [--seed N] [--verbose] [--video none|watched|closed]\n"
    "commands: a number taps what the view shows under it; tap NAME [#N]; swipe left|right|up|down [N];\n"
    "  drag X1 Y1 X2 Y2 [S]; wait S; expect TEXT [S]; type TEXT; back; visit [N]; later S;\n"
    "  background; foreground; share ok|cancel; dump; quit\n";

// A script that meets a step finding nothing ends with this status.
constexpr int kScriptFailed = 3;

bool parseArgs(const std::vector<std::string>& args, Args* out, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* into) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *into = args[++i];
            return true;
        };
        if (a == "--frame") {
            std::string v;
            if (!value(&v)) return false;
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(v);
            if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0 || !in.eof()) {
                *error = "--frame wants WxH, for example 640x1136";
                return false;
            }
            out->width = static_cast<float>(w);
            out->height = static_cast<float>(h);
        } else if (a == "--data") {
            if (!value(&out->data)) return false;
        } else if (a == "--server") {
            if (!value(&out->server)) return false;
            while (!out->server.empty() && out->server.back() == '/') out->server.pop_back();
        } else if (a == "--script") {
            if (!value(&out->script)) return false;
        } else if (a == "--content") {
            if (!value(&out->content)) return false;
        } else if (a == "--seed") {
            std::string v;
            if (!value(&v)) return false;
            std::istringstream in(v);
            unsigned long seed = 0;
            if (v.empty() || v[0] == '-' || !(in >> seed) || !in.eof() || seed > 0xffffffffUL) {
                *error = "--seed wants a whole number from 0 to 4294967295";
                return false;
            }
            out->fixedSeed = true;
            out->seed = static_cast<uint32_t>(seed);
        } else if (a == "--dump") {
            out->dump = true;
        } else if (a == "--verbose") {
            out->verbose = true;
        } else if (a == "--video") {
            std::string v;
            if (!value(&v)) return false;
            if (v == "none")
                out->video = Args::Video::None;
            else if (v == "watched")
                out->video = Args::Video::Watched;
            else if (v == "closed")
                out->video = Args::Video::Closed;
            else {
                *error = "--video wants none, watched or closed";
                return false;
            }
        } else {
            *error = "unknown argument " + a;
            return false;
        }
    }
    return true;
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string defaultDataDir() {
    const char* home = getenv("HOME");
    return home && *home ? std::string(home) + "/.velmisquor" : std::string("velmisquor-data");
}

// A relative folder is taken from the working folder at start: the engine's own lookups would
// read it against the search paths instead.
std::string absolutePath(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return dir;
    std::string base = withSlash(cwd);
    return dir == "." || dir == "./" ? base : base + (dir.compare(0, 2, "./") == 0 ? dir.substr(2) : dir);
}

// Points a manifest at the server this run uses: its own address for the remote manifest and
// the files. False when the text is no manifest.
bool pointManifestAt(const std::string& json, const std::string& base, std::string* out) {
    rapidjson::Document doc;
    if (!engine::parseJson(json, doc) || !doc.IsObject()) return false;
    auto setString = [&doc](const char* name, const std::string& value) {
        rapidjson::Value v(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), doc.GetAllocator());
        if (doc.HasMember(name))
            doc[name] = v;
        else
            doc.AddMember(rapidjson::Value(name, doc.GetAllocator()), v, doc.GetAllocator());
    };
    setString("remoteManifestUrl", base + "/resource.manifest");
    setString("packageUrl", base + "/files/");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    *out = buffer.GetString();
    return true;
}

// A device identifier kept in the data folder, so the same folder is the same device.
std::string deviceId(const std::string& hostDir) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = hostDir + "device-id";
    std::string id = files->getStringFromFile(path);
    if (id.empty()) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "host-%08x-%08llx", Seed::deviceSeed(),
                      static_cast<unsigned long long>(Clock::unixTime()));
        id = buf;
        files->writeStringToFile(id, path);
    }
    return id;
}

// The text box the keyboard would type into: the first shown one.
EditBox* firstEditBox(Node* node) {
    if (!node || !node->isVisible()) return nullptr;
    if (auto* box = dynamic_cast<EditBox*>(node)) return box->isEnabled() ? box : nullptr;
    for (Node* child : node->getSortedChildren())
        if (EditBox* box = firstEditBox(child)) return box;
    return nullptr;
}

// Commands typed while the engine runs in real time. The reading thread cannot be cut short (a
// blocked read of the terminal), so it may outlive the session: what it writes into is shared
// and lives as long as either side.
class LineReader {
public:
    explicit LineReader(std::istream* in) : state_(std::make_shared<State>()) {
        std::thread([in, state = state_] {
            std::string line;
            while (std::getline(*in, line)) {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->lines.push_back(line);
            }
            std::lock_guard<std::mutex> lock(state->mutex);
            state->ended = true;
        }).detach();
    }
    // The next line, if one has come; false with *ended when the input has ended.
    bool poll(std::string* line, bool* ended) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        *ended = state_->ended && state_->lines.empty();
        if (state_->lines.empty()) return false;
        *line = state_->lines.front();
        state_->lines.pop_front();
        return true;
    }

private:
    struct State {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool ended = false;
    };
    std::shared_ptr<State> state_;
};

class Runner {
public:
    Runner(const Args& args, const HostOptions& options) : args_(args), options_(options), out_(*options.out) {}

    int run();

private:
    bool setUp();
    void tearDown();
    void frame();
    void runFor(double seconds);
    void settleNetwork();
    // False when the command ends the session.
    bool command(const std::string& line);
    void show(bool always);
    // Quiet view: the screen's lines that changed since the last print, or all of it when more
    // than its texts changed.
    void showChanges();
    // Lets the command take effect: frames until no change of screen is pending and the view has
    // stayed the same a moment, within a bound.
    void settle();
    bool tapNamed(std::string part);
    void touchPath(const Vec2& from, const Vec2& to, int moves);
    bool expectText(const std::string& text, double seconds);
    void flushTraces();
    void trace(std::string line);
    void fail(const std::string& message);
    bool scripted() const { return !args_.script.empty(); }

    Args args_;
    HostOptions options_;
    std::ostream& out_;
    std::unique_ptr<EmbeddedServer> server_;
    // Seconds the `later` command has moved the device clock ahead (read on the server's threads).
    std::atomic<long long> clockOffset_{0};
    // On the virtual clock the device clock starts at the system clock and moves with the frames
    // stepped, so a job's countdown runs during a wait as it would on a device.
    int64_t startUnix_ = 0;
    std::atomic<long long> framesRun_{0};
    std::ofstream logFile_;
    std::mutex logMutex_;
    std::string lastView_;
    bool shownWhole_ = false;  // the last print was the whole screen, not changed lines
    ScreenView view_;
    ButtonNames names_;
    std::string hostDir_;
    bool ended_ = false;
    // What the last command failed to find ("" when it did its part).
    std::string failure_;
    std::mutex traceMutex_;
    std::vector<std::string> traces_;
    size_t audioSeen_ = 0;
    // Frames until the shown reward video ends (0: none running).
    std::atomic<int> videoFrames_{0};
    // The ad kit's native video as last seen playing over the game's surface.
    bool nativeVideo_ = false;
    std::chrono::steady_clock::time_point nextFrame_;
};

bool Runner::setUp() {
    // The device clock, `later` seconds ahead of the system clock; on the virtual clock, of the
    // system clock at start plus the game time stepped since.
    startUnix_ = static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    Clock::setUnixTimeSource([this] {
        if (options_.virtualClock) return startUnix_ + framesRun_.load() / 60 + clockOffset_.load();
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()) + clockOffset_.load();
    });
    const std::string data = withSlash(absolutePath(args_.data.empty() ? defaultDataDir() : args_.data));
    const std::string content = withSlash(args_.content.empty() ?
#ifdef VELMI_DEMO_ASSETS
                                                              std::string(VELMI_DEMO_ASSETS)
#else
                                                              std::string("assets/demo")
#endif
                                                              : args_.content);
    const std::string hostDir = data + ".host/";
    hostDir_ = hostDir;

    // A fresh engine, as a new process would have.
    Director::destroyInstance();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    AppSettings::reset();
    AdKit::NativeMovieAd::resetForTests();

    // A fixed seed makes every draw of the session, episodes among them, the same at each run.
    if (args_.fixedSeed) {
        const uint32_t seed = args_.seed;
        Seed::setSource([seed] { return seed; });
    }

    FileUtils* files = FileUtils::getInstance();
    if (!files->createDirectory(hostDir)) {
        out_ << "cannot create the data folder " << data << "\n";
        return false;
    }
    if (options_.logSink) {
        setLogSink(options_.logSink);
    } else {
        logFile_.open(data + "velmisquor.log", std::ios::app);
        setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logFile_ << line << "\n";
            logFile_.flush();
        });
        out_ << "log: " << data << "velmisquor.log\n";
    }
    files->setWritablePath(data);
    // `later` of an earlier run: the moved device clock stays moved.
    {
        const std::string kept = files->getStringFromFile(hostDir + "clock-offset");
        char* end = nullptr;
        const long long offset = std::strtoll(kept.c_str(), &end, 10);
        if (!kept.empty() && end != kept.c_str() && offset > 0 && offset <= 100LL * 366 * 24 * 3600)
            clockOffset_ = offset;
    }
    names_.load(files->getStringFromFile(content + "buttonnames.txt"));
    // The runner's own folder first: it holds the packaged manifest pointed at this run's server.
    files->setSearchPaths({hostDir, content});

    std::string base = args_.server;
    if (base.empty()) {
        server_ = std::make_unique<EmbeddedServer>(content);
        if (!server_->start()) {
            out_ << "cannot start the local server\n";
            return false;
        }
        base = server_->baseUrl();
    }
    out_ << "server: " << base << "\n";
    AppSettings::load();
    AppSettings::set(AppSettings::kGameServerUrl, base);
    AppSettings::set(AppSettings::kAppNetworkUrl, base);
    AppSettings::set(AppSettings::kWebUrl, base);

    // The update manifests name the download server; this run's server has its own address.
    std::string patched;
    if (pointManifestAt(files->getStringFromFile(content + "resource.manifest"), base, &patched))
        files->writeStringToFile(patched, hostDir + "resource.manifest");
    else
        out_ << "no packaged resource.manifest in " << content << "\n";
    const std::string stored = data + "assets/resource.manifest";
    if (files->isFileExist(stored) && pointManifestAt(files->getStringFromFile(stored), base, &patched))
        files->writeStringToFile(patched, stored);

    // The Java side's answers.
    auto& java = JniHelper::recorder();
    java.reset();
    java.setAnswer(AppPlatform::kActivityClass, "getUUID", JavaValue::ofString(deviceId(hostDir)));
    java.setAnswer(AppPlatform::kActivityClass, "getAppVer", JavaValue::ofString("1.0.0"));
    installStoreStandIn();
    // Every call to the Java side shows as a trace line; the queries the game polls do not.
    java.setObserver([this](const JavaCall& call) {
        static const char* const kQuiet[] = {"getUUID", "getAppVer", "createSha256", "isLoadVideo_Java",
                                             "isAdMovieEnd_Java", "isAdMovieReward_Java"};
        for (const char* q : kQuiet)
            if (call.method == q) return;
        std::string line = "java: ";
        if (call.method == "shareSNS_Java")
            line += "share";
        else if (call.method == "sendMail_Java")
            line += "mail";
        else if (call.method == "requestPurchasing_Java")
            line += "purchase";
        else if (call.method == "checkIntalledApp_Java")
            line += "installed?";
        else
            line += call.method;
        for (size_t i = 0; i < call.args.size(); ++i) {
            // The shared picture's path says nothing to the reader.
            if (call.method == "shareSNS_Java" && i == 3) break;
            const JavaArg& a = call.args[i];
            line += " " + (a.kind == JavaArg::Kind::String ? a.text : std::to_string(a.integer));
        }
        trace(line);
    });
    engine::setMessageBoxObserver([this](const MessageBoxRecord& r) {
        std::string line;
        if (r.title == "show_site")
            line = "openURL " + r.message;
        else if (r.title == "send_tracking_id")
            line = "track " + r.message;
        else if (r.title == "show_interstitial")
            line = "interstitial";
        else if (r.title == "show_ad_movie")
            line = "video start";
        else
            line = r.message.empty() ? r.title : r.title + " " + r.message;
        trace("java: " + line);
        if (r.title == "show_ad_movie" && args_.video != Args::Video::None) {
            auto& recorder = JniHelper::recorder();
            recorder.setAnswer(AppPlatform::kActivityClass, "isAdMovieEnd_Java", JavaValue::ofBool(false));
            recorder.setAnswer(AppPlatform::kActivityClass, "isAdMovieReward_Java", JavaValue::ofBool(false));
            // Watched: 3 s of game time; closed: a moment after it starts.
            videoFrames_ = args_.video == Args::Video::Watched ? 180 : 30;
        }
    });
    java.setAnswer(AppPlatform::kActivityClass, "isLoadVideo_Java", JavaValue::ofBool(args_.video != Args::Video::None));
    audioSeen_ = AudioEngine::getInstance()->callsDropped() + AudioEngine::getInstance()->calls().size();

    AppDelegate::setLoadWorkerStarter(options_.virtualClock ? AppDelegate::gameTimeWorkers() : nullptr);

    GLView* view = GLView::create("Velmisquor");
    view->setFrameSize(args_.width, args_.height);
    Director::getInstance()->setOpenGLView(view);

    android_app_init(nullptr);
    Application* app = Application::getInstance();
    if (!app) return false;
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    // A player registered in an earlier run is the one the embedded server knows.
    if (server_ && files->isFileExist(data + "app.db")) server_->setPlayer(Util::getUserNo());
    return true;
}

void Runner::tearDown() {
    flushTraces();
    JniHelper::recorder().setObserver(nullptr);
    engine::setMessageBoxObserver(nullptr);
    Clock::setUnixTimeSource(nullptr);
    HttpClient::destroyInstance();
    // The requests the client dropped are released on the engine thread.
    for (int i = 0; i < 3; ++i) Director::getInstance()->step(0);
    if (server_) server_->stop();
    Director::destroyInstance();
    UserDefault::destroyInstance();
    AdKit::NativeMovieAd::resetForTests();
    AppDelegate::setLoadWorkerStarter(nullptr);
    if (args_.fixedSeed) Seed::setSource(nullptr);
    setLogSink(nullptr);
}

void Runner::settleNetwork() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Director* director = Director::getInstance();
    while ((HttpClient::getInstance()->getPendingCount() > 0 || director->pendingRunLater() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
        director->step(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Runner::trace(std::string line) {
    std::lock_guard<std::mutex> lock(traceMutex_);
    traces_.push_back(std::move(line));
}

// The trace lines of the Java side and the audio engine since the last frame, on the terminal
// and in the log.
void Runner::flushTraces() {
    // Counted among all calls recorded, so that the record's trimming repeats none.
    const auto& calls = AudioEngine::getInstance()->calls();
    const size_t first = AudioEngine::getInstance()->callsDropped();
    if (audioSeen_ < first) audioSeen_ = first;
    for (; audioSeen_ < first + calls.size(); ++audioSeen_) {
        const AudioEngine::Call& c = calls[audioSeen_ - first];
        if (c.op == "playMusic")
            trace("music: " + c.file);
        else if (c.op == "stopMusic")
            trace("music: stop");
        else if (c.op == "playEffect")
            trace("effect: " + c.file);
        else if (c.op == "musicVolume" || c.op == "effectsVolume")
            trace(std::string(c.op == "musicVolume" ? "music" : "effect") + ": volume " +
                  std::to_string(static_cast<int>(c.gain * 100 + 0.5f)) + "%");
    }
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(traceMutex_);
        lines.swap(traces_);
    }
    for (const auto& line : lines) {
        out_ << line << "\n";
        engine::log("%s", line.c_str());
    }
    if (!lines.empty()) out_.flush();
}

void Runner::fail(const std::string& message) {
    out_ << message << "\n";
    if (failure_.empty()) failure_ = message;
}

void Runner::frame() {
    if (ended_) return;
    Director::getInstance()->step(kFrame);
    ++framesRun_;
    if (videoFrames_ > 0 && --videoFrames_ == 0) {
        const bool watched = args_.video == Args::Video::Watched;
        auto& recorder = JniHelper::recorder();
        recorder.setAnswer(AppPlatform::kActivityClass, "isAdMovieReward_Java", JavaValue::ofBool(watched));
        recorder.setAnswer(AppPlatform::kActivityClass, "isAdMovieEnd_Java", JavaValue::ofBool(true));
        trace(watched ? "java: video watched to the end" : "java: video closed early");
    }
    // The native video is a view of the ad kit's above the game: a line when it starts or stops.
    const bool nativeVideo = AdKit::NativeMovieAd::isPlaying(AppSettings::nativeAdAppId().c_str());
    if (nativeVideo != nativeVideo_) {
        nativeVideo_ = nativeVideo;
        trace(nativeVideo ? "ad kit: native video plays" : "ad kit: native video stops");
    }
    flushTraces();
    // The game's own exit (its exit confirmation) ends the runner.
    if (Director::getInstance()->isEnded()) {
        ended_ = true;
        out_ << "the game has ended\n";
        return;
    }
    if (options_.virtualClock) {
        settleNetwork();
        return;
    }
    nextFrame_ += std::chrono::microseconds(16667);
    const auto now = std::chrono::steady_clock::now();
    if (nextFrame_ > now)
        std::this_thread::sleep_until(nextFrame_);
    else
        nextFrame_ = now;  // behind: no catching up in a burst
}

void Runner::runFor(double seconds) {
    const long frames = static_cast<long>(seconds * 60 + 0.5);
    for (long i = 0; i < frames && !ended_; ++i) frame();
}

void Runner::settle() {
    runFor(0.1);
    if (args_.verbose) return;
    Director* director = Director::getInstance();
    std::string last;
    int stable = 0;
    // Up to four seconds in all (a fade between screens takes up to 2.5 s); a screen that keeps
    // changing is shown as it is then.
    for (int i = 0; i < 234 && stable < 10 && !ended_; ++i) {
        Scene* running = director->getRunningScene();
        const bool changing = dynamic_cast<TransitionScene*>(running) || director->getNextScene();
        const std::string now = describeScreen(running, names_).text;
        stable = !changing && now == last ? stable + 1 : 0;
        last = now;
        if (stable < 10) frame();
    }
}

void Runner::showChanges() {
    if (args_.verbose) {
        show(false);
        return;
    }
    view_ = describeScreen(Director::getInstance()->getRunningScene(), names_);
    if (view_.text == lastView_) return;
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    };
    const auto before = lines(lastView_), now = lines(view_.text);
    bool textsOnly = before.size() == now.size();
    for (size_t i = 0; textsOnly && i < now.size(); ++i)
        textsOnly = now[i] == before[i] || (now[i].compare(0, 3, "  \"") == 0 && before[i].compare(0, 3, "  \"") == 0);
    lastView_ = view_.text;
    shownWhole_ = !textsOnly;
    if (!textsOnly) {
        out_ << view_.text;
    } else {
        // A ticking countdown: one updated line.
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i]) out_ << "~" << now[i].substr(1) << "\n";
    }
    out_.flush();
}

void Runner::touchPath(const Vec2& from, const Vec2& to, int moves) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->touchBegan(0, from);
    for (int i = 1; i <= moves && !ended_; ++i) {
        const float t = static_cast<float>(i) / moves;
        events->touchMoved(0, from + (to - from) * t);
        frame();
    }
    events->touchEnded(0, to);
}

bool Runner::expectText(const std::string& text, double seconds) {
    const long frames = static_cast<long>(seconds * 60 + 0.5);
    for (long i = 0;; ++i) {
        view_ = describeScreen(Director::getInstance()->getRunningScene(), names_);
        if (view_.text.find(text) != std::string::npos) return true;
        if (i >= frames || ended_) return false;
        frame();
        if (i % 15 == 14) showChanges();
    }
}

// The target `tap NAME` means: a whole name (caption, word, picture, with or without ".png")
// before a part of one; " #N" picks the N-th of several.
bool Runner::tapNamed(std::string part) {
    int nth = 0;
    const size_t mark = part.rfind(" #");
    if (mark != std::string::npos && mark + 2 < part.size() &&
        part.find_first_not_of("0123456789", mark + 2) == std::string::npos) {
        // Digits only; a count past the int range finds nothing rather than throwing.
        const long long n = std::strtoll(part.c_str() + mark + 2, nullptr, 10);
        nth = n > 0 && n <= INT_MAX ? static_cast<int>(n) : -1;
        part.erase(mark);
    }
    // A quoted name is a caption as the view prints it.
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"') part = part.substr(1, part.size() - 2);
    view_ = describeScreen(Director::getInstance()->getRunningScene(), names_);
    std::vector<size_t> whole, partial;
    for (size_t i = 0; i < view_.targets.size(); ++i) {
        const TapTarget& t = view_.targets[i];
        bool isWhole = t.name == part, isPart = t.name.find(part) != std::string::npos;
        for (const auto& n : t.names) {
            isWhole = isWhole || n == part;
            isPart = isPart || n.find(part) != std::string::npos;
        }
        if (isWhole)
            whole.push_back(i);
        else if (isPart)
            partial.push_back(i);
    }
    const std::vector<size_t>& found = whole.empty() ? partial : whole;
    if (found.empty() || nth < 0 || nth > static_cast<int>(found.size())) {
        fail("nothing called " + part + (nth > 0 ? " #" + std::to_string(nth) : "") + " on this screen");
        return false;
    }
    if (found.size() > 1 && nth == 0) {
        std::string list;
        for (size_t i : found) list += "\n  [" + std::to_string(i + 1) + "] " + view_.targets[i].name;
        fail(part + " could mean any of (add #N):" + list);
        return false;
    }
    const Vec2 p = view_.targets[found[nth > 0 ? nth - 1 : 0]].point;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->touchBegan(0, p);
    events->touchEnded(0, p);
    return true;
}

void Runner::show(bool always) {
    view_ = describeScreen(Director::getInstance()->getRunningScene(), names_);
    if (!always && view_.text == lastView_) return;
    lastView_ = view_.text;
    shownWhole_ = true;
    out_ << view_.text;
    out_.flush();
}

bool Runner::command(const std::string& raw) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == '#') return true;
    line = line.substr(start);
    if (!args_.script.empty() || options_.virtualClock) out_ << "> " << line << "\n";

    std::istringstream in(line);
    std::string word;
    in >> word;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    if (word == "quit") return false;
    if (word == "wait") {
        double seconds = 0;
        // Up to a day of game time: the frame count stays in range.
        if (!(in >> seconds) || !(seconds >= 0 && seconds <= 86400)) {
            fail("wait wants seconds up to a day, for example: wait 2.5");
            return true;
        }
        if (args_.verbose) {
            runFor(seconds);
        } else {
            // What changes meanwhile, as it changes.
            const long frames = static_cast<long>(seconds * 60 + 0.5);
            for (long i = 1; i <= frames && !ended_; ++i) {
                frame();
                if (i % 15 == 0 && i < frames) showChanges();
            }
        }
    } else if (word == "expect") {
        // expect TEXT [S]: a last word that is a number is the time allowed.
        std::string text;
        std::getline(in, text);
        while (!text.empty() && text[0] == ' ') text.erase(0, 1);
        double seconds = 5;
        const size_t gap = text.rfind(' ');
        if (gap != std::string::npos) {
            const std::string last = text.substr(gap + 1);
            char* end = nullptr;
            const double s = std::strtod(last.c_str(), &end);
            if (!last.empty() && end && *end == '\0' && s >= 0 && s <= 86400) {
                seconds = s;
                text.erase(gap);
            }
        }
        if (text.empty()) {
            fail("expect wants a text, for example: expect RoomScene 3");
            return true;
        }
        if (!expectText(text, seconds)) {
            std::ostringstream message;
            message << "expected " << text << " within " << seconds << " s; not found";
            fail(message.str());
        } else {
            out_ << "found " << text << "\n";
        }
    } else if (word == "swipe") {
        // From the middle of the screen a third of its width or height across, as a finger's.
        std::string way;
        long long count = 1;
        in >> way;
        if (!(in >> count)) count = 1;
        const Size win = Director::getInstance()->getWinSize();
        const Vec2 mid(win.width / 2, win.height / 2);
        Vec2 by;
        if (way == "left")
            by = Vec2(-win.width / 3, 0);
        else if (way == "right")
            by = Vec2(win.width / 3, 0);
        else if (way == "up")
            by = Vec2(0, win.height / 3);
        else if (way == "down")
            by = Vec2(0, -win.height / 3);
        if ((by.x == 0 && by.y == 0) || count < 1 || count > 100) {
            fail("swipe wants left, right, up or down and a count up to 100, for example: swipe left 2");
            return true;
        }
        for (long long i = 0; i < count && !ended_; ++i) {
            touchPath(mid, mid + by, 4);
            runFor(0.2);
        }
    } else if (word == "drag") {
        // drag X1 Y1 X2 Y2 [S], in the screen's points (0,0 bottom left), over S seconds.
        float x1, y1, x2, y2;
        double seconds = 0.5;
        if (!(in >> x1 >> y1 >> x2 >> y2)) {
            fail("drag wants X1 Y1 X2 Y2 [S] in screen points, for example: drag 100 300 220 300");
            return true;
        }
        if (!(in >> seconds)) seconds = 0.5;
        if (!(seconds > 0 && seconds <= 60)) {
            fail("drag takes up to 60 seconds, for example: drag 100 300 220 300 1");
            return true;
        }
        touchPath(Vec2(x1, y1), Vec2(x2, y2), std::max(1, static_cast<int>(seconds * 60 + 0.5)));
    } else if (word == "background" || word == "foreground") {
        // The app leaving and coming back, as the Android glue reports it.
        if (Application* app = Application::getInstance()) {
            if (word == "background")
                app->applicationDidEnterBackground();
            else
                app->applicationWillEnterForeground();
        }
    } else if (word == "back") {
        events->keyEvent(KeyCode::KEY_BACK, true);
        events->keyEvent(KeyCode::KEY_BACK, false);
    } else if (word == "type") {
        std::string text;
        std::getline(in, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        if (EditBox* box = firstEditBox(Director::getInstance()->getRunningScene()))
            box->typeText(text);
        else
            fail("nothing to type into");
    } else if (word == "tap") {
        std::string part;
        std::getline(in, part);
        if (!part.empty() && part[0] == ' ') part.erase(0, 1);
        if (!tapNamed(part)) return true;
    } else if (word == "later") {
        // The device clock (and the embedded server's, which reads it) jumps ahead; game time
        // does not move, so jobs and the forced shift end at their next refresh.
        long long seconds = 0;
        // A hundred years ahead at most, so the device clock's sum stays in range.
        constexpr long long kMaxAhead = 100LL * 366 * 24 * 3600;
        if (!(in >> seconds) || seconds < 0 || seconds > kMaxAhead - clockOffset_.load()) {
            fail("later wants seconds, up to a hundred years ahead in all, for example: later 1800");
            return true;
        }
        clockOffset_ += seconds;
        if (!FileUtils::getInstance()->writeStringToFile(std::to_string(clockOffset_.load()), hostDir_ + "clock-offset"))
            out_ << "cannot keep the offset in " << hostDir_ << "; a restart starts from the system clock\n";
        out_ << "device clock " << clockOffset_.load() << " s ahead\n";
    } else if (word == "visit") {
        std::string argument;
        in >> argument;
        if (!clubVisit(argument, out_)) {
            fail("visit: cannot go to a floor from here");
            return true;
        }
    } else if (word == "share") {
        std::string answer;
        in >> answer;
        if (!answerShare(answer, out_)) {
            fail("share wants ok or cancel, for example: share ok");
            return true;
        }
    } else if (word == "dump") {
        out_ << engine::dumpTree(Director::getInstance()->getRunningScene());
    } else if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
        // Digits only, so strtoull cannot fail; a number past the list (however long) is no target.
        const unsigned long long n = std::strtoull(word.c_str(), nullptr, 10);
        if (n == 0 || n > view_.targets.size()) {
            fail("no [" + word + "] on this screen");
            return true;
        }
        const Vec2 p = view_.targets[n - 1].point;
        events->touchBegan(0, p);
        events->touchEnded(0, p);
    } else {
        out_ << kUsage;
        fail("unknown command: " + line);
        return true;
    }
    // Let the command take effect before the screen is shown again.
    const bool timed = word == "wait" || word == "expect";
    const std::string before = lastView_;
    if (timed)
        flushTraces();
    else
        settle();
    if (ended_) return false;
    // A wait that has shown the screen as it now is whole needs not show it again.
    const bool shownMeanwhile = timed && !args_.verbose && shownWhole_ && lastView_ != before &&
                                describeScreen(Director::getInstance()->getRunningScene(), names_).text == lastView_;
    if (!shownMeanwhile) show(true);
    if (args_.dump) out_ << engine::dumpTree(Director::getInstance()->getRunningScene());
    return true;
}

int Runner::run() {
    if (!setUp()) {
        tearDown();
        return 1;
    }
    nextFrame_ = std::chrono::steady_clock::now();
    frame();
    show(true);

    std::ifstream script;
    std::istream* source = options_.commands;
    if (!args_.script.empty()) {
        script.open(args_.script);
        if (!script) {
            out_ << "cannot read " << args_.script << "\n";
            tearDown();
            return 1;
        }
        source = &script;
    }

    if (!source) {
        tearDown();
        return 0;
    }
    if (!args_.script.empty() || options_.virtualClock) {
        // One command after another, each when the one before has been carried out. A script
        // ends at the first step that finds nothing, naming its line.
        std::string line;
        int lineNo = 0;
        while (!ended_ && std::getline(*source, line)) {
            ++lineNo;
            failure_.clear();
            const bool goOn = command(line);
            if (scripted() && !failure_.empty()) {
                out_ << args_.script << ":" << lineNo << ": " << failure_ << "\n";
                tearDown();
                return kScriptFailed;
            }
            if (!goOn) break;
        }
    } else {
        // Interactive: the engine runs on while the player types; the view follows the screen.
        LineReader reader(source);
        int sinceShown = 0;
        for (;;) {
            std::string line;
            bool ended = false;
            if (reader.poll(&line, &ended)) {
                if (!command(line) || ended_) break;
                sinceShown = 0;
                continue;
            }
            if (ended || ended_) break;
            frame();
            if (++sinceShown >= 15) {
                showChanges();
                sinceShown = 0;
            }
        }
    }
    tearDown();
    return 0;
}

}  // namespace

int runHost(const std::vector<std::string>& args, const HostOptions& options) {
    std::ostream& out = options.out ? *options.out : std::cout;
    Args parsed;
    std::string error;
    if (!parseArgs(args, &parsed, &error)) {
        out << error << "\n" << kUsage;
        return 2;
    }
    HostOptions opts = options;
    opts.out = &out;
    Runner runner(parsed, opts);
    return runner.run();
}
