// Polygon labels: at the area centroid of a convex ring; on the longest of
// five horizontal chords of a concave ring, whose pieces GEOS computes.

#include <cmath>

#include "map/geos_context.h"
#include "map/label_placement.h"
#include "map/label_placement_p.h"

namespace {

constexpr double kTolerance = 1e-13;
// Chords at 1/7 to 5/7 of the ring's height.
constexpr int kChordCount = 5;
constexpr double kChordDivisions = 7.0;

// The cross product of the edges into and out of vertex i.
double turnAt(const kcp_point* ring, int n, int i) {
    const kcp_point& before = ring[(i + n - 1) % n];
    const kcp_point& at = ring[i];
    const kcp_point& after = ring[(i + 1) % n];
    const double ax = at.m_x - before.m_x;
    const double ay = at.m_y - before.m_y;
    const double bx = after.m_x - at.m_x;
    const double by = after.m_y - at.m_y;
    return ax * by - ay * bx;
}

// Concave when the ring turns one way at one vertex and the other way at
// the next turning vertex; vertices on a straight edge do not turn and are
// passed over, so they cannot hide a change of direction.
bool isConcave(const kcp_point* ring, int n) {
    int previous = 0;
    for (int i = 0; i < n; ++i) {
        const double turn = turnAt(ring, n, i);
        const int sign = turn > 0.0 ? 1 : (turn < 0.0 ? -1 : 0);
        if (sign == 0) continue;
        if (previous != 0 && sign != previous) return true;
        previous = sign;
    }
    return false;
}

// Twice the signed area (shoelace).
double doubleArea(const kcp_point* ring, int n) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const kcp_point& a = ring[i];
        const kcp_point& b = ring[(i + 1) % n];
        sum += static_cast<double>(a.m_x) * b.m_y - static_cast<double>(b.m_x) * a.m_y;
    }
    return sum;
}

void placeAtCentroid(KLabelCache* cache, const kcp_point* ring, int n, double area2,
                     const char* text, const KMeasuredLabel& label) {
    double cx = 0.0;
    double cy = 0.0;
    for (int i = 0; i < n; ++i) {
        const kcp_point& a = ring[i];
        const kcp_point& b = ring[(i + 1) % n];
        const double cross =
            static_cast<double>(a.m_x) * b.m_y - static_cast<double>(b.m_x) * a.m_y;
        cx += (a.m_x + b.m_x) * cross;
        cy += (a.m_y + b.m_y) * cross;
    }
    cx /= 3.0 * area2;
    cy /= 3.0 * area2;
    KWriteLabel(cache, label.paint, static_cast<int>(cx - label.width / 2),
                static_cast<int>(cy - label.height / 2), 0, text);
}

// GEOS objects that are destroyed with the scope.
class GeosGeometry {
public:
    GeosGeometry(GEOSContextHandle_t context, GEOSGeometry* geometry)
        : m_context(context), m_geometry(geometry) {}
    ~GeosGeometry() {
        if (m_geometry) GEOSGeom_destroy_r(m_context, m_geometry);
    }
    GeosGeometry(const GeosGeometry&) = delete;
    GeosGeometry& operator=(const GeosGeometry&) = delete;

    GEOSGeometry* get() const { return m_geometry; }
    // Hands the geometry over to a GEOS call that takes ownership.
    GEOSGeometry* release() {
        GEOSGeometry* geometry = m_geometry;
        m_geometry = nullptr;
        return geometry;
    }

private:
    GEOSContextHandle_t m_context;
    GEOSGeometry* m_geometry;
};

GEOSGeometry* makeLineString(GEOSContextHandle_t context, double x0, double y, double x1) {
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, 2, 2);
    if (!sequence) return nullptr;
    GEOSCoordSeq_setXY_r(context, sequence, 0, x0, y);
    GEOSCoordSeq_setXY_r(context, sequence, 1, x1, y);
    return GEOSGeom_createLineString_r(context, sequence);
}

// The ring closed again, as a GEOS polygon.
GEOSGeometry* makePolygon(GEOSContextHandle_t context, const kcp_point* ring, int n) {
    GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(context, static_cast<unsigned>(n) + 1, 2);
    if (!sequence) return nullptr;
    for (int i = 0; i <= n; ++i) {
        const kcp_point& p = ring[i % n];
        GEOSCoordSeq_setXY_r(context, sequence, static_cast<unsigned>(i), p.m_x, p.m_y);
    }
    GeosGeometry shell(context, GEOSGeom_createLinearRing_r(context, sequence));
    if (!shell.get()) return nullptr;
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(context, shell.get(), nullptr, 0);
    if (polygon) shell.release();
    return polygon;
}

// The longest piece of a chord so far: its two ends and its length.
struct Chord {
    double x0 = 0.0;
    double x1 = 0.0;
    double y = 0.0;
    double length = -1.0;
};

// Every line string of an intersection result (members of collections
// included) that is longer than the best chord by more than the tolerance
// becomes the best chord, so the first of equal pieces stays.
void takeLongerPieces(GEOSContextHandle_t context, const GEOSGeometry* piece, Chord& best) {
    const int type = GEOSGeomTypeId_r(context, piece);
    if (type == GEOS_MULTILINESTRING || type == GEOS_GEOMETRYCOLLECTION) {
        const int count = GEOSGetNumGeometries_r(context, piece);
        for (int i = 0; i < count; ++i)
            takeLongerPieces(context, GEOSGetGeometryN_r(context, piece, i), best);
        return;
    }
    if (type != GEOS_LINESTRING) return;
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context, piece);
    unsigned size = 0;
    if (!sequence || !GEOSCoordSeq_getSize_r(context, sequence, &size) || size < 2) return;
    double length = 0.0;
    if (!GEOSLength_r(context, piece, &length)) return;
    if (best.length >= 0.0 && length - best.length <= kTolerance) return;
    // The chord's two ends: a piece that passes a vertex of the ring may
    // carry that vertex between them.
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    if (!GEOSCoordSeq_getXY_r(context, sequence, 0, &x0, &y0) ||
        !GEOSCoordSeq_getXY_r(context, sequence, size - 1, &x1, &y1))
        return;
    best = Chord{x0, x1, y0, length};
}

// Step 3 of the polygon rule: the five chords across the ring's bounding
// box, cut by the ring.
bool longestChord(const kcp_point* ring, int n, Chord& best) {
    GEOSContextHandle_t context = KGetGeosContext();
    if (!context) {
        KInitGeosContext();
        context = KGetGeosContext();
    }
    if (!context) return false;
    GeosGeometry polygon(context, makePolygon(context, ring, n));
    if (!polygon.get()) return false;
    double minx = ring[0].m_x, maxx = ring[0].m_x, miny = ring[0].m_y, maxy = ring[0].m_y;
    for (int i = 1; i < n; ++i) {
        minx = std::fmin(minx, ring[i].m_x);
        maxx = std::fmax(maxx, ring[i].m_x);
        miny = std::fmin(miny, ring[i].m_y);
        maxy = std::fmax(maxy, ring[i].m_y);
    }
    const double step = (maxy - miny) / kChordDivisions;
    for (int k = 1; k <= kChordCount; ++k) {
        GeosGeometry line(context, makeLineString(context, minx, miny + step * k, maxx));
        if (!line.get()) continue;
        // A ring that crosses itself makes GEOS fail: that chord gives no piece.
        GeosGeometry pieces(context, GEOSIntersection_r(context, polygon.get(), line.get()));
        if (pieces.get()) takeLongerPieces(context, pieces.get(), best);
    }
    return best.length >= 0.0;
}

void placeOnChord(KLabelCache* cache, const kcp_point* ring, int n, const char* text,
                  const KMeasuredLabel& label) {
    Chord chord;
    if (!longestChord(ring, n, chord)) return;
    KWriteLabel(cache, label.paint, static_cast<int>((chord.x0 + chord.x1) / 2.0 - label.width / 2),
                static_cast<int>(chord.y - label.height / 2), 0, text);
}

}  // namespace

void placePolygonLabel(KLabelCache* cache, const kcp_point* points, int n, const char* text,
                       const kcp_paint* paint) {
    if (!points || n < 3) return;
    const double area2 = doubleArea(points, n);
    if (std::fabs(area2) / 2.0 <= kTolerance) return;
    KMeasuredLabel label;
    if (!KMeasureLabel(cache, text, paint, label)) return;
    if (isConcave(points, n)) {
        placeOnChord(cache, points, n, text, label);
    } else {
        placeAtCentroid(cache, points, n, area2, text, label);
    }
}
