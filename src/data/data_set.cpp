/*
 * Stores a set's name and source; a null name becomes empty text, since std::string cannot take
 * null.
 */
#include "data/data_set.h"

KDataSet::KDataSet(const char* className, KDataSource* dataSource, const char* name)
    : KObject(className), m_dataSource(dataSource), m_name(name ? name : "") {}

const char* KDataSet::getName() const {
    return m_name.c_str();
}

KDataSource* KDataSet::getDataSource() const {
    return m_dataSource;
}
