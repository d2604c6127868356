#pragma once
// KPolylineClip: cuts a polyline into the pieces that lie inside the clip
// window, point by point.
//
// Each point gets an outcode (which sides of the window it lies beyond); a
// segment is dropped when both ends lie beyond the same side, kept when both
// are inside, and otherwise cut where it crosses the window's edges. A step
// that leaves the window ends a piece; the caller takes the piece from the
// output and clears it. clipLine does the whole walk for one polyline or ring
// outline.

#include <vector>

#include "kcp/kcp_large_memory.h"

class KPolylineClip {
public:
    // The window as left, top, right, bottom (as the KRect constructor).
    KPolylineClip(double left, double top, double right, double bottom);

    void setWindow(double left, double top, double right, double bottom);

    // Starts a new polyline: clears the output and forgets the previous point.
    void reset();

    // Feeds the next point. Answers true when the output now ends a piece.
    bool step(double x, double y);

    // Drops the finished piece; the previous point is kept, so the next step
    // continues the same polyline.
    void clearOutput() { m_count = 0; }

    int getCount() const { return m_count; }
    const double* getX() const { return m_x.data(); }
    const double* getY() const { return m_y.data(); }

    // Clips the polyline of n points and calls drawPiece(x, y, count) for
    // every piece of more than one point, in order. A ring outline (closed)
    // gets one more step back to its first point unless its last point
    // already equals it. The arrays handed to drawPiece are the clipper's
    // output, valid only during the call.
    template <class DrawPiece>
    void clipLine(const double* x, const double* y, int n, bool closed, DrawPiece&& drawPiece);

private:
    enum class Crossing { kFound, kAtInsidePoint, kNone };

    int outcode(double x, double y) const;
    bool leaveWindow(double x, double y, int code);
    void enterWindow(double x, double y);
    bool crossWindow(double x, double y);
    Crossing sideCrossing(double insideX, double insideY, double outsideX, double outsideY,
                          int sides, double* crossX, double* crossY) const;
    bool crossingsThroughWindow(double x1, double y1, double x2, double y2, double* crossX,
                                double* crossY) const;
    bool boundaryCrossing(int side, double x1, double y1, double x2, double y2, double* crossX,
                          double* crossY) const;
    bool liesOnBoundary(int side, double x, double y) const;
    void append(double x, double y);
    void grow();
    static bool needsClosingStep(const double* x, const double* y, int n, bool closed);

    double m_minx;
    double m_maxy;
    double m_maxx;
    double m_miny;
    // The output arrays only grow and are reused across polylines and
    // redraws; m_capacity is the number of points they hold, m_count the
    // number in use.
    KCPLargeVector<double> m_x;
    KCPLargeVector<double> m_y;
    int m_capacity = 0;
    int m_count = 0;
    bool m_first = true;
    double m_prevx = 0.0;
    double m_prevy = 0.0;
    int m_prevcode = 0;
};

template <class DrawPiece>
void KPolylineClip::clipLine(const double* x, const double* y, int n, bool closed,
                             DrawPiece&& drawPiece) {
    reset();
    const int steps = needsClosingStep(x, y, n, closed) ? n + 1 : n;
    for (int i = 0; i < steps; ++i) {
        if (!step(x[i % n], y[i % n])) continue;
        if (m_count > 1) drawPiece(getX(), getY(), m_count);
        clearOutput();
    }
    if (m_count > 1) drawPiece(getX(), getY(), m_count);
}
