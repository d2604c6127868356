/*
 * Map points become pixels in two steps: an optional turn about the view centre, then a shift to
 * the top-left corner and a division by scale. mapToScreen does both, toScreen the second alone.
 * scale must not be zero.
 */
#include "map/view_transform.h"

#include <cmath>

#include "geometry/geometry_tolerance.h"
#include "symbols/kcp_element.h"

namespace {

constexpr double kDrawingPi = 3.14159265;

}  // namespace

double KViewRadians(double degrees) {
    return degrees * kDrawingPi / 180.0;
}

KRect KViewTransform::getMapBounds() const {
    const double halfWidth = scale * width * 0.5;
    const double halfHeight = scale * height * 0.5;
    return KRect(centerx - halfWidth, centery + halfHeight, centerx + halfWidth,
                 centery - halfHeight);
}

bool KViewTransform::isRotated() const {
    return std::fabs(rotation) >= kGeometryTolerance;
}

void KViewTransform::rotate(double angle, double& x, double& y) const {
    const double r = KViewRadians(angle);
    // Both offsets are taken before x is overwritten, since y's new value needs the old x.
    const double dx = x - centerx;
    const double dy = y - centery;
    x = centerx + std::cos(r) * dx - std::sin(r) * dy;
    y = centery + std::sin(r) * dx + std::cos(r) * dy;
}

kcp_point KViewTransform::toScreen(double x, double y) const {
    const double left = centerx - scale * width * 0.5;
    const double top = centery + scale * height * 0.5;
    // With the centre at (0, 0), scale 2 and 100 x 50 pixels, (10, 20) gives (55, 15).
    return kcp_point(KTruncateToPixel((x - left) / scale), KTruncateToPixel((top - y) / scale));
}

kcp_point KViewTransform::mapToScreen(double x, double y) const {
    if (isRotated()) rotate(rotation, x, y);
    return toScreen(x, y);
}
