#pragma once
// KShapeFeature: a feature of a shape data set, built from one record of
// its files. Its record number (FID) is -1 for a feature made by
// createFeature.
//
// Changes are recorded only inside an edit operation of the data source;
// outside edit mode save and deleteFeature record nothing and answer 0.

#include <memory>
#include <optional>
#include <vector>

#include "data/feature.h"
#include "data/shape/shape_edit_session.h"

class KData;
class KGeometry;
class KShapeDataSet;

class KShapeFeature : public KFeature {
public:
    // No geometry and one absent value per table field.
    KShapeFeature(KShapeDataSet* dataSet, int record);

    // Records the feature's changes (a new feature: its insertion) in the
    // innermost open operation; 1 when recorded.
    int save() override;
    // Records the feature's deletion in the innermost open operation; a new
    // feature deleted in the operation that inserted it never appears.
    int deleteFeature() override;

    // The record number, -1 for a new feature.
    int getIndex() const { return m_index; }

private:
    friend class KShapeDataSet;

    // Takes the record's geometry and values as they are in the files,
    // without marking a change. A row that could not be read leaves every
    // value absent.
    void loadRecord(std::unique_ptr<KGeometry> geometry,
                    std::optional<std::vector<KRef<KData>>> row);

    int m_index;
    // Where the new feature's insertion is recorded; none until its first
    // save.
    KShapeEditSession::NewEntry m_new_editno;
};
