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

    // ---- Layers showing the set (map/data_set_link.h) ----
    // Each layer's link counts itself; the answers are the count after.
    int addLayerLink() { return ++m_layerLinks; }
    int dropLayerLink() { return --m_layerLinks; }
    // Whether the source closes the set when the last layer showing it goes
    // and nothing but the source holds it. Sets that keep files open say
    // yes, so that a session opening many files does not run out of file
    // handles; the base says no (a memory set's data would be lost).
    virtual bool closesWhenUnshown() const { return false; }

protected:
    KDataSet(const char* className, KDataSource* dataSource, const char* name);

private:
    KDataSource* m_dataSource;
    std::string m_name;
    int m_layerLinks = 0;
};
