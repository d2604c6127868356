#pragma once
// KFeature: one feature of a vector data set, its geometry and its attribute
// values in field order.
//
// The feature owns its geometry and holds each of its values. Replacing the
// geometry or a value through the setters drops the old one and marks the
// change, which save() reads; drivers fill a feature they build with the
// protected loaders, which mark nothing.

#include <memory>
#include <span>
#include <vector>

#include "kcp/kobject.h"
#include "kcp/kref.h"

class KData;
class KFeatureDataSet;
class KGeometry;

class KFeature : public KObject {
public:
    ~KFeature() override;

    // The data set the feature comes from.
    virtual KFeatureDataSet* getDataSet() const;
    // Records the feature's changes in its data set (a new feature becomes
    // an inserted one).
    virtual int save() = 0;
    // Records the feature's deletion.
    virtual int deleteFeature() = 0;

    // May be absent.
    KGeometry* getGeometry() const;
    void setGeometry(std::unique_ptr<KGeometry> geometry);
    int isGeometryChanged() const;

    // Equals the data set's field count.
    int getValueCount() const;
    // None when absent or out of range.
    KData* getValue(int index) const;
    // Holds the value (absent is allowed); 0 when the index is out of range.
    int setValue(int index, KData* value);
    int isValuesChanged() const;
    // The values in field order, as the filters read a row.
    std::span<const KRef<KData>> getValues() const;

protected:
    KFeature(const char* className, KFeatureDataSet* dataSet, int valueCount);

    void loadGeometry(std::unique_ptr<KGeometry> geometry);
    void loadValue(int index, KData* value);
    // The changes have been recorded: neither flag is set any more.
    void clearChanges();

private:
    std::unique_ptr<KGeometry> m_geometry;
    int m_geometryChanged = 0;
    std::vector<KRef<KData>> m_values;
    int m_valuesChanged = 0;
    KFeatureDataSet* m_dataSet;
};
