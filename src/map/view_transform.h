#pragma once
// The view transform shared by the map control and the paint environment:
// a view of width x height pixels centred on (cx, cy) at scale map units per
// pixel, turned counter-clockwise by a rotation in degrees about its centre.
// Screen y grows downwards, map y upwards.

#include "geometry/rect.h"

class kcp_point;

struct KViewTransform {
    double centerx = 0.0;
    double centery = 0.0;
    double scale = 1.0;
    double rotation = 0.0;
    double width = 0.0;
    double height = 0.0;

    // The rectangle seen by the unrotated view.
    KRect getMapBounds() const;
    // Whether the rotation is large enough to be applied (1e-13 or more).
    bool isRotated() const;
    // Turns the point by angle degrees about the view centre.
    void rotate(double angle, double& x, double& y) const;
    // A map point to its pixel, without rotation: the pixel whose top-left
    // corner is at or before the point, each coordinate truncated toward zero.
    kcp_point toScreen(double x, double y) const;
    // As toScreen, turning the point by the view rotation first.
    kcp_point mapToScreen(double x, double y) const;
};

// The rotation angle in radians, with the value of pi the drawing code has
// always used.
double KViewRadians(double degrees);

// A screen coordinate computed in doubles as an int, truncated toward zero.
// Points far off the view are pinned to +/- 2^30 (NaN to the negative end)
// so that the conversion stays defined and symbol offsets cannot overflow.
// Inline: it runs once per vertex of every feature drawn.
inline int KTruncateToPixel(double value) {
    constexpr double kPixelLimit = 1073741824.0;  // 2^30
    if (!(value > -kPixelLimit)) return -static_cast<int>(kPixelLimit);
    if (value > kPixelLimit) return static_cast<int>(kPixelLimit);
    return static_cast<int>(value);
}
