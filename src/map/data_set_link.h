#pragma once
// KDataSetLink: how a layer reaches its data set without holding it.
//
// A data set lives as long as its data source lists it (the source holds
// it); it can be closed while layers still point to it. The link therefore
// holds the set's source, which never goes away under it, and answers the
// set only while that source still lists it. A layer whose set was closed
// sees none and draws nothing instead of following a dangling pointer.
//
// The links count themselves on the set: when the last link to a set that
// keeps files open goes, and nothing but its source holds the set, the
// source closes it (KDataSet::closesWhenUnshown). Whoever keeps using a set
// no layer shows holds it with a KRef.

#include "kcp/kref.h"

class KDataSet;
class KDataSource;

class KDataSetLink {
public:
    KDataSetLink() = default;
    // Links to the set (none is allowed: the link then answers none).
    explicit KDataSetLink(KDataSet* dataSet);
    ~KDataSetLink();
    KDataSetLink(const KDataSetLink& other);
    KDataSetLink& operator=(const KDataSetLink& other);

    // The set while its source still lists it, else none.
    KDataSet* get() const;

private:
    void link();
    void unlink();

    KRef<KDataSource> m_dataSource;
    KDataSet* m_dataSet = nullptr;
};
