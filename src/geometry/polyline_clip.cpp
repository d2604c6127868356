#include "geometry/polyline_clip.h"

#include <cmath>
#include <utility>

#include "geometry/geometry_tolerance.h"
#include "geometry/line_equation.h"

namespace {

// Outcode bits.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kTop = 4;
constexpr int kBottom = 8;

// The order in which the sides of an outcode are tried.
constexpr int kSideOrder[] = {kLeft, kRight, kBottom, kTop};

bool isVerticalSide(int side) {
    return side == kLeft || side == kRight;
}

double squaredDistance(double x1, double y1, double x2, double y2) {
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

}  // namespace

KPolylineClip::KPolylineClip(double left, double top, double right, double bottom) {
    setWindow(left, top, right, bottom);
}

void KPolylineClip::setWindow(double left, double top, double right, double bottom) {
    m_minx = left;
    m_maxy = top;
    m_maxx = right;
    m_miny = bottom;
}

void KPolylineClip::reset() {
    m_count = 0;
    m_first = true;
}

bool KPolylineClip::step(double x, double y) {
    const int code = outcode(x, y);
    bool pieceEnds = false;
    if (m_first) {
        m_first = false;
        if (code == 0) append(x, y);
    } else if ((code & m_prevcode) != 0) {
        // The segment lies wholly beyond one side.
    } else if (m_prevcode == 0 && code == 0) {
        append(x, y);
    } else if (m_prevcode == 0) {
        pieceEnds = leaveWindow(x, y, code);
    } else if (code == 0) {
        enterWindow(x, y);
    } else {
        pieceEnds = crossWindow(x, y);
    }
    m_prevx = x;
    m_prevy = y;
    m_prevcode = code;
    return pieceEnds;
}

// A point within the tolerance of a boundary is inside on that axis.
int KPolylineClip::outcode(double x, double y) const {
    int code = 0;
    if (geomLess(x, m_minx)) {
        code |= kLeft;
    } else if (geomGreater(x, m_maxx)) {
        code |= kRight;
    }
    if (geomLess(y, m_miny)) {
        code |= kBottom;
    } else if (geomGreater(y, m_maxy)) {
        code |= kTop;
    }
    return code;
}

// The segment from the previous (inside) point to (x, y) leaves the window:
// the piece ends at the crossing. When the previous point lies on the side
// it leaves by, it is itself the crossing and already ends the output.
bool KPolylineClip::leaveWindow(double x, double y, int code) {
    double crossX = 0.0;
    double crossY = 0.0;
    switch (sideCrossing(m_prevx, m_prevy, x, y, code, &crossX, &crossY)) {
        case Crossing::kFound:
            append(crossX, crossY);
            return true;
        case Crossing::kAtInsidePoint:
            return true;
        case Crossing::kNone:
            break;
    }
    return false;
}

// The segment from the previous (outside) point to (x, y) enters the window:
// a new piece starts at the crossing, or at the point itself when it lies on
// the side the segment enters by.
void KPolylineClip::enterWindow(double x, double y) {
    double crossX = 0.0;
    double crossY = 0.0;
    switch (sideCrossing(x, y, m_prevx, m_prevy, m_prevcode, &crossX, &crossY)) {
        case Crossing::kFound:
            append(crossX, crossY);
            append(x, y);
            break;
        case Crossing::kAtInsidePoint:
            append(x, y);
            break;
        case Crossing::kNone:
            break;
    }
}

// Both ends are outside, beyond different sides: the part of the segment in
// the window, if any, is a piece of its own.
bool KPolylineClip::crossWindow(double x, double y) {
    double crossX[2];
    double crossY[2];
    if (!crossingsThroughWindow(m_prevx, m_prevy, x, y, crossX, crossY)) return false;
    append(crossX[0], crossY[0]);
    append(crossX[1], crossY[1]);
    return true;
}

// Only the first side (in the order left, right, bottom, top) whose crossing
// lies on the window's edge is taken.
KPolylineClip::Crossing KPolylineClip::sideCrossing(double insideX, double insideY, double outsideX,
                                                    double outsideY, int sides, double* crossX,
                                                    double* crossY) const {
    for (int side : kSideOrder) {
        if ((sides & side) == 0) continue;
        if (liesOnBoundary(side, insideX, insideY)) return Crossing::kAtInsidePoint;
        if (boundaryCrossing(side, insideX, insideY, outsideX, outsideY, crossX, crossY)) {
            return Crossing::kFound;
        }
    }
    return Crossing::kNone;
}

// Fills the two crossings, the one nearer to (x1, y1) first.
bool KPolylineClip::crossingsThroughWindow(double x1, double y1, double x2, double y2,
                                           double* crossX, double* crossY) const {
    // A segment running along a boundary only touches the window.
    if (geomEqual(x1, x2) && (geomEqual(x1, m_minx) || geomEqual(x1, m_maxx))) return false;
    if (geomEqual(y1, y2) && (geomEqual(y1, m_miny) || geomEqual(y1, m_maxy))) return false;

    int found = 0;
    bool bottomTaken = false;
    bool topTaken = false;
    for (int side : {kLeft, kRight}) {
        if (!boundaryCrossing(side, x1, y1, x2, y2, &crossX[found], &crossY[found])) continue;
        // A crossing in a corner must not be found again on the other side.
        bottomTaken = bottomTaken || geomEqual(crossY[found], m_miny);
        topTaken = topTaken || geomEqual(crossY[found], m_maxy);
        ++found;
    }
    if (found < 2 && !bottomTaken &&
        boundaryCrossing(kBottom, x1, y1, x2, y2, &crossX[found], &crossY[found])) {
        ++found;
    }
    if (found < 2 && !topTaken &&
        boundaryCrossing(kTop, x1, y1, x2, y2, &crossX[found], &crossY[found])) {
        ++found;
    }
    if (found < 2) return false;

    if (geomLess(squaredDistance(x1, y1, crossX[1], crossY[1]),
                 squaredDistance(x1, y1, crossX[0], crossY[0]))) {
        std::swap(crossX[0], crossX[1]);
        std::swap(crossY[0], crossY[1]);
    }
    return true;
}

// Where the line of the segment meets the line of one window side, counted
// only when that point lies on the window's edge. The coordinate along the
// boundary is set to the boundary value exactly.
bool KPolylineClip::boundaryCrossing(int side, double x1, double y1, double x2, double y2,
                                     double* crossX, double* crossY) const {
    KLineEquation boundary{};
    switch (side) {
        case kLeft:
            boundary = lineThrough(m_minx, m_miny, m_minx, m_maxy);
            break;
        case kRight:
            boundary = lineThrough(m_maxx, m_miny, m_maxx, m_maxy);
            break;
        case kBottom:
            boundary = lineThrough(m_minx, m_miny, m_maxx, m_miny);
            break;
        default:
            boundary = lineThrough(m_minx, m_maxy, m_maxx, m_maxy);
            break;
    }
    double x = 0.0;
    double y = 0.0;
    if (!intersectLines(lineThrough(x1, y1, x2, y2), boundary, &x, &y)) return false;
    if (isVerticalSide(side)) {
        x = side == kLeft ? m_minx : m_maxx;
        if (!geomAtLeast(y, m_miny) || !geomAtMost(y, m_maxy)) return false;
    } else {
        y = side == kBottom ? m_miny : m_maxy;
        if (!geomAtLeast(x, m_minx) || !geomAtMost(x, m_maxx)) return false;
    }
    *crossX = x;
    *crossY = y;
    return true;
}

bool KPolylineClip::liesOnBoundary(int side, double x, double y) const {
    switch (side) {
        case kLeft:
            return geomEqual(x, m_minx);
        case kRight:
            return geomEqual(x, m_maxx);
        case kBottom:
            return geomEqual(y, m_miny);
        default:
            return geomEqual(y, m_maxy);
    }
}

// A point with a NaN or infinite coordinate (only possible when the input
// held one) is not kept, so the pieces handed to the screen conversion are
// always finite.
void KPolylineClip::append(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (m_count == m_capacity) grow();
    m_x[m_count] = x;
    m_y[m_count] = y;
    ++m_count;
}

// Grows to exactly the new count; std::vector keeps spare room behind that
// size, so a long polyline does not reallocate at every point.
void KPolylineClip::grow() {
    m_capacity = m_count + 1;
    m_x.resize(m_capacity);
    m_y.resize(m_capacity);
}

bool KPolylineClip::needsClosingStep(const double* x, const double* y, int n, bool closed) {
    return closed && n > 1 && (!geomEqual(x[0], x[n - 1]) || !geomEqual(y[0], y[n - 1]));
}
