/*
 * Holds a layer's optional name and decides from its visibility flag and scale range whether it is
 * drawn.
 */
#include "map/layer.h"

#include "geometry/geometry_tolerance.h"

KLayer::KLayer(const char* className) : KObject(className), m_name("layer") {}

KLayer::~KLayer() = default;

int KLayer::getType() const {
    return 0;
}

void KLayer::setName(const char* name) {
    if (name) {
        m_name = name;
    } else {
        m_name.reset();
    }
}

const char* KLayer::getName() const {
    return m_name ? m_name->c_str() : nullptr;
}

bool KLayer::isDrawnAtScale(double s) const {
    return m_visible != 0 && KScaleInRange(s, m_scalemin, m_scalemax);
}

bool KScaleInRange(double s, double scalemin, double scalemax) {
    // With bounds 2 and 10, scales 2 and 10 are inside and 1.5 is outside; a bound of 0 leaves its
    // side open.
    if (geomGreater(scalemin, 0.0) && geomLess(s, scalemin)) return false;
    if (geomGreater(scalemax, 0.0) && geomGreater(s, scalemax)) return false;
    return true;
}
