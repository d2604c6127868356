#pragma once
// KKspFeature: a feature of a KSP data set, built from one record of its
// files. KSP data are read-only: save and deleteFeature record nothing.

#include <memory>
#include <optional>
#include <vector>

#include "data/feature.h"

class KData;
class KGeometry;
class KKspDataSet;

class KKspFeature : public KFeature {
public:
    // No geometry and one absent value per table field.
    KKspFeature(KKspDataSet* dataSet, int record);

    // Both answer 0.
    int save() override;
    int deleteFeature() override;

    // The record number, -1 for a feature from createFeature.
    int getIndex() const { return m_index; }

private:
    friend class KKspDataSet;

    // Takes the record's geometry and values as they are in the files,
    // without marking a change. A row that could not be read leaves every
    // value absent.
    void loadRecord(std::unique_ptr<KGeometry> geometry,
                    std::optional<std::vector<KRef<KData>>> row);

    int m_index;
};
