#include "work/GoldWingPurchase.h"

#include "data/AppPlatform.h"
#include "data/Util.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace GoldWingPurchase {

namespace {

const struct {
    const char* id;
    int wings;
} kProducts[] = {
    {"zolvat3.wing1", 1},   {"zolvat3.wing5", 5},   {"zolvat3.wing10", 10},
    {"zolvat3.wing30", 30}, {"zolvat3.wing80", 80}, {kOfferProductId, 10},
};

}  // namespace

int wingsOf(const std::string& productId) {
    for (const auto& p : kProducts)
        if (productId == p.id) return p.wings;
    return 0;
}

// The offer's wings carry a mark in app.db written with them, so a kill before the engine key is
// flushed still counts the offer as bought.
bool isOfferBought() {
    return engine::UserDefault::getInstance()->getBoolForKey(kOfferBoughtKey, false) ||
           Util::getUserDefaultInt(kOfferBoughtKey) == 1;
}

Credit credit(const std::string& productId) {
    Credit out;
    out.wings = wingsOf(productId);
    out.offer = productId == kOfferProductId;
    if (out.offer) {
        out.credited = Util::addGoldWingWithKey(out.wings, kOfferBoughtKey);
        engine::UserDefault* keys = engine::UserDefault::getInstance();
        keys->setBoolForKey(kOfferBoughtKey, true);
        keys->flush();
    } else {
        out.credited = Util::addGoldWing(out.wings);
    }
    engine::log("purchase credit => %s %d%s", AppPlatform::maskForLog(productId).c_str(), out.wings, out.credited ? "" : " refused!!");
    return out;
}

}  // namespace GoldWingPurchase
