#pragma once
// Comparisons of doubles in geometry code. Two values are equal when they
// differ by less than the absolute tolerance; "less" means smaller and not
// equal, "at most" means smaller or equal. Coordinates that went through
// arithmetic (interpolated crossings, feet of perpendiculars) then still
// compare equal to the vertices they were derived from.

#include <cmath>

inline constexpr double kGeometryTolerance = 1e-13;

inline bool geomEqual(double a, double b) {
    return std::fabs(a - b) < kGeometryTolerance;
}
inline bool geomLess(double a, double b) {
    return a < b && !geomEqual(a, b);
}
inline bool geomGreater(double a, double b) {
    return geomLess(b, a);
}
inline bool geomAtMost(double a, double b) {
    return a < b || geomEqual(a, b);
}
inline bool geomAtLeast(double a, double b) {
    return geomAtMost(b, a);
}

// -1, 0 or 1; values within the tolerance of zero count as zero.
inline int geomSign(double value) {
    if (geomEqual(value, 0.0)) return 0;
    return value > 0.0 ? 1 : -1;
}
