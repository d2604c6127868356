#pragma once
// KKvrDataSource: a folder of KVR files, named by the parameter "DIR". Every
// openDataSet opens the file anew and adds a new set to the list.

#include "data/raster_data_source.h"

class KKvrDataSource : public KRasterDataSource {
public:
    explicit KKvrDataSource(KParameters* parameters);
    ~KKvrDataSource() override;

    // The file DIR/name.kvr; none when "DIR" is missing or not a string, or
    // when the file cannot be opened or its header, palette or level table
    // cannot be read or do not fit the file.
    KDataSet* openDataSet(const char* name) override;
};
