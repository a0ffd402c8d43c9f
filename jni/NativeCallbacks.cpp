#include "NativeCallbacks.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/AdMovieDelegate.h"
#include "data/AppPlatform.h"
#include "data/ShareDelegate.h"
#include "data/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JniHelper.h"
#include "engine/platform/UserDefault.h"
#include "work/GoldWingPurchase.h"
#include "work/InappPurchaseDelegate.h"

namespace {

// The Java side calls on threads of its own: the work runs on the engine thread at its next
// frame, and reads the delegate slots only then, so a screen that ended in between (and emptied
// its slot) gets nothing.
void onEngineThread(std::function<void()> task) { engine::Director::post(std::move(task)); }

std::string copy(JNIEnv* env, jstring s) { return engine::JniHelper::toUtf8(env, s); }

// The value of the text's leading digits, negative after a leading "-", 0 without digits. It stops
// growing far past the 32-bit range, so a long run of digits cannot overflow.
int64_t leadingNumber(const std::string& text) {
    const int64_t cap = 1000000000000LL;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n < cap) n = n * 10 + (text[i] - '0');
    return negative ? -n : n;
}

void addPoint(const std::string& kind, const std::string& value) {
    const int64_t n = leadingNumber(value);
    if (kind != "m" && kind != "g") return;
    if (n > INT_MAX || n < INT_MIN) {
        engine::log("setPoint: %s point %lld refused, out of range", kind.c_str(), static_cast<long long>(n));
        return;
    }
    if (kind == "m") {
        int sum = 0;
        // setMoney keeps the old value outside 0..2,000,000,000; a sum past 32 bits is refused
        // before it could wrap back into that range.
        if (Util::checkedAdd(Util::getMoney(), static_cast<int>(n), &sum, "money")) Util::setMoney(sum);
    } else {
        Util::addGoldWing(static_cast<int>(n));  // refuses (and logs) a sum past 32 bits
    }
}

void writeRewardInfo(const std::string& appId, const std::string& reward, const std::string& value,
                     const std::string& limit) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + "rewardInfo.svd";
    // Removed first: when the new file cannot be written there is no reward at all rather than
    // the previous one.
    if (files->isFileExist(path)) files->removeFile(path);
    engine::ValueMap info;
    info["appId"] = engine::Value(appId);
    info["reward"] = engine::Value(reward);
    info["value"] = engine::Value(value);
    info["limit"] = engine::Value(limit);
    if (!files->writeValueMapToFile(info, path)) engine::log("makeRewardInfoFile: cannot write %s", path.c_str());
}

}  // namespace

void deliverPurchaseSuccess(std::string productId) {
    engine::log("call delegate onSuccess [%s]", AppPlatform::maskForLog(productId).c_str());
    onEngineThread([id = std::move(productId)] {
        if (InappPurchaseDelegate* d = AppPlatform::getPurchaseDelegate())
            d->onSuccess(id.c_str());
        else
            GoldWingPurchase::credit(id);
    });
}

void deliverPurchaseCancel() {
    onEngineThread([] {
        if (InappPurchaseDelegate* d = AppPlatform::getPurchaseDelegate()) d->onCancel();
    });
}

extern "C" {

// No interstitial listener exists: the report that the ad was closed changes nothing.
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_dissmissInterstitial(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_completeAdMovie(JNIEnv*, jobject) {
    onEngineThread([] {
        if (AdMovieDelegate* d = AppPlatform::getAdMovieDelegate()) d->completeAdMovie();
    });
}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_cancelAdMovie(JNIEnv*, jobject) {
    onEngineThread([] {
        if (AdMovieDelegate* d = AppPlatform::getAdMovieDelegate()) d->cancelAdMovie();
    });
}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_onSuccess(JNIEnv* env, jobject,
                                                                                       jstring productId) {
    deliverPurchaseSuccess(copy(env, productId));
}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_onCancel(JNIEnv*, jobject) {
    deliverPurchaseCancel();
}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_exitApp(JNIEnv*, jobject) {
    onEngineThread([] { engine::Director::getInstance()->end(); });
}

// Coins are not a currency of this game.
JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_addCoin(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_shareOK(JNIEnv*, jobject) {
    onEngineThread([] {
        if (ShareDelegate* d = AppPlatform::getShareDelegate()) d->shareOK();
    });
}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_shareCancel(JNIEnv*, jobject) {
    onEngineThread([] {
        if (ShareDelegate* d = AppPlatform::getShareDelegate()) d->shareCancel();
    });
}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_setUniqueID(JNIEnv* env, jobject,
                                                                                         jstring uid) {
    std::string code = copy(env, uid);
    onEngineThread([code] {
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setStringForKey("isYoyakuUID", code);
        store->flush();
        engine::log("set isYoyakuUID=%s", AppPlatform::maskForLog(code).c_str());
    });
}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_setPoint(JNIEnv* env, jobject,
                                                                                      jstring kind, jstring value) {
    std::string k = copy(env, kind);
    std::string v = copy(env, value);
    engine::log("call setPoint");
    onEngineThread([k, v] { addPoint(k, v); });
}

JNIEXPORT void JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_TolvaneActivity_makeRewardInfoFile(
    JNIEnv* env, jobject, jstring appId, jstring reward, jstring value, jstring limit) {
    std::string a = copy(env, appId), r = copy(env, reward), v = copy(env, value), l = copy(env, limit);
    engine::log("call makeRewardInfoFile");
    engine::log("appId=%s reward=%s value=%s limit=%s\n", AppPlatform::maskForLog(a).c_str(), r.c_str(), v.c_str(),
                l.c_str());
    onEngineThread([a, r, v, l] { writeRewardInfo(a, r, v, l); });
}

// Answered at once on the caller's thread: the read opens a connection of its own, so it may
// overlap the engine thread's rewrite of the table (and then returns fewer rows or none).
JNIEXPORT jintArray JNICALL Java_com_ulvenq_app_pelmorin5_zolvat3_YrtVideoReward_setPriorityArray(JNIEnv* env,
                                                                                                 jobject) {
    std::vector<std::vector<int>> rows = Util::getAdPriorityArray(1, 2);
    std::vector<jint> adnos;
    adnos.reserve(rows.size());
    for (const auto& row : rows)
        if (row.size() >= 2) adnos.push_back(row[1]);
    jintArray array = env->NewIntArray(static_cast<jsize>(adnos.size()));
    if (!array) {
        env->ExceptionClear();
        return nullptr;
    }
    if (!adnos.empty()) env->SetIntArrayRegion(array, 0, static_cast<jsize>(adnos.size()), adnos.data());
    return array;
}

}  // extern "C"
