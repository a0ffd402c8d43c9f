#pragma once

// Receives the Java side's answer to a share post (AppPlatform::snsPost), on the engine thread.
// The bridge never owns or deletes a delegate, hence no virtual destructor.
class ShareDelegate {
public:
    virtual void shareOK() {}      // the post was made
    virtual void shareCancel() {}  // the user backed out

protected:
    ~ShareDelegate() = default;
};
