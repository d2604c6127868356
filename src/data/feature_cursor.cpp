/*
 * Walks record numbers in one of two modes: an explicit list, or a bare count where the position
 * is itself the record number. m_allRecords tells them apart, and getCount and takeNextRecord both
 * test it.
 */
#include "data/feature_cursor.h"

KFeatureCursor::KFeatureCursor(const char* className, KFeatureDataSet* dataSet,
                               std::vector<int> records)
    : KObject(className), m_dataSet(dataSet), m_records(std::move(records)) {}

// A negative count becomes 0, because a negative m_allRecords would select the list mode.
KFeatureCursor::KFeatureCursor(const char* className, KFeatureDataSet* dataSet, KAllRecords all)
    : KObject(className), m_dataSet(dataSet), m_allRecords(all.count < 0 ? 0 : all.count) {}

void KFeatureCursor::reset() {
    m_position = 0;
}

void KFeatureCursor::seek(int position) {
    // With 5 records, seek(-1) and seek(9) both give position 5, where takeNextRecord returns
    // false; seek(5) is the same end.
    m_position = position < 0 || position > getCount() ? getCount() : position;
}

KData* KFeatureCursor::nextValue(int) {
    return nullptr;
}

KFeatureDataSet* KFeatureCursor::getDataSet() const {
    return m_dataSet;
}

int KFeatureCursor::getCount() const {
    return m_allRecords >= 0 ? m_allRecords : static_cast<int>(m_records.size());
}

bool KFeatureCursor::takeNextRecord(int& record) {
    if (m_position >= getCount()) return false;
    record = m_allRecords >= 0 ? m_position : m_records[m_position];
    ++m_position;
    return true;
}
