/*
 * An open GDAL handle is presented as a raster data set: size, band count and extent are asked of
 * GDAL at each call, while the coordinate system is built once and kept. Layers and image readers
 * are made from the set itself. The handle is closed with the set, so nothing may use it
 * afterwards.
 */
#include "raster/gdal/gdal_data_set.h"

#include <algorithm>

#include "raster/gdal/gdal_data_source.h"
#include "raster/gdal/gdal_image_reader.h"
#include "raster/gdal/gdal_layer.h"

KGDALDataSet::KGDALDataSet(const char* name, KGDALDataSource* dataSource, GDALDatasetH handle)
    : KRasterDataSet("KGDALDataSet", dataSource, name), m_handle(handle) {}

KGDALDataSet::~KGDALDataSet() {
    if (m_handle) GDALClose(m_handle);
}

KLayer* KGDALDataSet::createLayer() {
    KGDALLayer* layer = new KGDALLayer(this);
    layer->setName(getName());
    return layer;
}

int KGDALDataSet::getWidth() const {
    return GDALGetRasterXSize(m_handle);
}

int KGDALDataSet::getHeight() const {
    return GDALGetRasterYSize(m_handle);
}

int KGDALDataSet::getBandCount() const {
    return GDALGetRasterCount(m_handle);
}

KRect KGDALDataSet::getEnvelope() const {
    // Without a geotransform GDAL fills in its default one (pixel units,
    // y growing downwards), which is as good an extent as any.
    double g[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    GDALGetGeoTransform(m_handle, g);
    const double right = g[0] + getWidth() * g[1];
    const double yEnd = g[3] + getHeight() * g[5];
    // Taking the larger y as top serves both row directions: g[3] = 100, 50 rows and g[5] = -2
    // give top 100 and bottom 0.
    return KRect(g[0], std::max(g[3], yEnd), right, std::min(g[3], yEnd));
}

std::string KGDALDataSet::getProjectionWkt() const {
    if (!m_projection.empty()) return m_projection;
    const char* wkt = GDALGetProjectionRef(m_handle);
    return wkt ? std::string(wkt) : std::string();
}

const KCoordinateReferenceSystem* KGDALDataSet::getCRS() const {
    if (!m_crsread) {
        // Set before the attempt, so a failed one is not repeated; a projection given after this
        // point no longer changes the result.
        m_crsread = true;
        const std::string wkt = getProjectionWkt();
        if (!wkt.empty()) m_crs.reset(KCoordinateReferenceSystem::fromWkt(wkt));
    }
    return m_crs.get();
}

std::unique_ptr<KRasterImageReader> KGDALDataSet::newImageReader() const {
    return KGDALImageReader::open(*this);
}
