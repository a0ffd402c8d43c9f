#include "StoreStandIn.h"

#include <thread>

#include "jni/NativeCallbacks.h"
#include "data/AppPlatform.h"
#include "engine/platform/JniHelper.h"

void installStoreStandIn() {
    engine::JniHelper::recorder().setHandler(
        AppPlatform::kActivityClass, "requestPurchasing_Java", [](const engine::JavaCall& call) {
            if (call.args.empty()) return;
            const std::string productId = call.args[0].text;
            // The store answers on a thread of its own; the runner waits for it so that a script
            // finds the answer handed over at the next frame.
            std::thread store([productId] { deliverPurchaseSuccess(productId); });
            store.join();
        });
}
