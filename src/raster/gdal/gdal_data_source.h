#pragma once
// KGDALDataSource: a folder of raster files of one extension, opened through
// GDAL. The parameters name the folder ("DIR") and the extension ("EXT").
//
// Every openDataSet opens the file anew and adds a new set to the list, even
// when a set of that name is open already; closeDataSet takes the first set
// of the name out of the list.

#include "data/raster_data_source.h"

class KGDALDataSource : public KRasterDataSource {
public:
    explicit KGDALDataSource(KParameters* parameters);
    ~KGDALDataSource() override;

    // The file DIR/name.ext, the extension first in lower case and then in
    // upper case; none when "DIR" or "EXT" is missing or not a string, or
    // when GDAL opens neither file.
    KDataSet* openDataSet(const char* name) override;
};
