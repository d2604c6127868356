/*
 * Answers size, extent and tile requests from the pyramid read at opening and from the file the
 * set owns. Size comes from the finest level's tile grid, while the envelope comes from the
 * header, so the size may include padding that the envelope leaves out.
 */
#include "raster/kvr/kvr_data_set.h"

#include <algorithm>

#include "raster/kvr/kvr_data_source.h"
#include "raster/kvr/kvr_layer.h"

KKvrDataSet::KKvrDataSet(const char* name, KKvrDataSource* dataSource, KKvrFilePtr file,
                         KKvrPyramid pyramid)
    : KRasterDataSet("KKvrDataSet", dataSource, name),
      m_file(std::move(file)),
      m_pyramid(std::move(pyramid)) {}

KKvrDataSet::~KKvrDataSet() = default;

KLayer* KKvrDataSet::createLayer() {
    KKvrLayer* layer = new KKvrLayer(this);
    layer->setName(getName());
    return layer;
}

int KKvrDataSet::getWidth() const {
    // The last level is the finest. The product is formed in 64 bits and then capped, so a huge
    // grid cannot overflow the int.
    const std::int64_t width =
        std::int64_t{m_pyramid.header().tileWidth} * m_pyramid.levels().back().across;
    return static_cast<int>(std::min<std::int64_t>(width, INT32_MAX));
}

int KKvrDataSet::getHeight() const {
    const std::int64_t height =
        std::int64_t{m_pyramid.header().tileHeight} * m_pyramid.levels().back().down;
    return static_cast<int>(std::min<std::int64_t>(height, INT32_MAX));
}

KRect KKvrDataSet::getEnvelope() const {
    const KKvrHeader& header = m_pyramid.header();
    return KRect(header.minx, header.maxy, header.maxx, header.miny);
}

std::size_t KKvrDataSet::readTile(int level, int x, int y, unsigned char* bytes,
                                  std::size_t count) const {
    // Clearing comes first, so that a failed seek or a short read leaves zeros and not old bytes.
    std::fill(bytes, bytes + count, 0);
    const std::int64_t offset = m_pyramid.tileOffset(level, x, y);
    if (fseeko(m_file.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
    return std::fread(bytes, 1, count, m_file.get());
}
