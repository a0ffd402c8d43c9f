#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

// Values that belong to a deployment rather than to the game: where the servers live and the keys
// the game shares with them. They come from the settings file "app_settings.plist" (a dictionary of
// strings, found through the file lookup) so the code holds none of them. The file is read at
// start-up (`load`), or at the first read of a value once the lookup finds it; tests and the host
// runner override single values with `set`, and an override wins over the file.
class AppSettings {
public:
    static constexpr const char* kFileName = "app_settings.plist";

    // Keys of the settings file.
    static constexpr const char* kGameServerUrl = "game_server_url";  // scheme and host, no trailing "/"
    static constexpr const char* kAppNetworkUrl = "app_network_url";  // scheme and host, no trailing "/"
    static constexpr const char* kWebUrl = "web_url";                 // base of the web pages
    static constexpr const char* kSupportUrl = "support_url";         // base of the support and credit pages
    static constexpr const char* kContactMail = "contact_mail";       // where the player's mail goes
    static constexpr const char* kAppNetworkKey = "app_network_key";  // 8 digits and 3 lower-case letters
    static constexpr const char* kUploadSalt = "upload_salt";         // salt of the upload signatures
    static constexpr const char* kNativeAdAppId = "native_ad_app_id"; // the ad network's app id
    static constexpr const char* kTextureKey = "texture_key";         // 32 hex digits, four 32-bit parts
    // Web hosts of the two sibling apps, whose store pages the cross-promotion buttons open.
    static constexpr const char* kSibling1WebUrl = "sibling1_web_url";  // scheme and host
    static constexpr const char* kSibling2WebUrl = "sibling2_web_url";  // scheme and host

    // Reads the settings file through the file lookup, replacing the values read from it before.
    // False, with a log line, when the file is missing or holds no dictionary; the values then stay
    // as they were, and a later read tries again.
    static bool load(const std::string& filename = kFileName);
    // Forgets every value and override; the next read loads the file again.
    static void reset();

    // One value by key; "" when neither the file nor an override has it.
    static std::string get(const std::string& key);
    static void set(const std::string& key, const std::string& value);

    static std::string gameServerUrl() { return baseUrl(kGameServerUrl); }
    static std::string appNetworkUrl() { return baseUrl(kAppNetworkUrl); }
    static std::string webUrl() { return baseUrl(kWebUrl); }
    static std::string supportUrl() { return baseUrl(kSupportUrl); }
    static std::string contactMail() { return get(kContactMail); }
    static std::string appNetworkKey() { return get(kAppNetworkKey); }
    static std::string uploadSalt() { return get(kUploadSalt); }
    static std::string nativeAdAppId() { return get(kNativeAdAppId); }
    static std::string sibling1WebUrl() { return baseUrl(kSibling1WebUrl); }
    static std::string sibling2WebUrl() { return baseUrl(kSibling2WebUrl); }
    // The packed-texture key as its four parts, first part from the first eight hex digits. All
    // zero, with a log line, when the setting is not 32 hex digits.
    static std::array<uint32_t, 4> textureKey();

private:
    // A base address without the trailing "/" that would double the one paths begin with.
    static std::string baseUrl(const char* key);
    static void ensureLoaded();

    static std::map<std::string, std::string> values_;     // from the file
    static std::map<std::string, std::string> overrides_;  // from set
    static bool loaded_;
    static bool failureLogged_;
};
