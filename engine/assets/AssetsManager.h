#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/app/EventDispatcher.h"
#include "engine/base/Ref.h"

namespace engine {

// Our update manifest, JSON:
//   { "version": "1.2",
//     "remoteManifestUrl": "http://host/resource.manifest",
//     "packageUrl": "http://host/files/",            (optional; default: the folder of remoteManifestUrl)
//     "assets": { "<id>": { "path": "data.db",       (optional; default: the id)
//                           "sha256": "<64 hex>",
//                           "compressed": false } } } (optional; true: the file is sent gzip/zlib-packed)
struct ManifestAsset {
    std::string id;
    std::string path;
    std::string sha256;  // lower-case hex
    bool compressed = false;
};

class Manifest {
public:
    // False (with the reason in error) when the text is not a manifest of the form above.
    bool parse(const std::string& json, std::string* error);
    bool isLoaded() const { return loaded_; }
    const std::string& getVersion() const { return version_; }
    const std::string& getRemoteManifestUrl() const { return remoteManifestUrl_; }
    const std::string& getPackageUrl() const { return packageUrl_; }
    const std::vector<ManifestAsset>& getAssets() const { return assets_; }
    const std::string& getText() const { return text_; }

private:
    bool loaded_ = false;
    std::string version_, remoteManifestUrl_, packageUrl_, text_;
    std::vector<ManifestAsset> assets_;
};

class AssetsManager;

class EventAssetsManager {
public:
    enum class EventCode {
        ERROR_NO_LOCAL_MANIFEST,
        ERROR_DOWNLOAD_MANIFEST,
        ERROR_PARSE_MANIFEST,
        NEW_VERSION_FOUND,
        ALREADY_UP_TO_DATE,
        UPDATE_PROGRESSION,
        ASSET_UPDATED,
        ERROR_UPDATING,
        UPDATE_FINISHED,
        UPDATE_FAILED,
        ERROR_DECOMPRESS,
    };
    EventAssetsManager(EventCode code, AssetsManager* manager, const std::string& assetId = "",
                       const std::string& message = "")
        : code_(code), manager_(manager), assetId_(assetId), message_(message) {}

    EventCode getEventCode() const { return code_; }
    AssetsManager* getAssetsManager() const { return manager_; }
    // The asset concerned; AssetsManager::MANIFEST_ID for the manifest itself.
    const std::string& getAssetId() const { return assetId_; }
    const std::string& getMessage() const { return message_; }
    // Progress by file count, 0 to 100 (both percentages are by file count here).
    float getPercent() const { return percent_; }
    float getPercentByFile() const { return percent_; }
    int getDownloadedFiles() const { return downloaded_; }
    int getTotalFiles() const { return total_; }
    int getFailedFiles() const { return failed_; }

private:
    friend class AssetsManager;
    EventCode code_;
    AssetsManager* manager_;
    std::string assetId_, message_;
    float percent_ = 0;
    int downloaded_ = 0, total_ = 0, failed_ = 0;
};

// Hears one manager's events. Register it with the event dispatcher (fixed priority); the manager
// delivers to its registered, enabled listeners in priority order, on the engine thread.
class EventListenerAssetsManager : public EventListener {
public:
    using Callback = std::function<void(EventAssetsManager*)>;
    static EventListenerAssetsManager* create(AssetsManager* manager, Callback callback);
    bool checkAvailable() override { return manager_ && callback_; }
    ~EventListenerAssetsManager() override;

private:
    friend class AssetsManager;
    EventListenerAssetsManager() : EventListener(Type::CUSTOM) {}
    AssetsManager* manager_ = nullptr;  // not retained: the listener is heard only while both live
    Callback callback_;
};

// Brings a storage folder up to date with a remote manifest: downloads through the HTTP client,
// checks every file against its SHA-256, installs it by temporary file and rename, and reports the
// loading screen's events. A path in a manifest that is absolute or has a ".." part is refused as
// an error updating that asset. The storage folder is put first in the search paths. After a
// complete update the remote manifest is stored in the storage folder under the local manifest's
// name, so the next lookup of that name finds the updated one.
class AssetsManager : public Ref {
public:
    enum class State { UNCHECKED, PREDOWNLOAD_MANIFEST, DOWNLOADING_MANIFEST, MANIFEST_LOADED, UPDATING,
                       UP_TO_DATE, FAIL_TO_UPDATE };
    static constexpr const char* MANIFEST_ID = "@manifest";
    static constexpr const char* VERSION_ID = "@version";

    // manifestPath: full path of the local manifest ("" or missing: the update reports no local
    // manifest). storagePath: the folder files are installed into (created when missing).
    static AssetsManager* create(const std::string& manifestPath, const std::string& storagePath);
    ~AssetsManager() override;

    // Loads the local manifest, fetches the remote one, and downloads what changed.
    void update();
    // After a failed update: downloads the assets that failed again.
    void downloadFailedAssets();

    State getState() const { return state_; }
    static const char* stateName(State s);
    const std::string& getStoragePath() const { return storagePath_; }
    const Manifest& getLocalManifest() const { return local_; }
    const Manifest& getRemoteManifest() const { return remote_; }
    std::vector<std::string> getFailedAssets() const;
    // Downloads running at once (4 by default).
    void setMaxConcurrentDownloads(int n) { maxConcurrent_ = n < 1 ? 1 : n; }

    // True when a manifest path may be installed under the storage folder.
    static bool isSafeRelativePath(const std::string& path);

private:
    friend class EventListenerAssetsManager;
    AssetsManager() = default;
    bool init(const std::string& manifestPath, const std::string& storagePath);
    void emit(EventAssetsManager::EventCode code, const std::string& assetId = "", const std::string& message = "");
    void onManifest(bool ok, long status, const std::string& body, const std::string& error);
    void startDownloads(std::vector<ManifestAsset> assets);
    void pump();
    void onAsset(const ManifestAsset& asset, bool ok, const std::string& body, const std::string& error);
    void assetFailed(const ManifestAsset& asset, EventAssetsManager::EventCode code, const std::string& message);
    void finishIfDone();
    std::string assetUrl(const ManifestAsset& asset) const;

    static std::vector<EventListenerAssetsManager*>& listeners();

    std::string manifestPath_, manifestName_, storagePath_;
    Manifest local_, remote_;
    State state_ = State::UNCHECKED;
    std::vector<ManifestAsset> queue_;
    std::map<std::string, ManifestAsset> failed_;
    int inFlight_ = 0;
    int total_ = 0;
    int done_ = 0;
    int maxConcurrent_ = 4;
};

}  // namespace engine
