/*
 * Deletes an object from inside the release that drops its last reference, while one process-wide
 * pool holds handed-over references until it is cleared.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {
namespace {
std::atomic<long> g_live{0};
}

Ref::Ref() { ++g_live; }
Ref::~Ref() { --g_live; }

long Ref::liveCount() { return g_live.load(); }

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    assert(referenceCount_ > 0);
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
    while (!objects_.empty()) {
        // Releases can run destructors that autorelease more objects. Swapping first lets objects_
        // grow without invalidating the loop below, and the outer loop then picks up the
        // newcomers.
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* o : batch) o->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
