#pragma once
// KRasterLayer: the base of the raster layers (GDAL and KVR). Before the
// layer pass the redraw gives every raster layer a chance to draw a quick
// preview (paintCache).

#include <vector>

#include "map/layer.h"

// The value of one band at one pixel.
struct KRasterBandValue {
    double value = 0.0;
    // The value is the band's nodata value: the pixel holds no data there.
    bool noData = false;
    // Significant decimal digits the band's type keeps; 0 for a band of
    // whole numbers.
    int digits = 0;
};

// The pixel of a raster under a point: its column and row counted from the
// raster's top left, and the value of every band, band 1 first.
struct KRasterPixel {
    int column = 0;
    int row = 0;
    std::vector<KRasterBandValue> bands;
};

class KRasterLayer : public KLayer {
public:
    ~KRasterLayer() override;

    int getType() const override;
    // Raster size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // Draws a quick preview of the raster; the base draws none.
    virtual void paintCache(KPaintEnv* env);
    // The pixel under the point (x, y), given in the raster's own
    // coordinates, on the grid the layer draws. 1 when found; 0 when the
    // point lies outside the raster or the pixel cannot be read. The base
    // finds none. Called on the thread that draws the layer.
    virtual int getPixelValues(double x, double y, KRasterPixel& pixel) const;

protected:
    explicit KRasterLayer(const char* className) : KLayer(className) {}
};
