/*
 * Brings a storage folder up to the state described by a remote manifest. update() reads the local
 * manifest and requests the remote one; onManifest compares the versions and picks the assets to
 * fetch. pump() keeps up to maxConcurrent_ requests running, and onAsset checks, unpacks and
 * writes each result, then calls pump() again. finishIfDone ends the update once the queue and
 * inFlight_ are both empty. Progress and errors go out through emit(), and state_ is set before
 * the event that announces it, so listeners read the new state.
 */
#include "engine/assets/AssetsManager.h"

#include <rapidjson/document.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/Sha256.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {
// 256 MiB, the most one asset may unpack to; it bounds the memory a small but highly compressed
// download can take.
const size_t kMaxInflated = 256u << 20;

bool isHex64(const std::string& s) {
    if (s.size() != 64) return false;
    // The cast matters because isxdigit is undefined for negative values, which a plain char can
    // hold.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// gzip or zlib data; false when the data does not inflate completely.
bool inflateAll(const std::string& in, std::vector<unsigned char>* out) {
    z_stream zs{};
    // 15 is zlib's largest window, and adding 32 makes it detect a gzip or zlib header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    unsigned char buf[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out->insert(out->end(), buf, buf + (sizeof buf - zs.avail_out));
        // Tested after each buffer, so the output passes the limit by at most one buffer of 65536
        // bytes before the loop gives up.
        if (out->size() > kMaxInflated) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Free room in the buffer shows that inflate had nothing more to write. With a full buffer
        // more output may be waiting, so the loop goes round again even when the input is used up.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// Works byte by byte and leaves slashes alone, so folders survive: "ui/a b.png" becomes
// "ui/a%20b.png", the space being 0x20. A percent sign becomes "%25", so manifest paths must be
// written unencoded.
std::string percentEncodePath(const std::string& path) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

// Keeps the last slash: "x/y/p.manifest" gives "x/y/". Text without a slash gives an empty string.
std::string folderOf(const std::string& url) {
    size_t slash = url.find_last_of('/');
    return slash == std::string::npos ? "" : url.substr(0, slash + 1);
}
}  // namespace

// Manifest

bool Manifest::parse(const std::string& json, std::string* error) {
    // A failed parse leaves the manifest not loaded and without assets. The version, the URLs and
    // the text are replaced only at the end, once everything has been checked.
    loaded_ = false;
    assets_.clear();
    rapidjson::Document doc;
    const bool parsed = parseJson(json, doc);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        // Assets read before the bad entry are dropped, so half a list never remains.
        assets_.clear();
        return false;
    };
    if (!parsed) return fail("not JSON");
    if (!doc.IsObject()) return fail("not a JSON object");
    // False means a missing required member or one of the wrong type. A missing optional member
    // gives true and leaves the string empty.
    auto str = [&](const char* name, std::string* out, bool required) {
        auto it = doc.FindMember(name);
        if (it == doc.MemberEnd()) return !required;
        if (!it->value.IsString()) return false;
        out->assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    };
    std::string version, remote, package;
    if (!str("version", &version, true)) return fail("\"version\" missing or not a string");
    if (!str("remoteManifestUrl", &remote, false)) return fail("\"remoteManifestUrl\" not a string");
    if (!str("packageUrl", &package, false)) return fail("\"packageUrl\" not a string");
    auto assets = doc.FindMember("assets");
    if (assets != doc.MemberEnd()) {
        if (!assets->value.IsObject()) return fail("\"assets\" not an object");
        for (auto it = assets->value.MemberBegin(); it != assets->value.MemberEnd(); ++it) {
            ManifestAsset a;
            a.id.assign(it->name.GetString(), it->name.GetStringLength());
            const auto& v = it->value;
            if (!v.IsObject()) return fail("asset \"" + a.id + "\" not an object");
            auto path = v.FindMember("path");
            auto sha = v.FindMember("sha256");
            auto comp = v.FindMember("compressed");
            if (path != v.MemberEnd() && !path->value.IsString()) return fail("asset \"" + a.id + "\": path not a string");
            if (sha == v.MemberEnd() || !sha->value.IsString()) return fail("asset \"" + a.id + "\": sha256 missing");
            if (comp != v.MemberEnd() && !comp->value.IsBool()) return fail("asset \"" + a.id + "\": compressed not a bool");
            // Without a path the asset's key serves as its path.
            a.path = path != v.MemberEnd() ? std::string(path->value.GetString(), path->value.GetStringLength()) : a.id;
            // Digests are compared as plain strings later on, so letter case is evened out here.
            a.sha256 = lower(std::string(sha->value.GetString(), sha->value.GetStringLength()));
            if (!isHex64(a.sha256)) return fail("asset \"" + a.id + "\": sha256 is not 64 hex digits");
            a.compressed = comp != v.MemberEnd() && comp->value.GetBool();
            assets_.push_back(std::move(a));
        }
    }
    version_ = version;
    remoteManifestUrl_ = remote;
    // Without a packageUrl the assets are looked for beside the remote manifest: "x/y/p.manifest"
    // gives "x/y/". The slash added below is needed because assetUrl simply appends the path.
    packageUrl_ = package.empty() ? folderOf(remote) : package;
    if (!packageUrl_.empty() && packageUrl_.back() != '/') packageUrl_ += '/';
    // The text is kept as received, so finishIfDone can store the very manifest that was
    // downloaded.
    text_ = json;
    loaded_ = true;
    return true;
}

// Listener

EventListenerAssetsManager* EventListenerAssetsManager::create(AssetsManager* manager, Callback callback) {
    auto* l = new EventListenerAssetsManager();
    l->manager_ = manager;
    l->callback_ = std::move(callback);
    // The shared list does not retain its entries, which is why the destructor takes the listener
    // out. Being in it is not enough to hear events: emit() also wants the listener registered and
    // enabled.
    AssetsManager::listeners().push_back(l);
    l->autorelease();
    return l;
}

EventListenerAssetsManager::~EventListenerAssetsManager() {
    auto& all = AssetsManager::listeners();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Manager

std::vector<EventListenerAssetsManager*>& AssetsManager::listeners() {
    static std::vector<EventListenerAssetsManager*> all;
    return all;
}

// Gives null when init fails; otherwise the manager is autoreleased and the caller has to retain
// it to keep it. A running request also holds a reference.
AssetsManager* AssetsManager::create(const std::string& manifestPath, const std::string& storagePath) {
    auto* m = new AssetsManager();
    if (!m->init(manifestPath, storagePath)) {
        delete m;
        return nullptr;
    }
    m->autorelease();
    return m;
}

AssetsManager::~AssetsManager() {
    // Listeners can outlive the manager, so their pointers to it are cleared.
    for (auto* l : listeners())
        if (l->manager_ == this) l->manager_ = nullptr;
}

// Only prepares paths and the folder; the manifest itself is first read by update().
bool AssetsManager::init(const std::string& manifestPath, const std::string& storagePath) {
    // An empty path has no last character for the next lines to look at.
    if (storagePath.empty()) return false;
    FileUtils* fu = FileUtils::getInstance();
    storagePath_ = storagePath.back() == '/' ? storagePath : storagePath + "/";
    if (!fu->isDirectoryExist(storagePath_)) {
        log("AssetsManager: creating storage folder %s", storagePath_.c_str());
        if (!fu->createDirectory(storagePath_)) {
            log("AssetsManager: cannot create storage folder %s", storagePath_.c_str());
            return false;
        }
    }
    fu->addSearchPath(storagePath_, true);
    manifestPath_ = manifestPath;
    size_t slash = manifestPath.find_last_of('/');
    // Just the file name is kept, for storing the new manifest directly in the storage folder:
    // "res/p.manifest" gives "p.manifest". It can be empty, in which case finishIfDone uses a
    // default name.
    manifestName_ = slash == std::string::npos ? manifestPath : manifestPath.substr(slash + 1);
    return true;
}

const char* AssetsManager::stateName(State s) {
    switch (s) {
    case State::UNCHECKED: return "UNCHECKED";
    case State::PREDOWNLOAD_MANIFEST: return "PREDOWNLOAD_MANIFEST";
    case State::DOWNLOADING_MANIFEST: return "DOWNLOADING_MANIFEST";
    case State::MANIFEST_LOADED: return "MANIFEST_LOADED";
    case State::UPDATING: return "UPDATING";
    case State::UP_TO_DATE: return "UP_TO_DATE";
    case State::FAIL_TO_UPDATE: return "FAIL_TO_UPDATE";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// Accepts a path only if it is relative, has no backslash or NUL byte, has no ".." segment and
// names a file, not a folder. Both the installed path and the download URL are built from it.
bool AssetsManager::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        // Compares whole segments, so "a/../b" is refused while "a..b/c" passes.
        if (path.compare(pos, end - pos, "..") == 0 && end - pos == 2) return false;
        pos = end + 1;
    }
    return path.back() != '/';
}

std::vector<std::string> AssetsManager::getFailedAssets() const {
    std::vector<std::string> ids;
    for (const auto& kv : failed_) ids.push_back(kv.first);
    return ids;
}

// Calls this manager's listeners in order of fixed priority, ties in order of creation. The event
// lives on the stack, so a listener must not keep the pointer after its callback returns.
void AssetsManager::emit(EventAssetsManager::EventCode code, const std::string& assetId, const std::string& message) {
    EventAssetsManager event(code, this, assetId, message);
    event.total_ = total_;
    event.downloaded_ = done_;
    event.failed_ = static_cast<int>(failed_.size());
    // Counts finished assets, not bytes: 2 of 8 gives 25. Failed assets are not in done_, so an
    // update with failures stays below 100. With nothing to fetch the value is 100, which also
    // avoids dividing by zero.
    event.percent_ = total_ > 0 ? 100.0f * done_ / total_ : 100.0f;
    if (assetId == MANIFEST_ID || assetId == VERSION_ID) event.percent_ = 100.0f;

    std::vector<EventListenerAssetsManager*> targets;
    for (auto* l : listeners())
        if (l->manager_ == this && l->isRegistered() && l->isEnabled()) targets.push_back(l);
    std::stable_sort(targets.begin(), targets.end(), [](EventListenerAssetsManager* a, EventListenerAssetsManager* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    // A callback may drop the last outside reference to the manager or to a listener, so both are
    // held until the round is over.
    RefPtr<AssetsManager> keep(this);
    for (auto* l : targets) l->retain();
    for (auto* l : targets) {
        // A listener removed by an earlier one in this round hears nothing more.
        if (l->manager_ == this && l->isRegistered() && l->isEnabled()) l->callback_(&event);
    }
    for (auto* l : targets) l->release();
}

// Starts an update, or reports why it can't. The early error exits leave state_ as it was, so
// update() can be called again once the cause is gone.
void AssetsManager::update() {
    using Code = EventAssetsManager::EventCode;
    if (state_ == State::DOWNLOADING_MANIFEST || state_ == State::UPDATING) {
        log("AssetsManager: update already running");
        return;
    }
    FileUtils* fu = FileUtils::getInstance();
    if (manifestPath_.empty() || !fu->isFileExist(manifestPath_)) {
        emit(Code::ERROR_NO_LOCAL_MANIFEST, "", "no local manifest: " + manifestPath_);
        return;
    }
    std::string why;
    if (!local_.parse(fu->getStringFromFile(manifestPath_), &why)) {
        log("AssetsManager: local manifest unreadable (%s) => %s", why.c_str(), manifestPath_.c_str());
        emit(Code::ERROR_NO_LOCAL_MANIFEST, "", "local manifest unreadable: " + why);
        return;
    }
    if (local_.getRemoteManifestUrl().empty()) {
        emit(Code::ERROR_DOWNLOAD_MANIFEST, MANIFEST_ID, "the local manifest names no remote manifest");
        return;
    }
    state_ = State::DOWNLOADING_MANIFEST;
    auto* req = new HttpRequest();
    req->setUrl(local_.getRemoteManifestUrl());
    req->setRequestType(HttpRequest::Type::GET);
    req->setTag("manifest");
    // The callback holds a reference, so the manager stays alive until the response has been
    // handled.
    RefPtr<AssetsManager> self(this);
    req->setResponseCallback([self](HttpClient*, HttpResponse* resp) {
        const auto* data = resp->getResponseData();
        self->onManifest(resp->isSucceed(), resp->getResponseCode(), std::string(data->begin(), data->end()),
                         resp->getErrorBuffer());
    });
    HttpClient::getInstance()->send(req);
    req->release();
}

void AssetsManager::onManifest(bool ok, long status, const std::string& body, const std::string& error) {
    using Code = EventAssetsManager::EventCode;
    if (!ok) {
        // Back to UNCHECKED, because update() refuses to start while the state is
        // DOWNLOADING_MANIFEST.
        state_ = State::UNCHECKED;
        emit(Code::ERROR_DOWNLOAD_MANIFEST, MANIFEST_ID,
             "manifest download failed (" + std::to_string(status) + "): " + error);
        return;
    }
    std::string why;
    Manifest remote;
    if (!remote.parse(body, &why)) {
        state_ = State::UNCHECKED;
        emit(Code::ERROR_PARSE_MANIFEST, MANIFEST_ID, "remote manifest unreadable: " + why);
        return;
    }
    remote_ = remote;
    state_ = State::MANIFEST_LOADED;
    // Reset before the event goes out, so that it does not carry the counts of an earlier run.
    total_ = done_ = 0;
    emit(Code::UPDATE_PROGRESSION, MANIFEST_ID);
    // Versions are only tested for equality, so a remote "1.1" also replaces a local "1.2". When
    // they are equal, the installed files are not checked at all.
    if (remote_.getVersion() == local_.getVersion()) {
        state_ = State::UP_TO_DATE;
        emit(Code::ALREADY_UP_TO_DATE, "", "version " + local_.getVersion());
        return;
    }
    state_ = State::UPDATING;
    emit(Code::NEW_VERSION_FOUND, VERSION_ID, local_.getVersion() + " -> " + remote_.getVersion());

    // What to fetch: every asset whose installed copy is missing or has another digest.
    FileUtils* fu = FileUtils::getInstance();
    std::vector<ManifestAsset> wanted;
    failed_.clear();
    for (const auto& a : remote_.getAssets()) {
        if (isSafeRelativePath(a.path)) {
            std::string installed = storagePath_ + a.path;
            if (fu->isFileExist(installed)) {
                auto bytes = fu->getDataFromFile(installed);
                // A compressed asset is fetched again each time: its digest covers the packed
                // download and says nothing about the unpacked file on disk.
                if (Sha256::hex(bytes.data(), bytes.size()) == a.sha256 && !a.compressed) continue;
            }
        }
        // Assets with a refused path are passed on too, so that startDownloads reports them as
        // failed instead of leaving them out silently.
        wanted.push_back(a);
    }
    startDownloads(std::move(wanted));
}

// Expects state_ to be UPDATING already, since finishIfDone does nothing in any other state.
void AssetsManager::startDownloads(std::vector<ManifestAsset> assets) {
    // Includes assets refused below: of 3 assets with one refused, at most 2 can finish, and the
    // update ends as failed.
    total_ = static_cast<int>(assets.size());
    done_ = 0;
    queue_.clear();
    for (auto& a : assets) {
        if (!isSafeRelativePath(a.path)) {
            log("AssetsManager: refused path => %s", a.path.c_str());
            assetFailed(a, EventAssetsManager::EventCode::ERROR_UPDATING, "refused path (absolute or \"..\"): " + a.path);
            continue;
        }
        queue_.push_back(std::move(a));
    }
    std::reverse(queue_.begin(), queue_.end());  // popped from the back, in manifest order
    pump();
    // Needed when pump() sent nothing, because no response will then arrive to end the update.
    finishIfDone();
}

std::string AssetsManager::assetUrl(const ManifestAsset& asset) const {
    return remote_.getPackageUrl() + percentEncodePath(asset.path);
}

// Fills the free request slots. It runs once at the start and again after each result, so the
// queue drains without a timer.
void AssetsManager::pump() {
    while (inFlight_ < maxConcurrent_ && !queue_.empty()) {
        ManifestAsset asset = queue_.back();
        queue_.pop_back();
        ++inFlight_;
        auto* req = new HttpRequest();
        req->setUrl(assetUrl(asset));
        req->setRequestType(HttpRequest::Type::GET);
        req->setTag(asset.id);
        RefPtr<AssetsManager> self(this);
        // The asset is captured by value, because the local copy is gone by the time the response
        // arrives.
        req->setResponseCallback([self, asset](HttpClient*, HttpResponse* resp) {
            const auto* data = resp->getResponseData();
            self->onAsset(asset, resp->isSucceed(), std::string(data->begin(), data->end()),
                          resp->isSucceed() ? "" : resp->getErrorBuffer());
        });
        HttpClient::getInstance()->send(req);
        req->release();
    }
}

// The whole asset is stored under its id so that downloadFailedAssets can request it again, and it
// is stored before the event so that the event's failure count includes it.
void AssetsManager::assetFailed(const ManifestAsset& asset, EventAssetsManager::EventCode code, const std::string& message) {
    failed_[asset.id] = asset;
    emit(code, asset.id, message);
}

// Takes one result through download, digest, unpacking and writing; the first step that fails
// records the asset as failed, and the remaining assets carry on.
void AssetsManager::onAsset(const ManifestAsset& asset, bool ok, const std::string& body, const std::string& error) {
    using Code = EventAssetsManager::EventCode;
    --inFlight_;
    if (!ok) {
        assetFailed(asset, Code::ERROR_UPDATING, "download failed: " + error);
    } else if (Sha256::hex(body.data(), body.size()) != asset.sha256) {
        assetFailed(asset, Code::ERROR_UPDATING, "digest mismatch: " + asset.path);
    } else {
        std::vector<unsigned char> bytes;
        bool unpacked = true;
        if (asset.compressed) unpacked = inflateAll(body, &bytes);
        else bytes.assign(body.begin(), body.end());
        FileUtils* fu = FileUtils::getInstance();
        std::string target = storagePath_ + asset.path;
        // storagePath_ ends in a slash, so one is always found. The folder is created first
        // because an asset path may lie in subfolders that do not exist yet.
        std::string folder = target.substr(0, target.find_last_of('/') + 1);
        if (!unpacked) {
            assetFailed(asset, Code::ERROR_DECOMPRESS, "cannot decompress: " + asset.path);
        } else if (!fu->createDirectory(folder) || !fu->writeDataToFile(bytes, target)) {
            assetFailed(asset, Code::ERROR_UPDATING, "cannot write: " + target);
        } else {
            failed_.erase(asset.id);
            // Raised before the two events, so that their percentage already includes this asset.
            ++done_;
            emit(Code::ASSET_UPDATED, asset.id);
            emit(Code::UPDATE_PROGRESSION, asset.id);
        }
    }
    pump();
    finishIfDone();
}

// Called after each result and after each start. Leaving UPDATING before the final event means an
// update ends only once, even if a listener calls back into the manager.
void AssetsManager::finishIfDone() {
    using Code = EventAssetsManager::EventCode;
    if (state_ != State::UPDATING || inFlight_ > 0 || !queue_.empty()) return;
    if (!failed_.empty()) {
        // Set before the event, so a listener may call downloadFailedAssets straight from its
        // UPDATE_FAILED callback. The new manifest is not stored on this path, and files already
        // written stay in place.
        state_ = State::FAIL_TO_UPDATE;
        emit(Code::UPDATE_FAILED, "", std::to_string(failed_.size()) + " asset(s) failed");
        return;
    }
    // Everything is in place: the remote manifest becomes the local one.
    std::string stored = storagePath_ + (manifestName_.empty() ? "resource.manifest" : manifestName_);
    if (!FileUtils::getInstance()->writeStringToFile(remote_.getText(), stored))
        log("AssetsManager: cannot store the manifest => %s", stored.c_str());
    local_ = remote_;
    state_ = State::UP_TO_DATE;
    emit(Code::UPDATE_FINISHED, "", "version " + remote_.getVersion());
}

// Retries only the assets that failed. After 10 assets with 2 failures the new total is 2 and
// progress starts again from 0.
void AssetsManager::downloadFailedAssets() {
    if (state_ != State::FAIL_TO_UPDATE) {
        log("AssetsManager: no failed update to retry (state %s)", stateName(state_));
        return;
    }
    std::vector<ManifestAsset> again;
    // Copied out before the clear, so that failed_ afterwards holds only failures of the new
    // round.
    for (const auto& kv : failed_) again.push_back(kv.second);
    failed_.clear();
    state_ = State::UPDATING;
    startDownloads(std::move(again));
}

}  // namespace engine
