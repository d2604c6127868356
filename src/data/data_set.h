#pragma once
// KDataSet: one named set of data inside a data source.
//
// A set points back to its source without holding it: the source holds the
// set, and a set lives no longer than the list entry that keeps it.

#include <string>

#include "kcp/kobject.h"

class KDataSource;
class KLayer;

class KDataSet : public KObject {
public:
    const char* getName() const;
    KDataSource* getDataSource() const;
    // A new layer of the driver's kind showing this set, named after it;
    // owned by the caller.
    virtual KLayer* createLayer() = 0;

protected:
    KDataSet(const char* className, KDataSource* dataSource, const char* name);

private:
    KDataSource* m_dataSource;
    std::string m_name;
};
