#pragma once

// A screen showing a native ad that the header's and status menu's popups must hide while they
// cover it and show again when they close.
class NativeAdHost {
public:
    virtual ~NativeAdHost() = default;
    virtual void hideNativeAd_ext() = 0;
    virtual void showNativeAd_ext() = 0;
};
