#pragma once
// KRef<T>: the engine's owning handle for KObject-derived objects.
//
// A KRef holds its object (it is itself the holder) from construction or
// assignment until reset or destruction, and then releases it, deleting the
// object when it was the last holder. Copies hold too; moves hand the hold
// over. This is the only place where hold/release pair up, so no path can
// leak an object or free it twice.
//
// Objects "owned by the caller" (clones, features, cursors, new renders) are
// returned by engine operations as raw pointers nobody holds yet; the caller
// wraps them at once: KRef<KFeature> f(cursor->next());

#include <utility>

#include "kcp/kobject.h"

template <class T>
class KRef {
public:
    KRef() = default;
    explicit KRef(T* object) { attach(object); }
    KRef(const KRef& other) { attach(other.m_object); }
    KRef(KRef&& other) noexcept {
        attach(other.m_object);
        other.reset();
    }
    ~KRef() { reset(); }

    KRef& operator=(const KRef& other) {
        if (this != &other) reset(other.m_object);
        return *this;
    }
    KRef& operator=(KRef&& other) noexcept {
        if (this != &other) {
            reset(other.m_object);
            other.reset();
        }
        return *this;
    }

    // Holds the new object first, then releases the old one, so resetting
    // to the object already held never deletes it.
    void reset(T* object = nullptr) {
        T* old = m_object;
        attach(object);
        if (old && old != object) KReleaseObject(old, this);
    }

    // Gives up this handle's hold without deleting: the caller becomes
    // responsible for the object (used to hand a new object back as
    // "owned by the caller").
    T* detach() {
        T* object = m_object;
        if (object) object->release(this);
        m_object = nullptr;
        return object;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    void attach(T* object) {
        m_object = object;
        if (object) object->hold(this);
    }

    T* m_object = nullptr;
};
