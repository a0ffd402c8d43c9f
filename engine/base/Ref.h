#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Intrusive reference counting. A new object starts with one reference; autorelease hands
// that reference to the pool, which drops it at the end of the current step.
class Ref {
public:
    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

    // Objects alive right now, for leak checks in tests.
    static long liveCount();

    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

protected:
    Ref();

private:
    unsigned referenceCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    // Releases every object handed to the pool so far (objects added meanwhile too).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Owning smart pointer for C++ holders of engine objects.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { if (p_) p_->release(); p_ = o.p_; o.p_ = nullptr; }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }

    // Takes over a reference the caller already holds, such as the one a reader's new record
    // comes with, without adding one: the pointer releases it when it goes.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (p_) p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// The adopt form with the type read from the pointer: auto info = engine::adoptRef(Util::getX()).
template <class T>
RefPtr<T> adoptRef(T* p) {
    return RefPtr<T>::adopt(p);
}

}  // namespace engine
