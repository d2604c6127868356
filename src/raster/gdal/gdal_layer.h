#pragma once
// KGDALLayer: draws the part of a GDAL raster that the view shows. Only the
// visible window is read, resampled by GDAL to the output size; the last
// picture drawn is kept so that the next redraw can show it rescaled at once
// (paintCache) until the fresh one is read.
//
// With the option "RASTER_BLOCK_DISPLAY" = "YES" a large window is read and
// drawn in blocks of 128 x 128 output pixels, each shown as soon as it is
// read; the kept picture is then the whole window assembled from the blocks.
//
// A raster whose coordinate system is not the map's is warped into the
// map's system by GDAL, over the view's window only and at the view's
// resolution (gdal_warped_window.h).

#include <vector>

#include "data/data_source.h"
#include "geometry/rect.h"
#include "map/data_set_link.h"
#include "map/raster_layer.h"
#include "raster/gdal/gdal_image.h"
#include "symbols/surface.h"

class KGDALDataSet;
struct KSurfaceContext;

class KGDALLayer : public KRasterLayer {
public:
    explicit KGDALLayer(KGDALDataSet* dataSet);
    ~KGDALLayer() override;

    KDataSet* getDataSet() const override;
    // The data set's extent; the empty rectangle once the set is closed.
    KRect getEnvelope() const override;
    void paintLayer(KPaintEnv* env) override;
    int getWidth() const override;
    int getHeight() const override;
    void paintCache(KPaintEnv* env) override;
    // Reads the pixel of every band through the set's handle; nodata as
    // the band declares it.
    int getPixelValues(double x, double y, KRasterPixel& pixel) const override;

private:
    KGDALDataSet* gdalDataSet() const;
    // Whether the raster must be warped to be drawn on the environment's map.
    bool needsWarp(const KPaintEnv& env) const;
    void paintWarped(KPaintEnv& env, KGDALDataSet& dataSet, const KRect& view);
    // Draws the picture of the window at its place in the view and keeps it.
    void showPicture(KPaintEnv& env, const KRect& view, KBitmapPtr picture,
                     const KGDALImageRequest& request, bool drawn);
    // The picture of the request's window, C x D pixels; in block display the
    // blocks are also drawn onto the surface (when one is given) at the
    // window's place (x, y). None when nothing could be read.
    KBitmapPtr readPicture(KGDALDataSet& dataSet, const KGDALBandLayout& layout,
                           const KGDALImageRequest& request, KSurfaceContext* surface, int x, int y,
                           bool& drawn);
    KBitmapPtr readInBlocks(KGDALDataSet& dataSet, const KGDALBandLayout& layout,
                            const KGDALImageRequest& request, const KPixelWindow& pixels,
                            KSurfaceContext* surface, int x, int y);
    // The last read image as a new bitmap.
    KBitmapPtr imageBitmap() const;

    KDataSetLink m_dataset;
    KBitmapPtr m_cachedbitmap;
    KRect m_cachedwindow;
    // Whether the picture being read, and the kept one, have transparent
    // pixels (drawn with their key colour left out).
    bool m_pictureKeyed = false;
    bool m_cachedKeyed = false;
    // Read buffers, kept from one redraw to the next.
    KRgbImage m_image;
    std::vector<unsigned char> m_scratch;
};
