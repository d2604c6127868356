/*
 * Equips the base control with a paint environment, without which redrawMapNew returns at once,
 * and offers the drawn surface as a PNG file or as raw pixel rows.
 */
#include "map/map_control_qt.h"

#include "map/driver_registration.h"
#include "map/geos_context.h"
#include "map/paint_env.h"
#include "symbols/surface.h"

KMapControl_qt::KMapControl_qt() : KMapControl("KMapControl_qt") {
    m_paintenv.reset(new KPaintEnv());
    registerDefaultDrivers();
    KInitGeosContext();
}

KMapControl_qt::~KMapControl_qt() = default;

bool KMapControl_qt::saveImage(const char* path) const {
    return m_hdc && path && saveSurfacePng(m_hdc, path);
}

const unsigned char* KMapControl_qt::getImageRows(int* bytesPerLine) const {
    return getBitmapRows(m_bitmap, bytesPerLine);
}
