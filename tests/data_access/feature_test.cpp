/*
 * Tests the feature base class, which holds one geometry and a fixed number of values, and the
 * cursor base class, which walks a list of record numbers. The small subclasses here supply what
 * the bases leave to a driver: a feature that remembers its record, and a cursor that turns each
 * record number into such a feature. Changes made through the setters raise flags that loading
 * leaves alone. Objects are counted by holder, and a new one has no holder until a KRef or a
 * container takes it.
 */
#include "data/feature.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/feature_cursor.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "kcp/kdata.h"

namespace {

// A feature of a three-field set that remembers its record number.
class KTestFeature : public KFeature {
public:
    explicit KTestFeature(int record) : KFeature("KTestFeature", nullptr, 3), m_record(record) {}

    int save() override { return 0; }
    int deleteFeature() override { return 0; }

    // Filled the way a driver fills what it read: nothing counts as changed.
    void loadAsRead(KData* value) {
        // The load calls store without raising the changed flags, unlike setGeometry() and
        // setValue().
        loadGeometry(std::make_unique<KPoint>(1.0, 2.0));
        loadValue(0, value);
    }

    int m_record;
};

// Makes a new feature on each call, with no holder yet, so the caller must take it into a KRef or
// it leaks.
class KTestCursor : public KFeatureCursor {
public:
    explicit KTestCursor(std::vector<int> records)
        : KFeatureCursor("KTestCursor", nullptr, std::move(records)) {}

    KFeature* nextFeature() override {
        int record;
        // record is uninitialised until takeNextRecord() answers true, so it may be read in that
        // branch alone.
        return takeNextRecord(record) ? new KTestFeature(record) : nullptr;
    }
};

// Takes over a feature fresh from the cursor: the KRef is its sole holder and deletes it on
// return. A null feature gives -1, which no cursor here lists as a record.
int recordOf(KFeature* feature) {
    KRef<KFeature> owned(feature);
    return owned ? static_cast<KTestFeature*>(owned.get())->m_record : -1;
}

}  // namespace

TEST(Feature, StartsWithoutGeometryAndWithAbsentValues) {
    KRef<KTestFeature> feature(new KTestFeature(-1));
    EXPECT_EQ(feature->getGeometry(), nullptr);
    EXPECT_EQ(feature->getValueCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(feature->getValue(i), nullptr);
    // An index outside 0 to 2 answers null, the same as an absent value, so null alone does not
    // tell the two apart.
    EXPECT_EQ(feature->getValue(-1), nullptr);
    EXPECT_EQ(feature->getValue(3), nullptr);
    EXPECT_EQ(feature->isGeometryChanged(), 0);
    EXPECT_EQ(feature->isValuesChanged(), 0);
}

TEST(Feature, ReplacingAValueReleasesTheOldAndHoldsTheNew) {
    KRef<KTestFeature> feature(new KTestFeature(-1));
    KRef<KData> first(new KDataInt(1));
    KRef<KData> second(new KDataInt(2));

    EXPECT_EQ(feature->setValue(1, first.get()), 1);
    EXPECT_EQ(feature->isValuesChanged(), 1);
    EXPECT_EQ(feature->getValue(1), first.get());
    // One hold is the test's KRef, the other the feature's: the value is shared, not copied.
    EXPECT_EQ(first->holderCount(), 2u);

    feature->setValue(1, second.get());
    EXPECT_EQ(first->holderCount(), 1u);
    EXPECT_EQ(second->holderCount(), 2u);
    EXPECT_EQ(feature->getValues()[1].get(), second.get());

    // Deleting the feature releases the values it still holds.
    feature.reset();
    EXPECT_EQ(second->holderCount(), 1u);
}

TEST(Feature, ValueOutOfRangeIsRefused) {
    KRef<KTestFeature> feature(new KTestFeature(-1));
    KRef<KData> value(new KDataInt(1));
    // With three values the last valid index is 2. A refused call must leave the flag and the
    // holder count as they were.
    EXPECT_EQ(feature->setValue(3, value.get()), 0);
    EXPECT_EQ(feature->setValue(-1, value.get()), 0);
    EXPECT_EQ(feature->isValuesChanged(), 0);
    EXPECT_EQ(value->holderCount(), 1u);
}

TEST(Feature, ReplacingTheGeometryMarksTheChange) {
    KRef<KTestFeature> feature(new KTestFeature(-1));
    feature->setGeometry(std::make_unique<KPolyline>());
    EXPECT_EQ(feature->isGeometryChanged(), 1);
    EXPECT_EQ(feature->getGeometry()->m_type, KGT_Polyline);
    // Null is accepted and removes the geometry.
    feature->setGeometry(nullptr);
    EXPECT_EQ(feature->getGeometry(), nullptr);
}

TEST(Feature, WhatADriverLoadsIsNotAChange) {
    KRef<KTestFeature> feature(new KTestFeature(0));
    KRef<KData> value(new KDataString("x"));
    feature->loadAsRead(value.get());
    EXPECT_NE(feature->getGeometry(), nullptr);
    EXPECT_EQ(feature->getValue(0), value.get());
    EXPECT_EQ(feature->isGeometryChanged(), 0);
    EXPECT_EQ(feature->isValuesChanged(), 0);
}

TEST(FeatureCursor, AnswersNoneAtTheEndUntilReset) {
    KRef<KTestCursor> cursor(new KTestCursor({4, 7}));
    EXPECT_EQ(cursor->getCount(), 2);
    EXPECT_EQ(recordOf(cursor->nextFeature()), 4);
    EXPECT_EQ(recordOf(cursor->nextFeature()), 7);
    EXPECT_EQ(cursor->nextFeature(), nullptr);
    // Asking again past the end neither wraps round nor fails; reset() is what starts over.
    EXPECT_EQ(cursor->nextFeature(), nullptr);
    cursor->reset();
    EXPECT_EQ(recordOf(cursor->nextFeature()), 4);
}

TEST(FeatureCursor, SeekReadsFromThePosition) {
    KRef<KTestCursor> cursor(new KTestCursor({4, 7, 9}));
    // seek() takes a position in the list, not a record number: position 2 of {4, 7, 9} is record
    // 9.
    cursor->seek(2);
    EXPECT_EQ(cursor->getPosition(), 2);
    EXPECT_EQ(recordOf(cursor->nextFeature()), 9);
    cursor->seek(0);
    EXPECT_EQ(recordOf(cursor->nextFeature()), 4);
    EXPECT_EQ(recordOf(cursor->nextFeature()), 7);
    // Outside the answer: nothing more to read.
    for (const int outside : {3, 4, -1}) {
        // 3 equals the count, 4 is beyond it and -1 lies before the start; all three leave the
        // cursor at its end.
        cursor->seek(outside);
        EXPECT_EQ(cursor->nextFeature(), nullptr) << outside;
    }
}

TEST(FeatureCursor, BaseHasNoValues) {
    KRef<KTestCursor> cursor(new KTestCursor({0}));
    // The call uses up no record, since nextFeature() still delivers record 0 afterwards.
    EXPECT_EQ(cursor->nextValue(0), nullptr);
    EXPECT_EQ(recordOf(cursor->nextFeature()), 0);
}
