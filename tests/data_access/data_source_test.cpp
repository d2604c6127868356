/*
 * Tests how a data source keeps its list of open data sets, with the counting classes of
 * test_driver.h as the concrete source and set. The fixture opens one source for each test; sets
 * are then opened by name, land in numbered entries of the list and are reached again by name or
 * index. The list is one holder of a set, so closing a name empties its entry but deletes the set
 * only when nobody else holds it.
 */
#include <gtest/gtest.h>

#include "data/data_set.h"
#include "test_driver.h"
#include "test_parameters.h"

namespace {

class DataSetList : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver keeps its own hold on the source it opened, so m_source is a second holder.
        m_source.reset(m_driver.open(stringParameters({{"DIR", "/list"}}).get()));
        ASSERT_TRUE(m_source);
    }

    // Members are destroyed in reverse order, so m_source lets go before the driver does.
    KTestDriver m_driver{"LIST"};
    KRef<KDataSource> m_source;
};

}  // namespace

TEST_F(DataSetList, OpeningAnOpenNameAnswersTheSameSet) {
    KDataSet* roads = m_source->openDataSet("roads");
    ASSERT_NE(roads, nullptr);
    EXPECT_STREQ(roads->getName(), "roads");
    EXPECT_EQ(roads->getDataSource(), m_source.get());
    // The source looks for an open set of that name before making one, which is why the count
    // stays at 1.
    EXPECT_EQ(m_source->openDataSet("roads"), roads);
    EXPECT_EQ(m_source->getDataSetCount(), 1);
    // Names are compared with regard to case.
    EXPECT_EQ(m_source->findDataSet("Roads"), nullptr);
}

TEST_F(DataSetList, AFailedOpenLeavesTheListAlone) {
    m_source->openDataSet("roads");
    EXPECT_EQ(m_source->openDataSet(""), nullptr);
    EXPECT_EQ(m_source->getDataSetCount(), 1);
}

TEST_F(DataSetList, ClosedEntryIsTakenByTheNextSet) {
    KDataSet* a = m_source->openDataSet("a");
    m_source->openDataSet("b");
    KDataSet* c = m_source->openDataSet("c");
    // s_alive is shared by the whole test program, so the tests compare differences and not
    // absolute values.
    const int alive = KTestDataSet::s_alive;

    m_source->closeDataSet("b");
    EXPECT_EQ(KTestDataSet::s_alive, alive - 1);
    // The count covers entries, including emptied ones. A loop up to getDataSetCount() must
    // therefore expect null from getDataSetAt().
    EXPECT_EQ(m_source->getDataSetCount(), 3);
    EXPECT_EQ(m_source->getDataSetAt(0), a);
    EXPECT_EQ(m_source->getDataSetAt(1), nullptr);
    EXPECT_EQ(m_source->getDataSetAt(2), c);
    EXPECT_EQ(m_source->findDataSet("b"), nullptr);

    // d goes into the empty entry 1 and the count stays 3; e then finds no gap and is appended as
    // entry 3.
    KDataSet* d = m_source->openDataSet("d");
    EXPECT_EQ(m_source->getDataSetAt(1), d);
    EXPECT_EQ(m_source->getDataSetCount(), 3);
    KDataSet* e = m_source->openDataSet("e");
    EXPECT_EQ(m_source->getDataSetAt(3), e);
    EXPECT_EQ(m_source->getDataSetAt(4), nullptr);
    EXPECT_EQ(m_source->getDataSetAt(-1), nullptr);
}

TEST_F(DataSetList, ClosingAnUnknownNameDoesNothing) {
    m_source->openDataSet("a");
    m_source->closeDataSet("nothing");
    m_source->closeDataSet(nullptr);
    EXPECT_EQ(m_source->getDataSetCount(), 1);
    EXPECT_NE(m_source->getDataSetAt(0), nullptr);
}

TEST_F(DataSetList, ASetStillHeldElsewhereOutlivesItsClose) {
    // Two holders: the source's list and kept.
    KRef<KDataSet> kept(m_source->openDataSet("kept"));
    EXPECT_EQ(kept->holderCount(), 2u);
    m_source->closeDataSet("kept");
    EXPECT_EQ(m_source->getDataSetAt(0), nullptr);
    EXPECT_EQ(kept->holderCount(), 1u);
    EXPECT_STREQ(kept->getName(), "kept");
}

TEST(DataSource, DestructionReleasesEverySetInItsList) {
    const int alive = KTestDataSet::s_alive;
    // Declared outside the block so that c's holder outlives the driver and its source.
    KRef<KDataSet> kept;
    {
        KTestDriver driver("LOCAL");
        KDataSource* source = driver.open(stringParameters({{"DIR", "/gone"}}).get());
        source->openDataSet("a");
        source->openDataSet("b");
        kept.reset(source->openDataSet("c"));
        EXPECT_EQ(KTestDataSet::s_alive, alive + 3);
    }
    // The driver was the source's only holder; the source took a and b with
    // it, while c is still held here.
    EXPECT_EQ(KTestDataSet::s_alive, alive + 1);
    EXPECT_EQ(kept->holderCount(), 1u);
    kept.reset();
    EXPECT_EQ(KTestDataSet::s_alive, alive);
}

TEST_F(DataSetList, BaseSourceSupportsNoCreationOrDeletion) {
    m_source->openDataSet("a");
    // The set is open, yet the answer is 0 and it stays in the list, as the count below shows.
    EXPECT_EQ(m_source->deleteDataSet("a"), 0);
    EXPECT_EQ(m_source->createDataSet(stringParameters({{"NAME", "x"}}).get()), 0);
    EXPECT_EQ(m_source->getDataSetCount(), 1);
    EXPECT_EQ(m_source->getType(), 2);
}
