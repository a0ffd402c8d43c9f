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
#include "EventCommands.h"
#include "ScreenView.h"
#include "StoreStandIn.h"
#include "WorkCommands.h"
#include "casino/CasinoScene.h"
#include "club/KyabaScene.h"
#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/HandOver.h"
#include "data/Util.h"
#include "data/Week.h"
#include "engine/ads/NativeMovieAd.h"
#include "engine/app/Director.h"
#include "engine/app/EventDispatcher.h"
#include "engine/base/Application.h"
#include "engine/base/Clock.h"
#include "engine/base/GLView.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Scene.h"
#include "engine/node/TreeDump.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/EditBox.h"
#include "home/RoomScene.h"
#include "shell/AppDelegate.h"
#include "shell/RunningScreen.h"

// The start-up hook of jni/main.cpp, called here as the Android glue calls it.
void android_app_init(JNIEnv* env);

using namespace engine;

namespace {

const float kFrame = 1.0f / 60.0f;

struct Args {
    float width = 640, height = 1136;
    std::string data, server, script, content;
    bool dump = false;
    bool fixedSeed = false;
    uint32_t seed = 0;
};

const char* const kUsage =
    "usage: velmisquor [--frame WxH] [--data DIR] [--server URL] [--script FILE] [--dump] [--content DIR]\n"
    "  [--seed N]\n"
    "commands: a number taps what the view shows under it; tap NAME [#N]; wait S; type TEXT; back;\n"
    "  act; later S; background; foreground; dump; quit\n";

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
    bool spendAction();
    void show(bool always);

    Args args_;
    HostOptions options_;
    std::ostream& out_;
    std::unique_ptr<EmbeddedServer> server_;
    // Seconds the `later` command has moved the device clock ahead (read on the server's threads).
    std::atomic<long long> clockOffset_{0};
    std::ofstream logFile_;
    std::mutex logMutex_;
    std::string lastView_;
    ScreenView view_;
    std::chrono::steady_clock::time_point nextFrame_;
};

bool Runner::setUp() {
    // The device clock, `later` seconds ahead of the system clock.
    Clock::setUnixTimeSource([this] {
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

void Runner::frame() {
    Director::getInstance()->step(kFrame);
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
    for (long i = 0; i < frames; ++i) frame();
}

void Runner::show(bool always) {
    view_ = describeScreen(Director::getInstance()->getRunningScene());
    if (!always && view_.text == lastView_) return;
    lastView_ = view_.text;
    out_ << view_.text;
    out_.flush();
}

// One paid action of the game week, as the action screens spend it (a job started, a first stake
// at a table, a hostess's floor, a sumo bet; those screens are still stand-ins), then out as a
// game is left after play: into an episode event, or through the fade into the room, whose header
// sees the new count. Only from the footer's screens and while the week has an action left.
bool Runner::spendAction() {
    // The work screen's action is its real start button.
    if (workAct(out_)) return true;
    if (!runningScreen<RoomScene>() && !runningScreen<KyabaScene>() && !runningScreen<CasinoScene>()) {
        out_ << "act works from the room, work, club or casino screen\n";
        return false;
    }
    if (RoomScene* room = runningScreen<RoomScene>(); room && room->isRepaymentDay()) {
        out_ << "no actions on repayment day\n";
        return false;
    }
    if (Util::getActionCount() >= kActionsPerWeek) {
        out_ << "the week has no action left; end it from the header\n";
        return false;
    }
    Week::spendAction();
    out_ << "action " << Util::getActionCount() << " of " << kActionsPerWeek << "\n";
    leaveAfterPlay(out_);
    return true;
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
            out_ << "wait wants seconds up to a day, for example: wait 2.5\n";
            return true;
        }
        runFor(seconds);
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
            out_ << "nothing to type into\n";
    } else if (word == "tap") {
        // For scripts: the first target whose name holds the text, or with " #N" the N-th.
        std::string part;
        std::getline(in, part);
        if (!part.empty() && part[0] == ' ') part.erase(0, 1);
        const TapTarget* target = nullptr;
        int nth = 1;
        const size_t mark = part.rfind(" #");
        if (mark != std::string::npos && mark + 2 < part.size() &&
            part.find_first_not_of("0123456789", mark + 2) == std::string::npos) {
            // Digits only; a count past the int range finds nothing rather than throwing.
            const long long n = std::strtoll(part.c_str() + mark + 2, nullptr, 10);
            nth = n > 0 && n <= INT_MAX ? static_cast<int>(n) : 0;
            part.erase(mark);
        }
        for (const auto& t : view_.targets)
            if (!target && t.name.find(part) != std::string::npos && --nth == 0) target = &t;
        if (!target) {
            out_ << "nothing called " << part << " on this screen\n";
            return true;
        }
        events->touchBegan(0, target->point);
        events->touchEnded(0, target->point);
    } else if (word == "later") {
        // The device clock (and the embedded server's, which reads it) jumps ahead; game time
        // does not move, so jobs and the forced shift end at their next refresh.
        long long seconds = 0;
        // A hundred years ahead at most, so the device clock's sum stays in range.
        constexpr long long kMaxAhead = 100LL * 366 * 24 * 3600;
        if (!(in >> seconds) || seconds < 0 || seconds > kMaxAhead - clockOffset_.load()) {
            out_ << "later wants seconds, up to a hundred years ahead in all, for example: later 1800\n";
            return true;
        }
        clockOffset_ += seconds;
        out_ << "device clock " << clockOffset_.load() << " s ahead\n";
    } else if (word == "act") {
        if (!spendAction()) return true;
    } else if (word == "dump") {
        out_ << engine::dumpTree(Director::getInstance()->getRunningScene());
    } else if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
        // Digits only, so strtoull cannot fail; a number past the list (however long) is no target.
        const unsigned long long n = std::strtoull(word.c_str(), nullptr, 10);
        if (n == 0 || n > view_.targets.size()) {
            out_ << "no [" << word << "] on this screen\n";
            return true;
        }
        const Vec2 p = view_.targets[n - 1].point;
        events->touchBegan(0, p);
        events->touchEnded(0, p);
    } else {
        out_ << "unknown command: " << line << "\n" << kUsage;
        return true;
    }
    // Let the command take effect before the screen is shown again.
    runFor(0.1);
    show(true);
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
        // One command after another, each when the one before has been carried out.
        std::string line;
        while (std::getline(*source, line))
            if (!command(line)) break;
    } else {
        // Interactive: the engine runs on while the player types; the view follows the screen.
        LineReader reader(source);
        int sinceShown = 0;
        for (;;) {
            std::string line;
            bool ended = false;
            if (reader.poll(&line, &ended)) {
                if (!command(line)) break;
                sinceShown = 0;
                continue;
            }
            if (ended) break;
            frame();
            if (++sinceShown >= 15) {
                show(false);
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
