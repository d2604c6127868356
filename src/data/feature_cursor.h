#pragma once
// KFeatureCursor: walks the record numbers a query selected.
//
// A cursor never keeps features: every nextFeature builds a new one that the
// caller owns and wraps in a KRef at once.

#include <vector>

#include "kcp/kobject.h"

class KData;
class KFeature;
class KFeatureDataSet;

class KFeatureCursor : public KObject {
public:
    // Back to the first record.
    virtual void reset();
    // Moves to the position (0 is the first record); a position outside
    // 0..count makes the next read answer none. Lets a reader that shows
    // part of a large answer (a table scrolled far down) read there at once.
    void seek(int position);
    // The position of the next read.
    int getPosition() const { return m_position; }
    // The feature of the record at the position, then the position advances;
    // none once every record has been read (until reset).
    virtual KFeature* nextFeature() = 0;
    // The value of that field for the record at the position, owned by the
    // caller, then the position advances. Drivers without it answer none.
    virtual KData* nextValue(int field);

    KFeatureDataSet* getDataSet() const;
    // Number of records the query selected.
    int getCount() const;

    // The count a cursor over every record of a data set of that many
    // records is made with (record number = position, no list kept).
    struct KAllRecords {
        int count;
    };

protected:
    KFeatureCursor(const char* className, KFeatureDataSet* dataSet, std::vector<int> records);
    // Over records 0 .. count - 1: a million-record table opens without
    // listing them.
    KFeatureCursor(const char* className, KFeatureDataSet* dataSet, KAllRecords all);

    // The record number at the position, advancing past it; false once the
    // position has reached the count.
    bool takeNextRecord(int& record);

private:
    KFeatureDataSet* m_dataSet;
    std::vector<int> m_records;
    // Records 0 .. m_allRecords - 1 when not negative; m_records is empty.
    int m_allRecords = -1;
    int m_position = 0;
};
