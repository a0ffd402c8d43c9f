#pragma once
// The start-up screens on the harness: a loopback server that both base addresses point at and
// that answers the start-up exchanges quietly, a Java side that knows the device id and the app
// version, and a local manifest of our own on the search paths.
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "boot/LoadingScene.h"
#include "boot/TitleScene.h"
#include "data/AppPlatform.h"
#include "data/AppSettings.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/assets/Sha256.h"
#include "engine/audio/AudioEngine.h"
#include "engine/network/HttpClient.h"
#include "engine/node/Label.h"
#include "engine/node/Menu.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"
#include "harness/EngineTest.h"
#include "harness/HttpTestServer.h"

class BootTest : public ScreenTest {
protected:
    static constexpr const char* kUuid = "uuid-boot-1";

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.start());
        AppSettings::reset();
        AppSettings::set(AppSettings::kGameServerUrl, server.baseUrl());
        AppSettings::set(AppSettings::kAppNetworkUrl, server.baseUrl());
        auto& java = engine::JniHelper::recorder();
        java.reset();
        java.setAnswer(AppPlatform::kActivityClass, "getUUID", engine::JavaValue::ofString(kUuid));
        java.setAnswer(AppPlatform::kActivityClass, "getAppVer", engine::JavaValue::ofString("1.2.3"));
        engine::AudioEngine::getInstance()->clearCalls();
        LoadingScene::setUpdateFailCount(0);

        server.route("GET", "/api/gettime.php", [this](const HttpTestServer::Request&) {
            std::time_t t = static_cast<std::time_t>(now());
            char buf[32];
            std::tm utc{};
            gmtime_r(&t, &utc);  // the server answers on threads of its own
            std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &utc);
            return HttpTestServer::text(buf);
        });
        for (const char* path : {"/api/kyaba_getYesterdayNo1.php", "/api/kyaba_getYesterdayInfo.php",
                                 "/api/getLimeAd.php", "/getadpriority.php", "/getlist.php", "/yoyakuinfo.php",
                                 "/api/getowabi.php", "/api/retowabi.php", "/api/create_user.php"})
            server.post(path, HttpTestServer::text("-1"));

        bundle = writablePath() + "bundle/";
        engine::FileUtils::getInstance()->createDirectory(bundle);
        engine::FileUtils::getInstance()->addSearchPath(bundle);
    }

    void TearDown() override {
        // Replies still on their way are answered, or dropped and released on the engine thread.
        awaitReplies(2.0);
        engine::HttpClient::destroyInstance();
        for (int i = 0; i < 3; ++i) step(0);
        server.stop();
        AppSettings::reset();
        engine::JniHelper::recorder().reset();
        LoadingScene::setUpdateFailCount(0);
        EngineTest::TearDown();
    }

    // Steps without game time until every request sent so far has been answered and handled.
    bool awaitReplies(double realSeconds = 5.0) {
        return pumpUntil(
            [] {
                return engine::HttpClient::getInstance()->getPendingCount() == 0 &&
                       engine::Director::getInstance()->pendingRunLater() == 0;
            },
            realSeconds);
    }

    // A player who agreed to send data and is registered as number `uno`.
    void registerPlayer(int uno = 7) {
        Util::initApp();
        Util::setSendData(true);
        Util::initUserStatus(uno, kUuid, "taro");
        ASSERT_TRUE(awaitReplies());
    }

    static std::string sha(const std::string& s) { return engine::Sha256::hex(s.data(), s.size()); }

    // A manifest naming the files (path -> content) at version `version`.
    std::string manifest(const std::string& version, const std::map<std::string, std::string>& files) const {
        std::string j = "{\"version\":\"" + version + "\",\"remoteManifestUrl\":\"" + server.url("/resource.manifest") +
                        "\",\"packageUrl\":\"" + server.url("/files/") + "\",\"assets\":{";
        bool first = true;
        for (const auto& [path, content] : files) {
            j += (first ? "\"" : ",\"") + path + "\":{\"path\":\"" + path + "\",\"sha256\":\"" + sha(content) + "\"}";
            first = false;
        }
        return j + "}}";
    }
    // The packaged manifest at `local`, the server's at `remote` with its files served.
    void manifests(const std::string& local, const std::string& remote,
                   const std::map<std::string, std::string>& files = {}) {
        engine::FileUtils::getInstance()->writeStringToFile(manifest(local, {}), bundle + "resource.manifest");
        server.get("/resource.manifest", HttpTestServer::text(manifest(remote, files)));
        for (const auto& [path, content] : files) server.get("/files/" + path, HttpTestServer::text(content));
    }

    LoadingScene* loading() const { return findByClass<LoadingScene>(); }
    TitleScene* title() const { return findByClass<TitleScene>(); }

    static std::string loadingText(int n) { return Util::getText("loadingtext")[n]; }
    static std::string titleText(int n) { return Util::getText("titletext")[n]; }

    std::string statusText() const {
        auto* label = dynamic_cast<engine::Label*>(findByTagPath({LoadingScene::kTagStatus}, loading()));
        return label ? label->getString() : "<no status label>";
    }

    // The first menu item under a node.
    engine::MenuItem* firstButton(engine::Node* from) const { return findByClass<engine::MenuItem>(from); }

    HttpTestServer server;
    std::string bundle;
};
