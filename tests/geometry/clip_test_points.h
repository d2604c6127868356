#pragma once
// Point lists for the clipper tests, printable by GoogleTest.

#include <cmath>
#include <ostream>
#include <vector>

struct Pt {
    double x;
    double y;
};

using Points = std::vector<Pt>;

inline bool operator==(const Pt& a, const Pt& b) {
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, const Pt& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}

inline std::vector<double> xsOf(const Points& points) {
    std::vector<double> xs;
    for (const Pt& p : points) xs.push_back(p.x);
    return xs;
}

inline std::vector<double> ysOf(const Points& points) {
    std::vector<double> ys;
    for (const Pt& p : points) ys.push_back(p.y);
    return ys;
}

inline Points pointsOf(const double* x, const double* y, int count) {
    Points points;
    for (int i = 0; i < count; ++i) points.push_back({x[i], y[i]});
    return points;
}

// Every point finite and inside the window [0, 10] x [0, 10], boundary
// included, up to the geometry tolerance.
inline bool allFiniteInWindow(const Points& points) {
    for (const Pt& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        if (p.x < -1e-13 || p.x > 10 + 1e-13 || p.y < -1e-13 || p.y > 10 + 1e-13) return false;
    }
    return true;
}
