#pragma once
// KRasterLayer: the base of the raster layers (GDAL and KVR). Before the
// layer pass the redraw gives every raster layer a chance to draw a quick
// preview (paintCache).

#include "map/layer.h"

class KRasterLayer : public KLayer {
public:
    ~KRasterLayer() override;

    int getType() const override;
    // Raster size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // Draws a quick preview of the raster; the base draws none.
    virtual void paintCache(KPaintEnv* env);

protected:
    explicit KRasterLayer(const char* className) : KLayer(className) {}
};
