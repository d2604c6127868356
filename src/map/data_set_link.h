#pragma once
// KDataSetLink: how a layer reaches its data set without holding it.
//
// A data set lives as long as its data source lists it (the source holds
// it); it can be closed while layers still point to it. The link therefore
// holds the set's source, which never goes away under it, and answers the
// set only while that source still lists it. A layer whose set was closed
// sees none and draws nothing instead of following a dangling pointer.

#include "kcp/kref.h"

class KDataSet;
class KDataSource;

class KDataSetLink {
public:
    KDataSetLink() = default;
    // Links to the set (none is allowed: the link then answers none).
    explicit KDataSetLink(KDataSet* dataSet);

    // The set while its source still lists it, else none.
    KDataSet* get() const;

private:
    KRef<KDataSource> m_dataSource;
    KDataSet* m_dataSet = nullptr;
};
