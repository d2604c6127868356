/*
 * Gives raster layers their defaults: no preview, and a pixel query answering 0 with its output
 * untouched.
 */
#include "map/raster_layer.h"

KRasterLayer::~KRasterLayer() = default;

int KRasterLayer::getType() const {
    return KLT_Raster;
}

void KRasterLayer::paintCache(KPaintEnv*) {}

int KRasterLayer::getPixelValues(double, double, KRasterPixel&) const {
    return 0;
}
