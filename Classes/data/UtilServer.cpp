// Util's exchanges with the game server and the app network: the server-time check, yesterday's
// club results, the daily messenger ad with its picture, and the app-network client (promoted
// apps, pre-registration, ad order), with the tables they fill.
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "data/AppPlatform.h"
#include "data/LimeAdData.h"
#include "data/ServerRequest.h"
#include "data/SqliteStatement.h"
#include "data/Util.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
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

// Flushes right after the write, so the stored day does not wait for a later flush. The ad check
// relies on it to ask at most once a day.
void setEngineInt(const char* key, int value) {
    auto* store = engine::UserDefault::getInstance();
    store->setIntegerForKey(key, value);
    store->flush();
}

// Logs only the request's tag and returns nothing, so handlers that return void can end with it in
// a single return statement.
void shapeError(const ServerReply& reply) {
    engine::log("reply shape error!! => %s", reply.tag.c_str());
}

}  // namespace

// Server-time check.

void Util::checkServerTime() {
    ServerRequest::get(Service::Game, "/api/gettime.php")
        .tag("check time")
        .send([](const ServerReply& reply) {
            // A failed connection counts as a time error, so the flag is raised until a later
            // check gets a good reply within the tolerance.
            if (reply.failed()) {
                engine::log("time check error : connection failed");
                Util::setTimeError(true);
                return;
            }
            // A reply marked as no data says nothing about the clock, so the error flag keeps the
            // value it had.
            if (reply.isNoData()) return;
            int minutes = 0;
            if (!ServerClock::minutesApart(reply.text, minutes)) {
                engine::log("time check error : bad reply");
                Util::setTimeError(true);
                return;
            }
            // The comparison is strict: a difference of exactly kToleranceMinutes still passes and
            // clears the flag.
            if (minutes > ServerClock::kToleranceMinutes) {
                engine::log("Time ERROR!! past min %d", minutes);
                Util::setTimeError(true);
            } else {
                Util::setTimeError(false);
            }
        });
}

// Yesterday's club results.

void Util::checkKyabaData() {
    // The stored results' day is compared with yesterday as a number. Results for yesterday or
    // later are current, and then nothing is removed or requested.
    int stored = getDateKyabaYesterdayNo1();
    int yesterday = getDateInteger(-1);
    if (stored >= yesterday) return;
    // The old results go before either request is sent, so a request that fails does not leave an
    // earlier day's results standing as yesterday's. The two requests that follow are independent,
    // and each reply is stored by its own row handler.
    removeKyabaYesterdayNo1();
    removeKyabaYesterdatMitsugiInfo();
    getKyabaYesterdayNo1FromServer();
    getKyabaYesterdayMitsugiInfoFromSerer();
}

namespace {

// Both club-result replies: an object with the day "date" and an array of rows under arrayName.
// storeRow reads and stores one element; false for a wrong shape, and the reply stops there.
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
    // The day comes from the reply, not from the device clock, and is converted once for all rows.
    int date = ServerJson::decimal(dateText);
    // Rows are stored one by one as they are read, with no surrounding transaction here. If the
    // third row has a wrong shape, the first two are already stored and the rest are not looked
    // at.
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
                // All three values are read as strings and converted afterwards, so a missing one
                // is caught before anything of this row is stored.
                if (!ServerJson::readString(row, "level", level) ||
                    !ServerJson::readString(row, "girl_no", girlNo) ||
                    !ServerJson::readString(row, "money", moneyText)) {
                    return false;
                }
                // Only a total that no int can hold is refused, and only its row.
                if (!ServerJson::readDecimal(moneyText, "kyaba money", money)) return true;
                Util::setKyabaYesterdayNo1(ServerJson::decimal(level), ServerJson::decimal(girlNo),
                                           money, date, 1);
                return true;
            });
        });
}

void Util::getKyabaYesterdayMitsugiInfoFromSerer() {
    engine::log("check kyaga Mitsugi Data from server");
    // Unlike the request for the first places, this one carries the user's number.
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

// Messenger ad.

namespace {

// One ad as read from the reply. A string stays empty when the reply leaves that value out, and
// for message and check_scheme also when it is null; onLimeAd takes an empty checkScheme as
// nothing to check and an empty imageFile as no picture to fetch.
struct LimeAd {
    int adno = 0;
    std::string message, url, imageFile, checkScheme;
};

// The two statements of a count's replacement, inside the caller's transaction.
bool writeLimeAdCount(SqliteConnection& db, int adno, int count) {
    {
        // Deleting first keeps a single row per adno, whether or not the ad had a count before.
        // The braces end this statement before the insert is prepared.
        SqliteStatement remove(db, "DELETE FROM lime_ad_count WHERE adno=?");
        remove.bindInt(1, adno);
        if (!remove.stepWrite()) return false;
    }
    SqliteStatement insert(db, "INSERT INTO lime_ad_count (adno,count) VALUES(?,?)");
    insert.bindInt(1, adno);
    insert.bindInt(2, count);
    return insert.stepWrite();
}

// The day's ad in place of the stored one, with its raised count, as one transaction: a failed
// step leaves the stored ad and its count as they were.
bool replaceLimeAd(const LimeAd& ad, int count) {
    SqliteConnection db(SqliteConnection::Target::UserDb);
    if (!db.ok() || !db.begin()) return false;
    // Carries the result through the steps: after the first failure the remaining ones are skipped
    // and control falls to the rollback. The statements sit in inner scopes, so they are gone
    // before the commit or rollback runs.
    bool done;
    {
        SqliteStatement remove(db, "DELETE FROM lime_ad");
        done = remove.stepWrite();
    }
    done = done && writeLimeAdCount(db, ad.adno, count);
    if (done) {
        // The row is written with the fixed number 1, since the table was just emptied and holds
        // one ad at a time.
        SqliteStatement insert(
            db, "INSERT INTO lime_ad (no,message,url,image_file,check_scheme) VALUES(1,?,?,?,?)");
        insert.bindText(1, ad.message);
        insert.bindText(2, ad.url);
        insert.bindText(3, ad.imageFile);
        insert.bindText(4, ad.checkScheme);
        done = insert.stepWrite();
    }
    if (done) return db.commit();
    db.rollback();
    return false;
}

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// Runs after the ad's row is already committed, so a failed download has to take the row out
// again. The raised count stays, because delLimeAd does not touch the count table.
void onLimeAdImage(const ServerReply& reply) {
    if (reply.failed()) {
        // An ad whose picture could not be fetched is not shown.
        engine::log("lime ad image download failed => %ld", reply.status);
        Util::delLimeAd();
        return;
    }
    std::string path = AppPlatform::getCacheDirectoryPath() + kLimeAdImageFile;
    auto* files = engine::FileUtils::getInstance();
    // Every ad's picture uses the same file name, so the previous picture may still be cached
    // under this path. It is purged before the new bytes are written, otherwise the old picture
    // could be shown for the new ad.
    if (files->isFileExist(path)) {
        Util::purgeCachedPicture(path);
    }
    // The reply text is used here as a plain byte container, copied by its length, so zero bytes
    // inside the picture do not cut it short.
    std::vector<unsigned char> bytes(reply.text.begin(), reply.text.end());
    if (!files->writeDataToFile(bytes, path)) {
        // No stale picture may stay beside the new ad.
        engine::log("lime ad image write failed => %s", path.c_str());
        files->removeFile(path);
    }
}

// An address that is not http or https is treated like a failed download: the ad just stored is
// removed rather than kept without its picture.
void downloadLimeAdImage(const std::string& url) {
    if (!isWebAddress(url)) {
        engine::log("lime ad image refused => %s", url.c_str());
        Util::delLimeAd();
        return;
    }
    ServerRequest::getAddress(url).send(onLimeAdImage);
}

// Reads the ad reply in full; false (the reply is not used) for a wrong shape or a refused count.
// A null url drops the day's ad: the reply is good but carries no ad to store.
bool readLimeAd(const ServerReply& reply, const rapidjson::Document& doc, LimeAd& ad, int& limit,
                bool& usable) {
    // Logs the wrong shape and yields false, so each check below can leave the function in one
    // statement.
    auto wrongShape = [&reply] {
        shapeError(reply);
        return false;
    };
    std::string noText;
    // Set before any check, so usable turns false only for a null url. The caller must look at the
    // return value first and at usable second.
    usable = true;
    if (!ServerJson::readString(doc, "no", noText)) return wrongShape();
    ad.adno = ServerJson::decimal(noText);
    // The pointer is used without a test because onLimeAd has already made sure that "message" is
    // present; a call without that check would dereference null here. A null message is accepted
    // and leaves the text empty.
    const rapidjson::Value* value = ServerJson::member(doc, "message");
    if (!value->IsNull() && !ServerJson::readString(doc, "message", ad.message))
        return wrongShape();
    // A url that is absent and one that is null differ: without the member the ad is kept with an
    // empty url, while null drops the ad.
    if ((value = ServerJson::member(doc, "url"))) {
        if (value->IsNull()) {
            engine::log("lime ad without url");
            usable = false;
            return true;
        }
        if (!ServerJson::readString(doc, "url", ad.url)) return wrongShape();
    }
    if (ServerJson::member(doc, "image_file") && !ServerJson::readString(doc, "image_file", ad.imageFile))
        return wrongShape();
    value = ServerJson::member(doc, "check_scheme");
    if (value && !value->IsNull() && !ServerJson::readString(doc, "check_scheme", ad.checkScheme))
        return wrongShape();
    // Three cases set the limit: no "count" member gives 0, a null gives 3, and a text such as "5"
    // gives 5. A number that readDecimal refuses makes the whole reply unused.
    limit = 0;
    if ((value = ServerJson::member(doc, "count"))) {
        std::string countText;
        if (value->IsNull()) {
            limit = 3;
        } else if (!ServerJson::readString(doc, "count", countText)) {
            return wrongShape();
        } else if (!ServerJson::readDecimal(countText, "lime ad count", limit)) {
            return false;
        }
    }
    return true;
}

// Works from the cheapest test to the last write. Until the answer is understood the stored ad is
// untouched; after that each path either deletes it or replaces it in one transaction.
void onLimeAd(const ServerReply& reply) {
    reply.logCompleted(false);
    // Without a response, or with one that did not succeed, the function returns before the day is
    // stored, so the next call of getLimeAdFromServer asks again on the same day.
    if (!reply.hasResponse) return;
    if (!reply.succeeded) {
        engine::log("lime ad request failed => %ld", reply.status);
        return;
    }
    // Any answer of the server counts as today's download.
    setEngineInt(kLastLimeAdCheckDay, Util::getDateInteger(0));
    // The day is already marked at this point, so a maintenance answer uses up today's request and
    // the stored ad stays until a later day's reply.
    if (reply.isMaintenance()) {
        engine::log("server maintenance => %s", reply.text.c_str());
        return;
    }
    reply.logMessage();
    // Yesterday's ad goes only for an answer that is understood: "no ad today" or a readable ad.
    // A reply that cannot be used leaves it in place.
    if (reply.isNoData()) {
        Util::delLimeAd();
        return;
    }

    rapidjson::Document doc;
    if (!reply.parse(doc)) return;
    if (!doc.IsObject()) {
        engine::log("document error!!");
        return;
    }
    // Only presence is tested here, and null values pass. "date" and "title" are required but not
    // read further; readLimeAd depends on "message" having been found.
    for (const char* name : {"no", "date", "title", "message"}) {
        if (!ServerJson::member(doc, name)) {
            engine::log("parse error!! no %s", name);
            return;
        }
    }
    LimeAd ad;
    int limit = 0;
    bool usable = true;
    if (!readLimeAd(reply, doc, ad, limit, usable)) return;
    if (!usable) {
        Util::delLimeAd();
        return;
    }
    // An ad for an app the user already has is pointless, so it is dropped together with the
    // stored one. An empty scheme skips the test.
    if (!ad.checkScheme.empty() && AppPlatform::isInstalledApp(ad.checkScheme)) {
        engine::log("lime ad app installed => %s", ad.checkScheme.c_str());
        Util::delLimeAd();
        return;
    }
    // The stored count says how often this adno has been taken as the day's ad. With a limit of 3,
    // counts 0 to 3 pass and 4 is refused; with a limit of 0 only an ad with count 0 passes. The
    // INT_MAX test keeps shown + 1 below from overflowing.
    int shown = Util::getLimeAdCount(ad.adno);
    engine::log("check lime ad adno:%d limit => %d  current => %d", ad.adno, limit, shown);
    if (limit < shown || shown == INT_MAX) {
        engine::log("check lime ad over limit");
        Util::delLimeAd();
        return;
    }
    engine::log("check lime ad under limit");
    // If the transaction fails, the earlier ad is still stored, so its picture must not be
    // overwritten and no download starts. The row is committed before the download because the
    // image handler deletes it on failure.
    if (!replaceLimeAd(ad, shown + 1)) return;
    if (!ad.imageFile.empty()) downloadLimeAdImage(ad.imageFile);
}

}  // namespace

void Util::getLimeAdFromServer() {
    int today = getDateInteger(0);
    int last = engine::UserDefault::getInstance()->getIntegerForKey(kLastLimeAdCheckDay, 0);
    // Also true when the stored day lies ahead of today, for example after the device date was set
    // back; then no request goes out until the date catches up.
    if (last >= today) {
        engine::log("no check lime ad");
        return;
    }
    // Zero is the default for a key that was never stored. Storing today without a request makes
    // the first real check happen on a later day.
    if (last == 0) {
        // A fresh install waits for the next day.
        setEngineInt(kLastLimeAdCheckDay, today);
        return;
    }
    engine::log("check lime ad");
    // The stored ad stays until the reply shows what replaces it.
    ServerRequest::post(Service::Game, "/api/getLimeAd.php")
        .field("t", 2)
        .tag("get lime ad")
        .cookies()
        .send(onLimeAd);
}

// Returns null when no ad is stored. Should the table hold several rows, the last one read wins
// and the earlier objects are released; the returned object is not released here.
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

// Removes the ad only. Its row in lime_ad_count stays, so an ad that the server sends again is
// still held to its limit.
void Util::delLimeAd() {
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement remove(db, "DELETE FROM lime_ad");
    remove.stepWrite();
}

// The delete and the insert share a transaction, so if the insert fails the rollback brings the
// earlier count back.
void Util::setLimeAdCount(int adno, int count) {
    SqliteConnection db(SqliteConnection::Target::UserDb);
    if (!db.ok() || !db.begin()) return;
    if (writeLimeAdCount(db, adno, count)) {
        db.commit();
    } else {
        db.rollback();
    }
}

// An adno without a row gives 0, which onLimeAd reads as an ad that was not taken before.
int Util::getLimeAdCount(int adno) {
    int count = 0;
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement select(db, "SELECT count FROM lime_ad_count WHERE adno=?");
    select.bindInt(1, adno);
    while (select.stepRow()) count = select.columnInt(0);
    return count;
}

// App network.

double Util::pastTimeCheck(std::string localTime) {
    // Returns the seconds from localTime to now: positive when the time has passed, negative when
    // it is still ahead. An empty or unreadable text gives 0, so a caller testing for less than
    // zero treats it as not ahead.
    if (localTime.empty()) return 0;
    std::tm when{};
    if (std::sscanf(localTime.c_str(), "%04d-%02d-%02d %02d:%02d:%02d", &when.tm_year, &when.tm_mon,
                    &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec) != 6) {
        return 0;
    }
    // The tm structure counts years from 1900 and months from 0, so "2024-03-05 10:00:00" becomes
    // year 124 and month 2. The value -1 lets mktime work out daylight saving itself; it reads the
    // fields as device local time.
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    when.tm_isdst = -1;
    time_t seconds = std::mktime(&when);
    return static_cast<double>(engine::Clock::unixTime()) - static_cast<double>(seconds);
}

namespace {

// The rows are built by position from four plain ints, so changing the field order would silently
// mix up the values in onAdPriority and setAdPriority.
struct AdPriority {
    int priority, adno, typeno, os;
};

// Runs the insert of one ad-order row with its own log lines; false on a failed step.
bool insertAdPriority(SqliteConnection& db, const AdPriority& row) {
    engine::log("mediation: setAdPriority typeno=>%d, os=>%d", row.typeno, row.os);
    SqliteStatement insert(db, "INSERT INTO adinfo (priority,adno,typeno,os) VALUES(?,?,?,?)");
    insert.bindInt(1, row.priority);
    insert.bindInt(2, row.adno);
    insert.bindInt(3, row.typeno);
    insert.bindInt(4, row.os);
    // Checked apart from the step so that a statement that is not ok ends here, without the error
    // line below, which reports the step's result code.
    if (!insert.ok()) return false;
    int rc = 0;
    // Opens no transaction of its own: replaceAdPriority calls it inside one, while setAdPriority
    // lets the row stand alone.
    if (insert.stepQuiet(rc)) {
        engine::log("mediation: setAdPriority %d-%d-%d-%d", row.priority, row.adno, row.typeno,
                    row.os);
        return true;
    }
    engine::log("mediation: sql error => %d", rc);
    return false;
}

// Clears the stored order and writes the new one in one transaction: a failed step leaves the
// order that was stored.
void replaceAdPriority(const std::vector<AdPriority>& order) {
    engine::log("mediation: clearAdPriority");
    SqliteConnection db(SqliteConnection::Target::UserDb);
    if (!db.ok() || !db.begin()) return;
    bool done;
    {
        SqliteStatement remove(db, "DELETE FROM adinfo");
        done = remove.stepWrite();
    }
    // The test of done ends the loop at the first failed insert, so no further rows are tried
    // before the rollback.
    for (size_t i = 0; done && i < order.size(); ++i) done = insertAdPriority(db, order[i]);
    if (done) {
        db.commit();
    } else {
        db.rollback();
    }
}

// One entry of the promoted list. The packagename identifies the app in the stored list and in the
// install check; the appId names it for the growth tag and the reward.
struct PromotedApp {
    std::string appId, urlscheme, packagename, storeId;
};

// Compares the promoted apps with the stored list of those already found installed. Only a newly
// found one sends a growth tag and can earn the reward, which is what keeps both from repeating on
// each check.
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
    // Both stay empty when there is no reward file or it lacks the keys. Then no app can match,
    // since apps with an empty appId are skipped before the comparison.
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
        // The type is tested before the value is read as a vector, so a list file with other
        // content counts as an empty list.
        if (list.count("listArray") && list["listArray"].getType() == engine::Value::Type::VECTOR) {
            for (const auto& entry : list["listArray"].asValueVector()) seen.push_back(entry.asString());
        }
        engine::log("applist.svd OK");
    } else {
        engine::log("applist.svd NG\n");
    }
    for (const auto& entry : seen) engine::log("install list => %s", entry.c_str());
    engine::log("data array size => %d", static_cast<int>(apps.size()));

    // The new list is built from this reply alone: a recorded app that the reply no longer names
    // drops out, and would count as newly found if it were promoted again later.
    engine::ValueVector installed;
    bool rewardDue = false;
    for (const auto& app : apps) {
        engine::log("%s,%s,%s,%s", app.appId.c_str(), app.urlscheme.c_str(), app.packagename.c_str(),
                    app.storeId.c_str());
        if (app.packagename.empty()) continue;
        bool known = false;
        for (const auto& entry : seen) known = known || entry == app.packagename;
        // A recorded app is carried over without another install check, tag or reward test.
        if (known) {
            installed.push_back(engine::Value(app.packagename));
            continue;
        }
        bool isInstalled = AppPlatform::isInstalledApp(app.packagename);
        engine::log(isInstalled ? "%s is installed." : "%s is not installed.", app.urlscheme.c_str());
        // An installed app without an appId is not recorded either, so it is looked at again on
        // the next check.
        if (!isInstalled || app.appId.empty()) continue;
        AppPlatform::sendGrowthTag("yrtappTag" + app.appId, "1");
        installed.push_back(engine::Value(app.packagename));
        // A negative result means the limit is still ahead. A limit one hour from now gives about
        // -3600 and the reward is due; one that has passed, is empty or cannot be read does not
        // qualify.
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
    // Reported once after the loop, however many elements matched, and also when writing the list
    // failed.
    if (rewardDue) {
        Util::setAppNetworkRewardDue();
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
    // Every answer is read before the code is cleared, so a wrong element changes nothing.
    std::vector<int> answers;
    for (const auto& element : doc.GetArray()) {
        std::string resText;
        int res = 0;
        if (!ServerJson::readString(element, "res", resText)) return shapeError(reply);
        // A positive count of gold wings, or one of the answers 0, -1 and -2.
        if (!ServerJson::readCount(resText, "yoyaku res", res, true)) return;
        // The answers -2, -1 and 0 and any positive count pass; a -3 in any element discards the
        // whole reply, and the stored uid stays for another request.
        if (res < -2) {
            engine::log("bad number => yoyaku res: >>%s<<", resText.c_str());
            return;
        }
        answers.push_back(res);
    }
    // An empty array is no answer yet: the uid is kept, so the next checkYoyakuInfo asks again.
    if (answers.empty()) return;
    // With several elements the last one's answer stays.
    Util::setYoyakuReward(answers.back());
    // With the uid empty, checkYoyakuInfo returns before sending, so an answered registration is
    // not asked about again. It is cleared only after the reward is stored.
    Util::setYoyakuUid("");
}

void onAdPriority(const ServerReply& reply) {
    reply.logCompleted(true);
    if (reply.failed() || reply.isNoData()) return;
    rapidjson::Document doc;
    if (!reply.parse(doc)) return;
    if (!doc.IsArray()) return shapeError(reply);
    engine::log("mediation: getAdPriorityInfo data array size => %d",
                static_cast<int>(doc.GetArray().Size()));
    // An empty array leaves the stored order in place instead of clearing it.
    if (doc.GetArray().Empty()) return;
    // The whole order is read first; only a reply that is good throughout replaces the table.
    std::vector<AdPriority> order;
    for (const auto& element : doc.GetArray()) {
        std::string priority, adno, typeno, os;
        if (!ServerJson::readString(element, "priority", priority) ||
            !ServerJson::readString(element, "adno", adno) ||
            !ServerJson::readString(element, "typeno", typeno) ||
            !ServerJson::readString(element, "os", os)) {
            return shapeError(reply);
        }
        order.push_back({ServerJson::decimal(priority), ServerJson::decimal(adno),
                         ServerJson::decimal(typeno), ServerJson::decimal(os)});
    }
    for (const auto& row : order) {
        engine::log("mediation: getAdPriorityInfo %d,%d,%d,%d", row.priority, row.adno, row.typeno,
                    row.os);
    }
    replaceAdPriority(order);
}

}  // namespace

void Util::checkInstalledApp() {
    ServerRequest::post(Service::AppNetwork, "/getlist.php").tag("getlist").send(onInstalledAppList);
}

void Util::checkYoyakuInfo() {
    std::string uid = Util::getYoyakuUid();
    // An empty uid means there is no registration waiting for an answer, so no request is sent.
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

// Takes effect at once and on its own. A following series of setAdPriority calls is not one
// transaction, unlike replaceAdPriority, where the old order survives a failed insert.
void Util::clearAdPriority() {
    engine::log("mediation: clearAdPriority");
    SqliteConnection db(SqliteConnection::Target::UserDb);
    SqliteStatement remove(db, "DELETE FROM adinfo");
    remove.stepWrite();
}

// Adds a row without removing earlier ones, so a caller that wants a new order has to clear the
// old one first.
void Util::setAdPriority(int priority, int adno, int typeno, int os) {
    SqliteConnection db(SqliteConnection::Target::UserDb);
    if (!db.ok()) return;
    insertAdPriority(db, {priority, adno, typeno, os});
}

// Each inner vector is the pair priority, adno, lowest priority number first. Stored pairs 2,7 and
// 1,9 for the same typeno and os come back as 1,9 and then 2,7; without a match the result is
// empty.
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
