#pragma once
// KFeatureDataSource: the base of vector data sources, with the seams of the
// edit mode. The base answers as a read-only source does: edit mode never
// starts and nothing can be undone.

#include "data/data_source.h"

class KFeatureDataSource : public KDataSource {
public:
    int getType() const override;

    // Enters edit mode for all open data sets; 0 when it is already on.
    virtual int beginEdit();
    // Writes all edits to the data files and stays in edit mode.
    virtual void saveEdit();
    // Leaves edit mode, first writing the edits when save is true; 0 when
    // edit mode is off.
    virtual int endEdit(bool save);
    // 1 while edit mode is on.
    virtual int isEditing() const;
    // Opens an edit operation; operations nest.
    virtual void startEditOperation();
    // Closes the innermost open operation and makes it the current one.
    virtual void stopEditOperation();
    // Undoes the current operation.
    virtual int undo();
    // Redoes the next operation.
    virtual int redo();
    // Number of the current operation, 0 before the first.
    virtual int getCurrentOperation() const;

protected:
    KFeatureDataSource(const char* className, KParameters* parameters);
};
