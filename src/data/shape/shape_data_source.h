#pragma once
// KShapeDataSource: a folder of shapefiles, its one parameter "DIR". Each
// shapefile of the folder is a data set named after the file without its
// extension.

#include "data/feature_data_source.h"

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

private:
    // The "DIR" text; none when it is missing or not a string.
    const char* getFolder() const;
};
