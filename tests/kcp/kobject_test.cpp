/*
 * Exercises the lifetime of held objects: holders are added and dropped, first by hand with
 * addresses as keys and then through KRef, and a live-instance counter shows when the last release
 * deletes the object. The counter is shared by the tests, so each has to bring it back to zero
 * before the next one starts.
 */
#include "kcp/kobject.h"

#include <gtest/gtest.h>

#include "kcp/kref.h"

namespace {

// Counts live instances so the tests can see exactly when deletion happens.
struct Probe : KObject {
    static inline int alive = 0;
    Probe() : KObject("Probe") { ++alive; }
    ~Probe() override { --alive; }
};

TEST(KObject, HoldIsNotDuplicatedAndLastReleaseDeletes) {
    auto* p = new Probe;
    int a, b;
    p->hold(&a);
    // A second hold with the same key adds no holder, so three calls leave a count of 2.
    p->hold(&a);
    p->hold(&b);
    EXPECT_EQ(p->holderCount(), 2u);
    EXPECT_STREQ(p->getClassName(), "Probe");
    KReleaseObject(p, &a);
    EXPECT_EQ(Probe::alive, 1);
    KReleaseObject(p, &b);
    EXPECT_EQ(Probe::alive, 0);
}

TEST(KRef, CopiesHoldAndMovesHandOver) {
    {
        KRef<Probe> first(new Probe);
        KRef<Probe> copy = first;
        EXPECT_EQ(first->holderCount(), 2u);
        KRef<Probe> moved = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(moved->holderCount(), 2u);
        copy.reset();
        EXPECT_EQ(Probe::alive, 1);
        moved = moved;  // self-assignment keeps the object
        // Resetting to the pointer already held must not delete the object in between.
        moved.reset(moved.get());
        EXPECT_EQ(Probe::alive, 1);
    }
    EXPECT_EQ(Probe::alive, 0);
}

TEST(KRef, DetachLeavesTheObjectToTheCaller) {
    KRef<Probe> ref(new Probe);
    Probe* p = ref.detach();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(p->holderCount(), 0u);
    // The object has no holder left, so this call is what deletes it.
    KDeleteIfUnheld(p);
    EXPECT_EQ(Probe::alive, 0);
}

}  // namespace
