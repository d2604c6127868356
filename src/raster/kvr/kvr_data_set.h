#pragma once
// KKvrDataSet: one open KVR file. The set keeps the file open for its whole
// life and has read its header, level table and palette once; tiles are
// read on demand, each read seeking first, so layers sharing the set do not
// disturb each other.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "crs/coordinate_reference_system.h"
#include "data/raster_data_set.h"
#include "kcp/kref.h"
#include "raster/kvr/kvr_pyramid.h"

class KKvrDataSource;

struct KKvrFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using KKvrFilePtr = std::unique_ptr<std::FILE, KKvrFileCloser>;

class KKvrDataSet : public KRasterDataSet {
public:
    // Its files are closed with it when no layer shows it (KDataSetLink).
    bool closesWhenUnshown() const override { return true; }
    KKvrDataSet(const char* name, KKvrDataSource* dataSource, KKvrFilePtr file,
                KKvrPyramid pyramid);
    ~KKvrDataSet() override;

    // A new KKvrLayer on this set, named after it; owned by the caller.
    KLayer* createLayer() override;
    // Pixel size of the finest level's tile grid.
    int getWidth() const override;
    int getHeight() const override;
    // Tiles hold red, green and blue.
    int getBandCount() const override { return 3; }
    // The extent the header records.
    KRect getEnvelope() const override;

    // The system of the raster the file was built from, read from the
    // projection file beside it (BASE.prj); none without one.
    const KCoordinateReferenceSystem* getCRS() const override { return m_crs.get(); }
    void setCRS(KCoordinateReferenceSystem* crs) { m_crs.reset(crs); }

    const KKvrPyramid& getPyramid() const { return m_pyramid; }
    // Reads the stored bytes of tile (x, y) of the level (tw x th x 3 of
    // them) into the buffer; what the file does not hold is left zero.
    // Answers the number of bytes read.
    std::size_t readTile(int level, int x, int y, unsigned char* bytes, std::size_t count) const;

private:
    KKvrFilePtr m_file;
    KKvrPyramid m_pyramid;
    KRef<KCoordinateReferenceSystem> m_crs;
};
