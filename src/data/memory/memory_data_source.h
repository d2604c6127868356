#pragma once
// KMemoryDataSource: a store of memory data sets. Sets are only made by
// createDataSet; nothing is read from or written to files, so the edit mode
// is always on and changes apply at once.

#include "data/feature_data_source.h"

class KMemoryDataSource : public KFeatureDataSource {
public:
    // Holds the parameters; no key of them is read.
    explicit KMemoryDataSource(KParameters* parameters);

    // The set of that name created in this source, else none.
    KDataSet* openDataSet(const char* name) override;
    // Closes the set; answers 1.
    int deleteDataSet(const char* name) override;
    // "NAME" (a new name), the fields "FIELDNAME%d" / "FIELDTYPE%d" and an
    // optional "CRS" text; 0 for a missing or duplicate name.
    int createDataSet(const KParameters* parameters) override;

    int beginEdit() override;
    int endEdit(bool save) override;
    int isEditing() const override;
};
