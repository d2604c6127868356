#pragma once
// KOOGDataSource: a store of OOG data sets. Sets are made in memory with the
// default record when first opened; nothing is read from files. The one
// file operation is deleteDataSet, which removes DIR/name.oog.
//
// The edit mode is always on and changes nothing: beginEdit, endEdit and
// isEditing answer 1, the other edit operations do nothing or answer 0.

#include "data/feature_data_source.h"

class KOOGDataSource : public KFeatureDataSource {
public:
    // Holds the parameters; "DIR" (a string) is the folder deleteDataSet
    // uses.
    explicit KOOGDataSource(KParameters* parameters);
    ~KOOGDataSource() override;

    // The set of that name in the list, else a new one with the default
    // record, added to the list.
    KDataSet* openDataSet(const char* name) override;
    // Releases every set of that name and empties its entry.
    void closeDataSet(const char* name) override;
    // Closes the first set of that name and removes its file DIR/name.oog;
    // answers 1 whether or not the file could be removed, 0 when no set of
    // that name is open. A name holding "/", "\" or ".." could reach a file
    // outside DIR: it is refused (0) and nothing is closed or removed.
    int deleteDataSet(const char* name) override;
    // Creates nothing; answers 1.
    int createDataSet(const KParameters* parameters) override;

    int beginEdit() override;
    int endEdit(bool save) override;
    int isEditing() const override;
};
