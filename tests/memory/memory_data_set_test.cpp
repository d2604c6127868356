/*
 * Exercises a data set that keeps its records in memory, from creating and saving features to
 * querying and deleting them. The fixture opens a new set "towns" for each test, and its helpers
 * wrap the way from createFeature through save to a query cursor. Features are copies of their
 * records, linked to them by an index, so a change reaches the set only through save. Deleting
 * empties an entry but keeps its place, so the feature count stays the same while queries pass
 * over the entry and a later new feature can take it.
 */
#include "data/memory/memory_data_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/attribute_filter.h"
#include "data/feature_cursor.h"
#include "data/memory/memory_feature.h"
#include "data/spatial_filter.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "memory_test_support.h"

namespace {

// Keeps records whose "POP" value is an integer of at least the minimum.
class KPopulationAtLeast : public KAttributeFilter {
public:
    explicit KPopulationAtLeast(int minimum) : m_minimum(minimum) {}

    // The row is indexed by field number, so the position of "POP" is looked up in the data set
    // first. A nonzero result keeps the record.
    int evaluate(const KFeatureDataSet* dataSet, std::span<const KRef<KData>> row) const override {
        int field = dataSet->getFieldIndex("POP");
        // An unknown field, a row too short to hold it and a value never set all reject the
        // record.
        if (field < 0 || field >= static_cast<int>(row.size()) || !row[field]) return 0;
        // Makes sure of the type before the cast below.
        if (row[field]->getType() != KDT_Integer) return 0;
        return static_cast<const KDataInt*>(row[field].get())->getValue() >= m_minimum;
    }

private:
    int m_minimum;
};

// Keeps geometries whose envelope lies inside the box.
class KInsideBox : public KSpatialFilter {
public:
    KInsideBox(double left, double bottom, double right, double top)
        : m_box{left, bottom, right, top} {}

    int getNodeKind() const override { return KSPATIAL_LEAF; }
    // An envelope touching the edge of the box still counts as inside. For the box 0 to 5, the
    // point (2, 2) passes and (8, 8) does not.
    int test(const KGeometry* geometry) const override {
        KGeometryInfo info = geometry->getInfo();
        return info.m_minx >= m_box.minx && info.m_maxx <= m_box.maxx &&
               info.m_miny >= m_box.miny && info.m_maxy <= m_box.maxy;
    }

private:
    KBox m_box;
};

// Each test gets its own empty set with NAME as field 0 and POP as field 1. The tests use these
// positions directly, so the fields must keep this order.
class MemoryDataSet : public MemorySourceTest, public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use m_set without
    // checking it.
    void SetUp() override {
        KRef<KParameters> parameters(new KParameters);
        addString(*parameters, "NAME", "towns");
        // The parameter names count fields from 1 while the data set counts from 0, so FIELDNAME2
        // becomes field 1.
        addString(*parameters, "FIELDNAME1", "NAME");
        addString(*parameters, "FIELDTYPE1", "STRING");
        addString(*parameters, "FIELDNAME2", "POP");
        addString(*parameters, "FIELDTYPE2", "INT");
        ASSERT_EQ(m_source->createDataSet(parameters.get()), 1);
        m_set = static_cast<KMemoryDataSet*>(m_source->openDataSet("towns"));
        ASSERT_NE(m_set, nullptr);
    }

    // Saves a new town; a negative x leaves it without geometry.
    int saveTown(const char* name, int population, double x, double y) {
        KRef<KFeature> town(m_set->createFeature());
        if (x >= 0) town->setGeometry(std::make_unique<KPoint>(x, y));
        // These references are let go on return. The feature takes its own hold on each value, so
        // the values live as long as it needs them.
        KRef<KData> nameValue(new KDataString(name));
        KRef<KData> populationValue(new KDataInt(population));
        town->setValue(0, nameValue.get());
        town->setValue(1, populationValue.get());
        // Returns the index of the record, which the tests use to see whether an entry was added
        // or reused.
        return town->save();
    }

    // Finds a record by listing the whole set, and returns a fresh copy on every call. The result
    // is empty if the entry is deleted, so callers that use it directly must know the record
    // exists.
    KRef<KMemoryFeature> read(int index) {
        KRef<KFeatureCursor> all(m_set->query(nullptr, nullptr));
        // A query without any match gives no cursor at all rather than an empty one.
        if (!all) return KRef<KMemoryFeature>();
        while (KRef<KFeature> feature{all->nextFeature()}) {
            auto* town = static_cast<KMemoryFeature*>(feature.get());
            // The returned reference takes its own hold before the loop variable lets go, so the
            // copy outlives the loop.
            if (town->getIndex() == index) return KRef<KMemoryFeature>(town);
        }
        return KRef<KMemoryFeature>();
    }

    // The record indexes a query lists, in order.
    std::vector<int> indexesOf(const KAttributeFilter* attributes, const KSpatialFilter* space) {
        // Stays empty when the query gives no cursor, so tests can compare lists without a special
        // case.
        std::vector<int> indexes;
        KRef<KFeatureCursor> cursor(m_set->query(attributes, space));
        if (!cursor) return indexes;
        while (KRef<KFeature> feature{cursor->nextFeature()}) {
            indexes.push_back(static_cast<KMemoryFeature*>(feature.get())->getIndex());
        }
        return indexes;
    }

    // Casts without checking, so field 0 must hold a string and must have been set.
    static const char* nameOf(const KFeature& feature) {
        return static_cast<const KDataString*>(feature.getValue(0))->getValue();
    }

    KMemoryDataSet* m_set = nullptr;
};

using Indexes = std::vector<int>;

}  // namespace

TEST_F(MemoryDataSet, AnswersItsFields) {
    EXPECT_EQ(m_set->getFieldCount(), 2);
    EXPECT_EQ(m_set->getFieldIndex("POP"), 1);
    // Field names are matched with their case, and both an unknown name and null give -1.
    EXPECT_EQ(m_set->getFieldIndex("pop"), -1);
    EXPECT_EQ(m_set->getFieldIndex(nullptr), -1);
    EXPECT_EQ(m_set->getFieldType(0), 3);
    // The nearest positions on either side of the valid fields 0 and 1.
    for (int outside : {-1, 2}) {
        EXPECT_EQ(m_set->getFieldType(outside), 0);
        EXPECT_EQ(m_set->getFieldName(outside), nullptr);
    }
    EXPECT_EQ(m_set->getFeatureCount(), 0);
    // With no index present, dropIndexes does no harm. Creating one is answered with 0.
    m_set->dropIndexes();
    EXPECT_EQ(m_set->hasIndex("POP"), 0);
    EXPECT_EQ(m_set->createIndex("POP"), 0);
}

TEST_F(MemoryDataSet, NewFeatureIsEmptyAndUnsaved) {
    KRef<KFeature> feature(m_set->createFeature());
    ASSERT_TRUE(feature);
    EXPECT_STREQ(feature->getClassName(), "KMemoryFeature");
    // An index of -1 marks a feature that has no record yet.
    EXPECT_EQ(static_cast<KMemoryFeature*>(feature.get())->getIndex(), -1);
    EXPECT_EQ(feature->getDataSet(), m_set);
    EXPECT_EQ(feature->getGeometry(), nullptr);
    EXPECT_EQ(feature->getValueCount(), 2);
    // There is a slot for every field from the start, but each is null until it is set.
    EXPECT_EQ(feature->getValue(0), nullptr);
    // Without a record there is nothing to delete, so the call answers 0 and leaves the set alone.
    EXPECT_EQ(feature->deleteFeature(), 0);
    EXPECT_EQ(m_set->getFeatureCount(), 0);
}

TEST_F(MemoryDataSet, DeletedEntryTakesTheNextNewFeature) {
    EXPECT_EQ(saveTown("a", 1, 1, 1), 0);
    EXPECT_EQ(saveTown("b", 2, 2, 2), 1);
    EXPECT_EQ(saveTown("c", 3, 3, 3), 2);
    EXPECT_EQ(read(1)->deleteFeature(), 1);
    // The count includes the emptied entry, while the query lists just records 0 and 2. The others
    // keep their indexes.
    EXPECT_EQ(m_set->getFeatureCount(), 3);
    EXPECT_EQ(indexesOf(nullptr, nullptr), (Indexes{0, 2}));

    // The new record takes the free entry 1, so the count stays at 3. The next one finds no free
    // entry and is appended as 3.
    EXPECT_EQ(saveTown("d", 4, 4, 4), 1);
    EXPECT_EQ(m_set->getFeatureCount(), 3);
    EXPECT_STREQ(nameOf(*read(1)), "d");
    EXPECT_EQ(saveTown("e", 5, 5, 5), 3);
}

TEST_F(MemoryDataSet, SavedFeatureTakesItsIndex) {
    KRef<KFeature> town(m_set->createFeature());
    // A feature can be saved with neither values nor geometry. save returns the index and also
    // stores it in the feature.
    EXPECT_EQ(town->save(), 0);
    EXPECT_EQ(static_cast<KMemoryFeature*>(town.get())->getIndex(), 0);
    // Saved again, it updates its own record instead of adding one.
    KRef<KData> name(new KDataString("late"));
    town->setValue(0, name.get());
    EXPECT_EQ(town->save(), 0);
    EXPECT_EQ(m_set->getFeatureCount(), 1);
    EXPECT_STREQ(nameOf(*read(0)), "late");
}

TEST_F(MemoryDataSet, ReadAndSavedFeaturesAreIndependentCopies) {
    KRef<KFeature> town(m_set->createFeature());
    town->setGeometry(std::make_unique<KPoint>(1.0, 2.0));
    KRef<KData> population(new KDataInt(10));
    town->setValue(1, population.get());
    town->save();
    // The two holders are this test and the feature. A record sharing the value instead of copying
    // it would make three.
    EXPECT_EQ(population->holderCount(), 2u);

    KRef<KMemoryFeature> copy = read(0);
    ASSERT_TRUE(copy);
    // The value read back is another object with equal content.
    EXPECT_NE(copy->getValue(1), population.get());
    EXPECT_EQ(copy->getValue(1)->isEqual(population.get()), 1);
    EXPECT_EQ(copy->getValue(0), nullptr);
    EXPECT_NE(copy->getGeometry(), town->getGeometry());
    // A feature just read counts as unchanged, so saving it at this point would have nothing to
    // replace.
    EXPECT_EQ(copy->isValuesChanged(), 0);
    EXPECT_EQ(copy->isGeometryChanged(), 0);

    // Changing a copy without saving leaves the stored record alone.
    KRef<KData> other(new KDataInt(99));
    copy->setValue(1, other.get());
    copy->setGeometry(nullptr);
    // Reads the record anew, because the copy already shows 99.
    EXPECT_EQ(static_cast<KDataInt*>(read(0)->getValue(1))->getValue(), 10);
    EXPECT_NE(read(0)->getGeometry(), nullptr);

    EXPECT_EQ(copy->save(), 0);
    KRef<KMemoryFeature> saved = read(0);
    EXPECT_EQ(static_cast<KDataInt*>(saved->getValue(1))->getValue(), 99);
    // Setting null geometry is a change like any other, so saving it removes the stored geometry.
    EXPECT_EQ(saved->getGeometry(), nullptr);
    // Again the test and the feature are the only holders; the record has its own copy.
    EXPECT_EQ(other->holderCount(), 2u);
}

TEST_F(MemoryDataSet, SaveReplacesOnlyWhatChanged) {
    saveTown("a", 1, 1, 1);
    KRef<KMemoryFeature> moved = read(0);
    moved->setGeometry(std::make_unique<KPoint>(5.0, 6.0));
    moved->save();
    KRef<KMemoryFeature> again = read(0);
    // Only the geometry was set on this feature, so the stored name must survive the save.
    EXPECT_STREQ(nameOf(*again), "a");
    EXPECT_EQ(static_cast<KPoint*>(again->getGeometry())->m_x, 5.0);
}

TEST_F(MemoryDataSet, SavingARecordDeletedMeanwhileChangesNothing) {
    saveTown("a", 1, 1, 1);
    // Two separate copies of one record, so deleting through the first leaves the second with an
    // index whose entry is now empty.
    KRef<KMemoryFeature> first = read(0);
    KRef<KMemoryFeature> second = read(0);
    EXPECT_EQ(first->deleteFeature(), 1);
    EXPECT_EQ(second->deleteFeature(), 0);
    KRef<KData> name(new KDataString("ghost"));
    second->setValue(0, name.get());
    // The save fails with -1 and must not fill the emptied entry again. The query below therefore
    // finds nothing, though the count is still 1.
    EXPECT_EQ(second->save(), -1);
    EXPECT_EQ(m_set->query(nullptr, nullptr), nullptr);
    EXPECT_EQ(m_set->getFeatureCount(), 1);
}

TEST_F(MemoryDataSet, ExtentGrowsWithEverySavedGeometryAndNeverShrinks) {
    KRect extent = m_set->getEnvelope();
    // An empty extent has its sides reversed, so there is no range in it that could be taken for
    // real bounds.
    EXPECT_GT(extent.m_left, extent.m_right);
    EXPECT_GT(extent.m_bottom, extent.m_top);

    saveTown("a", 1, 3, 4);
    extent = m_set->getEnvelope();
    EXPECT_EQ(extent.m_left, 3);
    EXPECT_EQ(extent.m_right, 3);
    EXPECT_EQ(extent.m_bottom, 4);
    EXPECT_EQ(extent.m_top, 4);

    KRef<KFeature> road(m_set->createFeature());
    auto line = std::make_unique<KPolyline>();
    // The line runs from (1, 5) to (8, 2). Together with the town at (3, 4) this gives left 1,
    // bottom 2, right 8 and top 5.
    const double x[] = {1.0, 8.0};
    const double y[] = {5.0, 2.0};
    line->addPart(2, x, y);
    road->setGeometry(std::move(line));
    int roadIndex = road->save();

    // A line without parts has no extent to add, and neither does the town without geometry saved
    // next. Neither may disturb the bounds.
    KRef<KFeature> empty(m_set->createFeature());
    empty->setGeometry(std::make_unique<KPolyline>());
    empty->save();
    saveTown("no geometry", 0, -1, 0);

    extent = m_set->getEnvelope();
    EXPECT_EQ(extent.m_left, 1);
    EXPECT_EQ(extent.m_bottom, 2);
    EXPECT_EQ(extent.m_right, 8);
    EXPECT_EQ(extent.m_top, 5);

    read(roadIndex)->deleteFeature();
    // The line alone reached x = 8. After its deletion the town at 3 is the furthest right, yet
    // the extent stays as it was.
    EXPECT_EQ(m_set->getEnvelope().m_right, 8);
}

TEST_F(MemoryDataSet, QueriesApplyBothFilters) {
    saveTown("a", 100, 1, 1);
    saveTown("b", 500, 2, 2);
    saveTown("c", 900, 8, 8);
    // Passes the population filter with 700 but has no geometry, so it shows how the two filters
    // differ.
    saveTown("d", 700, -1, 0);
    KPopulationAtLeast large(500);
    KPopulationAtLeast none(1000);
    KInsideBox nearOrigin(0, 0, 5, 5);
    KInsideBox nowhere(50, 50, 60, 60);

    EXPECT_EQ(indexesOf(nullptr, nullptr), (Indexes{0, 1, 2, 3}));
    // The minimum itself counts, so the town with exactly 500 is listed.
    EXPECT_EQ(indexesOf(&large, nullptr), (Indexes{1, 2, 3}));
    // A record without geometry never passes a spatial filter.
    EXPECT_EQ(indexesOf(nullptr, &nearOrigin), (Indexes{0, 1}));
    // A record must pass both filters: {1, 2, 3} and {0, 1} have just 1 in common.
    EXPECT_EQ(indexesOf(&large, &nearOrigin), (Indexes{1}));
    EXPECT_EQ(m_set->query(&none, nullptr), nullptr);
    EXPECT_EQ(m_set->query(nullptr, &nowhere), nullptr);
}

TEST_F(MemoryDataSet, NoCursorWhenEveryEntryIsEmpty) {
    EXPECT_EQ(m_set->query(nullptr, nullptr), nullptr);
    saveTown("a", 1, 1, 1);
    saveTown("b", 2, 2, 2);
    read(0)->deleteFeature();
    read(1)->deleteFeature();
    // The set still counts two entries, but a query looks for filled ones and gives no cursor, as
    // it does for a new set.
    EXPECT_EQ(m_set->getFeatureCount(), 2);
    EXPECT_EQ(m_set->query(nullptr, nullptr), nullptr);
}

TEST_F(MemoryDataSet, CursorEndsUntilResetAndSkipsRecordsDeletedMeanwhile) {
    saveTown("a", 1, 1, 1);
    saveTown("b", 2, 2, 2);
    saveTown("c", 3, 3, 3);
    KRef<KFeatureCursor> cursor(m_set->query(nullptr, nullptr));
    ASSERT_TRUE(cursor);
    EXPECT_STREQ(cursor->getClassName(), "KMemoryFeatureCursor");
    EXPECT_EQ(cursor->getCount(), 3);
    // No feature has been fetched from the cursor yet, and nextValue answers null.
    EXPECT_EQ(cursor->nextValue(0), nullptr);

    // The record is deleted after the cursor was made, so the cursor must check the entry again
    // when it gets there. Two of the three features remain.
    read(1)->deleteFeature();
    std::vector<const char*> names;
    while (KRef<KFeature> feature{cursor->nextFeature()}) names.push_back(nameOf(*feature));
    ASSERT_EQ(names.size(), 2u);
    // Once it has reached the end, the cursor keeps answering null instead of starting over by
    // itself.
    EXPECT_EQ(cursor->nextFeature(), nullptr);

    // After a reset the same cursor begins again with the first record.
    cursor->reset();
    KRef<KFeature> first(cursor->nextFeature());
    ASSERT_TRUE(first);
    EXPECT_STREQ(nameOf(*first), "a");
}
