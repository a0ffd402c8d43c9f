#pragma once

// Receives the result of an in-app purchase (AppPlatform::buyItem), on the engine thread.
// onPurchaseComplete is part of the interface but the bridge never calls it.
// The bridge never owns or deletes a delegate, hence no virtual destructor.
class InappPurchaseDelegate {
public:
    virtual void onSuccess(const char* productId) { (void)productId; }
    virtual void onCancel() {}
    virtual void onPurchaseComplete() {}

protected:
    ~InappPurchaseDelegate() = default;
};
