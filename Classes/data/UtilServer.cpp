// Util's exchanges with the game server and the app network: the server-time check, yesterday's
// club results, the daily messenger ad with its picture, and the app-network client (promoted
// apps, pre-registration, ad order), with the tables they fill.
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "data/AppPlatform.h"
#include "data/LimeAdData.h"
#include "data/ServerRequest.h"
#include "data/SqliteStatement.h"
#include "data/Util.h"
#include "engine/base/Clock.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/node/Texture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using Service = ServerRequest::Service;

namespace {

// The app's number in the app network and the platform number it knows this platform by.
constexpr int kAppNetworkAppId = 34;
constexpr int kAppNetworkOs = 2;

constexpr const char* kLastLimeAdCheckDay = "last_lime_ad_check_day";
constexpr const char* kLimeAdImageFile = "lime_ad_image_file.png";
constexpr const char* kAppListFile = "applist.svd";
constexpr const char* kRewardInfoFile = "rewardInfo.svd";

void setEngineInt(const char* key, int value) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
}

void shapeError(const ServerReply& reply) {
    engine::log("reply shape error!! => %s", reply.tag.c_str());
}

}  // namespace

// --- Server-time check -------------------------------------------------------------------------

void Util::checkServerTime() {
    ServerRequest::get(Service::Game, "/api/gettime.php")
        .tag("check time")
        .send([](const ServerReply& reply) {
            if (reply.failed()) {
                engine::log("time check error : connection failed");
                Util::setTimeError(true);
                return;
            }
            if (reply.isNoData()) return;
            int minutes = 0;
            if (!ServerClock::minutesApart(reply.text, minutes)) {
                engine::log("time check error : bad reply");
                Util::setTimeError(true);
                return;
            }
            if (minutes > ServerClock::kToleranceMinutes) {
                engine::log("Time ERROR!! past min %d", minutes);
                Util::setTimeError(true);
            } else {
                Util::setTimeError(false);
            }
        });
}

// --- Yesterday's club results --------------------------------------------------------------------

void Util::checkKyabaData() {
    int stored = getDateKyabaYesterdayNo1();
    int yesterday = getDateInteger(-1);
    if (stored >= yesterday) return;
    removeKyabaYesterdayNo1();
    removeKyabaYesterdatMitsugiInfo();
    getKyabaYesterdayNo1FromServer();
    getKyabaYesterdayMitsugiInfoFromSerer();
}

namespace {

// Both club-result replies: an object with the day "date" and an array of rows under arrayName.
// storeRow reads one element (false: wrong shape or a refused number, and the reply stops there).
template <class StoreRow>
void handleKyabaReply(const ServerReply& reply, const char* arrayName, StoreRow storeRow) {
    reply.logCompleted(false);
    if (reply.failed()) {
        engine::log("kyaba request failed => %ld", reply.status);
        return;
    }
    if (reply.isMaintenance()) {
        engine::log("server maintenance => %s", reply.text.c_str());
        return;
    }
    reply.logMessage();
    rapidjson::Document doc;
    if (!reply.parse(doc)) return;
    std::string dateText;
    const rapidjson::Value* rows = ServerJson::member(doc, arrayName);
    if (!doc.IsObject() || !ServerJson::readString(doc, "date", dateText) || !rows ||
        !rows->IsArray()) {
        shapeError(reply);
        return;
    }
    int date = ServerJson::decimal(dateText);
    for (const auto& row : rows->GetArray()) {
        if (!storeRow(row, date)) {
            shapeError(reply);
            return;
        }
    }
}

}  // namespace

void Util::getKyabaYesterdayNo1FromServer() {
    engine::log("check kyagaNo1 Data from server");
    ServerRequest::post(Service::Game, "/api/kyaba_getYesterdayNo1.php")
        .tag("get yesterday no1")
        .cookies()
        .send([](const ServerReply& reply) {
            handleKyabaReply(reply, "no1_data", [](const rapidjson::Value& row, int date) {
                std::string level, girlNo, moneyText;
                int money = 0;
                if (!ServerJson::readString(row, "level", level) ||
                    !ServerJson::readString(row, "girl_no", girlNo) ||
                    !ServerJson::readString(row, "money", moneyText) ||
                    !ServerJson::readCount(moneyText, "kyaba money", money)) {
                    return false;
                }
                Util::setKyabaYesterdayNo1(ServerJson::decimal(level), ServerJson::decimal(girlNo),
                                           money, date, 1);
                return true;
            });
        });
}

void Util::getKyabaYesterdayMitsugiInfoFromSerer() {
    engine::log("check kyaga Mitsugi Data from server");
    ServerRequest::post(Service::Game, "/api/kyaba_getYesterdayInfo.php")
        .field("uno", getUserNo())
        .tag("get yesterday no1")
        .cookies()
        .send([](const ServerReply& reply) {
            handleKyabaReply(reply, "yesterday_info", [](const rapidjson::Value& row, int date) {
                std::string level, girlNo;
                if (!ServerJson::readString(row, "level", level) ||
                    !ServerJson::readString(row, "girl_no", girlNo)) {
                    return false;
                }
                Util::setKyabaYesterdayMitsugiInfo(date, ServerJson::decimal(level),
                                                   ServerJson::decimal(girlNo));
                return true;
            });
        });
}

// --- Messenger ad --------------------------------------------------------------------------------

namespace {

void insertLimeAd(const std::string& message, const std::string& url, const std::string& imageFile,
                  const std::string& checkScheme) {
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement insert(
        db, "INSERT INTO lime_ad (no,message,url,image_file,check_scheme) VALUES(1,?,?,?,?)");
    insert.bindText(1, message);
    insert.bindText(2, url);
    insert.bindText(3, imageFile);
    insert.bindText(4, checkScheme);
    insert.stepWrite();
}

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void onLimeAdImage(const ServerReply& reply) {
    if (reply.failed()) {
        // An ad whose picture could not be fetched is not shown.
        engine::log("lime ad image download failed => %ld", reply.status);
        Util::delLimeAd();
        return;
    }
    std::string path = AppPlatform::getCacheDirectoryPath() + kLimeAdImageFile;
    auto* files = engine::FileUtils::getInstance();
    if (files->isFileExist(path)) {
        engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
    }
    std::vector<unsigned char> bytes(reply.text.begin(), reply.text.end());
    if (!files->writeDataToFile(bytes, path)) {
        // No stale picture may stay beside the new ad.
        engine::log("lime ad image write failed => %s", path.c_str());
        files->removeFile(path);
    }
}

void downloadLimeAdImage(const std::string& url) {
    if (!isWebAddress(url)) {
        engine::log("lime ad image refused => %s", url.c_str());
        Util::delLimeAd();
        return;
    }
    ServerRequest::getAddress(url).send(onLimeAdImage);
}

void onLimeAd(const ServerReply& reply) {
    reply.logCompleted(false);
    if (!reply.hasResponse) return;
    if (!reply.succeeded) {
        engine::log("lime ad request failed => %ld", reply.status);
        return;
    }
    // Any answer of the server counts as today's download.
    setEngineInt(kLastLimeAdCheckDay, Util::getDateInteger(0));
    if (reply.isMaintenance()) {
        engine::log("server maintenance => %s", reply.text.c_str());
        return;
    }
    reply.logMessage();
    if (reply.isNoData()) return;

    rapidjson::Document doc;
    if (!reply.parse(doc)) return;
    if (!doc.IsObject()) {
        engine::log("document error!!");
        return;
    }
    for (const char* name : {"no", "date", "title", "message"}) {
        if (!ServerJson::member(doc, name)) {
            engine::log("parse error!! no %s", name);
            return;
        }
    }

    std::string noText, message, url, imageFile, checkScheme;
    int limit = 0;
    if (!ServerJson::readString(doc, "no", noText)) return shapeError(reply);
    int adno = ServerJson::decimal(noText);
    const rapidjson::Value* value = ServerJson::member(doc, "message");
    if (!value->IsNull() && !ServerJson::readString(doc, "message", message)) return shapeError(reply);
    if ((value = ServerJson::member(doc, "url"))) {
        if (value->IsNull()) {
            engine::log("lime ad without url");
            return;
        }
        if (!ServerJson::readString(doc, "url", url)) return shapeError(reply);
    }
    if (ServerJson::member(doc, "image_file") && !ServerJson::readString(doc, "image_file", imageFile))
        return shapeError(reply);
    value = ServerJson::member(doc, "check_scheme");
    if (value && !value->IsNull() && !ServerJson::readString(doc, "check_scheme", checkScheme))
        return shapeError(reply);
    if ((value = ServerJson::member(doc, "count"))) {
        std::string countText;
        if (value->IsNull()) {
            limit = 3;
        } else if (!ServerJson::readString(doc, "count", countText)) {
            return shapeError(reply);
        } else if (!ServerJson::readCount(countText, "lime ad count", limit)) {
            return;
        }
    }

    if (!checkScheme.empty() && AppPlatform::isInstalledApp(checkScheme)) {
        engine::log("lime ad app installed => %s", checkScheme.c_str());
        return;
    }
    int shown = Util::getLimeAdCount(adno);
    engine::log("check lime ad adno:%d limit => %d  current => %d", adno, limit, shown);
    if (limit < shown || shown == INT_MAX) {
        engine::log("check lime ad over limit");
        return;
    }
    engine::log("check lime ad under limit");
    Util::setLimeAdCount(adno, shown + 1);
    insertLimeAd(message, url, imageFile, checkScheme);
    if (!imageFile.empty()) downloadLimeAdImage(imageFile);
}

}  // namespace

void Util::getLimeAdFromServer() {
    int today = getDateInteger(0);
    int last = engine::UserDefault::getInstance()->getIntegerForKey(kLastLimeAdCheckDay, 0);
    if (last >= today) {
        engine::log("no check lime ad");
        return;
    }
    if (last == 0) {
        // A fresh install waits for the next day.
        setEngineInt(kLastLimeAdCheckDay, today);
        return;
    }
    engine::log("check lime ad");
    delLimeAd();
    ServerRequest::post(Service::Game, "/api/getLimeAd.php")
        .field("t", 2)
        .tag("get lime ad")
        .cookies()
        .send(onLimeAd);
}

LimeAdData* Util::getLimeAd() {
    LimeAdData* ad = nullptr;
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement select(db, "SELECT no,message,url,image_file,check_scheme FROM lime_ad");
    while (select.stepRow()) {
        if (ad) ad->release();
        ad = new LimeAdData();
        ad->setNo(select.columnInt(0));
        ad->setMessage(select.columnText(1));
        ad->setUrl(select.columnText(2));
        ad->setImageFile(select.columnText(3));
        ad->setCheckScheme(select.columnText(4));
    }
    return ad;
}

void Util::delLimeAd() {
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement remove(db, "DELETE FROM lime_ad");
    remove.stepWrite();
}

void Util::setLimeAdCount(int adno, int count) {
    SqliteConnection db(SqliteConnection::Target::UserDb);
    if (!db.ok() || !db.begin()) return;
    bool done;
    {
        SqliteStatement remove(db, "DELETE FROM lime_ad_count WHERE adno=?");
        remove.bindInt(1, adno);
        done = remove.stepWrite();
    }
    if (done) {
        SqliteStatement insert(db, "INSERT INTO lime_ad_count (adno,count) VALUES(?,?)");
        insert.bindInt(1, adno);
        insert.bindInt(2, count);
        done = insert.stepWrite();
    }
    if (done) {
        db.commit();
    } else {
        db.rollback();
    }
}

int Util::getLimeAdCount(int adno) {
    int count = 0;
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement select(db, "SELECT count FROM lime_ad_count WHERE adno=?");
    select.bindInt(1, adno);
    while (select.stepRow()) count = select.columnInt(0);
    return count;
}

// --- App network ---------------------------------------------------------------------------------

double Util::pastTimeCheck(std::string localTime) {
    if (localTime.empty()) return 0;
    std::tm when{};
    if (std::sscanf(localTime.c_str(), "%04d-%02d-%02d %02d:%02d:%02d", &when.tm_year, &when.tm_mon,
                    &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec) != 6) {
        return 0;
    }
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    when.tm_isdst = -1;
    time_t seconds = std::mktime(&when);
    return static_cast<double>(engine::Clock::unixTime()) - static_cast<double>(seconds);
}

namespace {

struct PromotedApp {
    std::string appId, urlscheme, packagename, storeId;
};

void onInstalledAppList(const ServerReply& reply) {
    reply.logCompleted(true);
    if (reply.failed() || reply.isNoData()) return;
    rapidjson::Document doc;
    if (!reply.parse(doc)) return;
    if (!doc.IsArray()) return shapeError(reply);
    // Every element is read before anything is reported or written, so a wrong shape changes
    // nothing.
    std::vector<PromotedApp> apps;
    for (const auto& element : doc.GetArray()) {
        PromotedApp app;
        if (!ServerJson::readString(element, "appId", app.appId) ||
            !ServerJson::readString(element, "urlscheme", app.urlscheme) ||
            !ServerJson::readString(element, "packagename", app.packagename) ||
            !ServerJson::readString(element, "storeId", app.storeId)) {
            return shapeError(reply);
        }
        apps.push_back(app);
    }

    auto* files = engine::FileUtils::getInstance();
    std::string writable = AppPlatform::getCacheDirectoryPath();
    std::string rewardId, limit;
    if (files->isFileExist(writable + kRewardInfoFile)) {
        engine::ValueMap reward = files->getValueMapFromFile(writable + kRewardInfoFile);
        if (reward.count("appId")) rewardId = reward["appId"].asString();
        if (reward.count("limit")) limit = reward["limit"].asString();
    }
    std::vector<std::string> seen;
    std::string listPath = writable + kAppListFile;
    if (files->isFileExist(listPath)) {
        engine::ValueMap list = files->getValueMapFromFile(listPath);
        if (list.count("listArray") && list["listArray"].getType() == engine::Value::Type::VECTOR) {
            for (const auto& entry : list["listArray"].asValueVector()) seen.push_back(entry.asString());
        }
        engine::log("applist.svd OK");
    } else {
        engine::log("applist.svd NG\n");
    }
    for (const auto& entry : seen) engine::log("install list => %s", entry.c_str());
    engine::log("data array size => %d", static_cast<int>(apps.size()));

    engine::ValueVector installed;
    bool rewardDue = false;
    for (const auto& app : apps) {
        engine::log("%s,%s,%s,%s", app.appId.c_str(), app.urlscheme.c_str(), app.packagename.c_str(),
                    app.storeId.c_str());
        if (app.packagename.empty()) continue;
        bool known = false;
        for (const auto& entry : seen) known = known || entry == app.packagename;
        if (known) {
            installed.push_back(engine::Value(app.packagename));
            continue;
        }
        bool isInstalled = AppPlatform::isInstalledApp(app.packagename);
        engine::log(isInstalled ? "%s is installed." : "%s is not installed.", app.urlscheme.c_str());
        if (!isInstalled || app.appId.empty()) continue;
        AppPlatform::sendGrowthTag("yrtappTag" + app.appId, "1");
        installed.push_back(engine::Value(app.packagename));
        if (app.appId == rewardId && Util::pastTimeCheck(limit) < 0) {
            rewardDue = true;
            engine::log("rewardcheck on appId=%s", rewardId.c_str());
        }
    }
    engine::ValueMap list;
    list["listArray"] = engine::Value(installed);
    if (!files->writeValueMapToFile(list, listPath)) {
        engine::log("applist.svd write failed");
    }
    if (rewardDue) {
        auto* store = engine::UserDefault::getInstance();
        store->setBoolForKey("isReward", true);
        store->flush();
    }
}

void onYoyakuInfo(const ServerReply& reply) {
    reply.logCompleted(true);
    if (reply.failed() || reply.isNoData() || reply.isMaintenance()) return;
    reply.logMessage();
    rapidjson::Document doc;
    if (!reply.parse(doc)) return;
    if (!doc.IsArray()) return shapeError(reply);
    engine::log("data array size => %d", static_cast<int>(doc.GetArray().Size()));
    auto* store = engine::UserDefault::getInstance();
    for (const auto& element : doc.GetArray()) {
        std::string resText;
        int res = 0;
        if (!ServerJson::readString(element, "res", resText)) return shapeError(reply);
        // A positive count of gold wings, or one of the answers 0, -1 and -2.
        if (!ServerJson::readCount(resText, "yoyaku res", res, true)) return;
        if (res < -2) {
            engine::log("bad number => yoyaku res: >>%s<<", resText.c_str());
            return;
        }
        store->setIntegerForKey("isYoyakuReward", res);
        store->setStringForKey("isYoyakuUID", "");
        store->flush();
    }
}

void onAdPriority(const ServerReply& reply) {
    reply.logCompleted(true);
    if (reply.failed() || reply.isNoData()) return;
    rapidjson::Document doc;
    if (!reply.parse(doc)) return;
    if (!doc.IsArray()) return shapeError(reply);
    engine::log("mediation: getAdPriorityInfo data array size => %d",
                static_cast<int>(doc.GetArray().Size()));
    if (doc.GetArray().Empty()) return;
    Util::clearAdPriority();
    for (const auto& element : doc.GetArray()) {
        std::string priority, adno, typeno, os;
        if (!ServerJson::readString(element, "priority", priority) ||
            !ServerJson::readString(element, "adno", adno) ||
            !ServerJson::readString(element, "typeno", typeno) ||
            !ServerJson::readString(element, "os", os)) {
            return shapeError(reply);
        }
        int values[4] = {ServerJson::decimal(priority), ServerJson::decimal(adno),
                         ServerJson::decimal(typeno), ServerJson::decimal(os)};
        engine::log("mediation: getAdPriorityInfo %d,%d,%d,%d", values[0], values[1], values[2],
                    values[3]);
        Util::setAdPriority(values[0], values[1], values[2], values[3]);
    }
}

}  // namespace

void Util::checkInstalledApp() {
    ServerRequest::post(Service::AppNetwork, "/getlist.php").tag("getlist").send(onInstalledAppList);
}

void Util::checkYoyakuInfo() {
    std::string uid = engine::UserDefault::getInstance()->getStringForKey("isYoyakuUID", "");
    if (uid.empty()) return;
    ServerRequest::post(Service::AppNetwork, "/yoyakuinfo.php")
        .field("aid", kAppNetworkAppId)
        .field("uid", uid)
        .field("os", kAppNetworkOs)
        .tag("yoyakuinfo")
        .send(onYoyakuInfo);
}

void Util::getAdPriorityInfo() {
    ServerRequest::post(Service::AppNetwork, "/getadpriority.php")
        .field("id", kAppNetworkAppId)
        .tag("getadpriority")
        .send(onAdPriority);
}

void Util::clearAdPriority() {
    engine::log("mediation: clearAdPriority");
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement remove(db, "DELETE FROM adinfo");
    remove.stepWrite();
}

void Util::setAdPriority(int priority, int adno, int typeno, int os) {
    engine::log("mediation: setAdPriority typeno=>%d, os=>%d", typeno, os);
    // Its own failure line, so the statement is stepped here rather than through stepWrite.
    sqlite3* db = nullptr;
    if (open_user_db(&db) == SQLITE_OK) {
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT INTO adinfo (priority,adno,typeno,os) VALUES(?,?,?,?)", -1,
                               &insert, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(insert, 1, priority);
            sqlite3_bind_int(insert, 2, adno);
            sqlite3_bind_int(insert, 3, typeno);
            sqlite3_bind_int(insert, 4, os);
            int rc = sqlite3_step(insert);
            if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
                engine::log("mediation: setAdPriority %d-%d-%d-%d", priority, adno, typeno, os);
            } else {
                engine::log("mediation: sql error => %d", rc);
            }
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    sqlite3_close(db);
}

std::vector<std::vector<int>> Util::getAdPriorityArray(int typeno, int os) {
    engine::log("mediation: getAdPriorityArray typeno=>%d, os=>%d", typeno, os);
    std::vector<std::vector<int>> rows;
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement select(
        db, "SELECT priority,adno FROM adinfo WHERE typeno = ? AND os = ? ORDER by priority");
    select.bindInt(1, typeno);
    select.bindInt(2, os);
    while (select.stepRow()) rows.push_back({select.columnInt(0), select.columnInt(1)});
    engine::log("mediation: getAdPriorityArray count=>%d", static_cast<int>(rows.size()));
    return rows;
}
