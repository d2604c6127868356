#pragma once
// KOGRDataSource: a folder of files that OGR reads, all with one extension.
// Its parameters are "DIR" (the folder) and "EXT" (the extension, such as
// "tab" or "dxf"). The files are read only: edit mode never starts and no
// data set can be created or deleted.

#include "data/feature_data_source.h"

class KOGRDataSource : public KFeatureDataSource {
public:
    // Holds the parameters; nothing is opened yet.
    explicit KOGRDataSource(KParameters* parameters);

    // The set already open under that name; otherwise the file
    // DIR/name.EXT, opened read-only by the first OGR driver that accepts
    // it, showing its first layer. None when "DIR" or "EXT" is missing, no
    // driver accepts the file or the file has no layer.
    KDataSet* openDataSet(const char* name) override;
};
