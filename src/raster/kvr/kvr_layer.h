#pragma once
// KKvrLayer: draws a KVR file from the one level of its pyramid that suits
// the scale, reading only the tiles of that level that meet the view. No
// tile is kept from one redraw to the next, and there is no quick preview
// (paintCache draws nothing). A file whose coordinate system (kept beside
// it) is not the map's is warped into the map's system (kvr_warp.h).

#include <vector>

#include "data/data_source.h"
#include "geometry/rect.h"
#include "map/data_set_link.h"
#include "map/raster_layer.h"
#include "symbols/surface.h"

class KKvrDataSet;
struct KKvrTileRange;

// What the last paintLayer read: the level drawn (-1 when nothing was
// drawn) and the number of tiles read from the file.
struct KKvrPaintStats {
    int level = -1;
    int tilesRead = 0;
};

class KKvrLayer : public KRasterLayer {
public:
    explicit KKvrLayer(KKvrDataSet* dataSet);
    ~KKvrLayer() override;

    KDataSet* getDataSet() const override;
    // The extent of the file's header; the empty rectangle once the set is
    // closed.
    KRect getEnvelope() const override;
    void paintLayer(KPaintEnv* env) override;
    int getWidth() const override;
    int getHeight() const override;
    // The pixel of the finest level: red, green and blue (a KVR file has
    // no nodata).
    int getPixelValues(double x, double y, KRasterPixel& pixel) const override;

    const KKvrPaintStats& getPaintStats() const { return m_stats; }

private:
    KKvrDataSet* kvrDataSet() const;
    void paintWarped(KPaintEnv& env, const KKvrDataSet& dataSet, const KRect& view);
    // The tiles of the range side by side in one bitmap at least as large
    // as the view; none when the bitmaps cannot be had.
    KBitmapPtr buildMosaic(const KKvrDataSet& dataSet, int level, const KKvrTileRange& range,
                           int viewWidth, int viewHeight);
    // Reads one tile into the tile bitmap, turning its bottom-up rows of
    // blue, green and red into the bitmap's rows.
    void readTile(const KKvrDataSet& dataSet, int level, int x, int y, KSurfaceBitmap* tile);

    KDataSetLink m_dataset;
    KKvrPaintStats m_stats;
    // Tile and row buffers, kept from one redraw to the next.
    std::vector<unsigned char> m_tilebytes;
    std::vector<unsigned char> m_rowrgb;
};
