#pragma once

// Receives the end of a reward video from the Java side, on the engine thread. The screens that
// play videos poll instead (AppPlatform::isAdMovieEnd), so in practice this slot stays empty.
// The bridge never owns or deletes a delegate, hence no virtual destructor.
class AdMovieDelegate {
public:
    virtual void completeAdMovie() {}  // watched to the end
    virtual void cancelAdMovie() {}    // closed early

protected:
    ~AdMovieDelegate() = default;
};
