#pragma once
// KMultiPoint: a set of points kept as parallel coordinate arrays.

#include <vector>

#include "geometry/geometry_math_envelope.h"

class KMultiPoint : public KGeometryMathEnvelope {
public:
    KMultiPoint();
    KMultiPoint(int hasM, int hasZ);
    // Copies the n coordinates; Z and M (when flagged) start as zeros. The
    // envelope is computed by the first getInfo().
    KMultiPoint(const double* x, const double* y, int n, int hasM, int hasZ);

    // Stores 0 as the new point's Z and M. Always 1.
    int appendPoint(double x, double y);
    // 0 when n is negative, an array is missing or memory runs out.
    int appendPoints(int n, const double* x, const double* y);
    // 0 when the geometry has no Z (M) or i is out of range.
    int setZ(int i, double value);
    int setM(int i, double value);

    // The copy's envelope is recomputed on its first getInfo().
    KMultiPoint* clone() const override;

    std::vector<double> m_x;
    std::vector<double> m_y;
    // Present (one value per point) only when m_hasm / m_hasz.
    std::vector<double> m_m;
    std::vector<double> m_z;
    int m_count = 0;

protected:
    void widenOverAllVertices() const override;
};
