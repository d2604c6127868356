#pragma once
// KShapeDataSource: a folder of shapefiles, its one parameter "DIR". Each
// shapefile of the folder is a data set named after the file without its
// extension.

#include <vector>

#include "data/feature_data_source.h"

class KShapeDataSet;

class KShapeDataSource : public KFeatureDataSource {
public:
    // Holds the parameters.
    explicit KShapeDataSource(KParameters* parameters);

    // The set of that name already open, else the shapefile of that name in
    // the folder (with its .prj when there is one); none when "DIR" is
    // missing or the shape or table files cannot be opened.
    KDataSet* openDataSet(const char* name) override;
    // Creates a shapefile from "NAME", "SHPTYPE" ("POINT", "POLYLINE",
    // "POLYGON" or "MULTIPOINT"), "HASZ" and "HASM" ("TRUE" or anything
    // else) and the fields "FIELDNAME%d", "FIELDTYPE%d" ("INT", "DOUBLE",
    // "STRING"), "FIELDLENGTH%d" and "FIELDDECIMALS%d". 1 on success. The
    // new set is not opened.
    int createDataSet(const KParameters* parameters) override;

    // ---- Edit mode, over every data set open when it begins ----
    // 0 when edit mode is already on.
    int beginEdit() override;
    // Writes every set's edits and starts again from the saved files.
    void saveEdit() override;
    // 0 outside edit mode, and when a save failed (edit mode then stays on
    // with the edits). Edits not written (save false) are lost.
    int endEdit(bool save) override;
    int isEditing() const override;
    void startEditOperation() override;
    // Commits the innermost open operation as the operation after the
    // current one; undone operations are forgotten.
    void stopEditOperation() override;
    // Non-zero when the operation was found.
    int undo() override;
    int redo() override;
    int getCurrentOperation() const override;

private:
    // The open data sets, each through the given action.
    template <typename Action>
    void forEachDataSet(Action action) const;

    // The open data sets of the driver's own kind.
    std::vector<KShapeDataSet*> getShapeDataSets() const;

    // The "DIR" text; none when it is missing or not a string.
    const char* getFolder() const;

    int m_editing = 0;
    // Highest operation number that exists: the limit of redo.
    int m_lastoperno = 0;
    // Operations started and not yet stopped.
    int m_opendepth = 0;
    // The last operation applied, 0 before the first.
    int m_curoperno = 0;
};
