#pragma once
// KGDALDataSet: one raster file opened read-only through GDAL. The set owns
// the GDAL dataset handle and closes it when it is destroyed.

#include <gdal.h>

#include "crs/coordinate_reference_system.h"
#include "data/raster_data_set.h"
#include "geometry/rect.h"
#include "kcp/kref.h"

class KGDALDataSource;

class KGDALDataSet : public KRasterDataSet {
public:
    // Its files are closed with it when no layer shows it (KDataSetLink).
    bool closesWhenUnshown() const override { return true; }
    // Takes over the open handle.
    KGDALDataSet(const char* name, KGDALDataSource* dataSource, GDALDatasetH handle);
    ~KGDALDataSet() override;

    // A new KGDALLayer on this set, named after it; owned by the caller.
    KLayer* createLayer() override;
    int getWidth() const override;
    int getHeight() const override;
    int getBandCount() const override;

    // The raster's extent from its geotransform: x from g[0] to
    // g[0] + width * g[1], y between g[3] and g[3] + height * g[5]. The
    // rotation terms are not used.
    KRect getEnvelope() const override;
    // A KGDALImageReader (see gdal_image_reader.h).
    std::unique_ptr<KRasterImageReader> newImageReader() const override;
    GDALDatasetH getHandle() const { return m_handle; }
    // The raster's coordinate system as GDAL reads it (WKT), empty when it
    // has none; and the engine's object of it, none when the engine does
    // not read it.
    std::string getProjectionWkt() const;
    // Gives the raster the coordinate system GDAL was kept from reading
    // (see KGDALSideFiles).
    void setProjectionWkt(std::string wkt) { m_projection = std::move(wkt); }
    const KCoordinateReferenceSystem* getCRS() const override;

private:
    GDALDatasetH m_handle;
    std::string m_projection;
    mutable KRef<KCoordinateReferenceSystem> m_crs;
    mutable bool m_crsread = false;
};
