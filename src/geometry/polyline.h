#pragma once
// KPolyline: one or more parts, each a run of vertices kept as parallel
// coordinate arrays. KPolygon shares the layout.

#include <vector>

#include "geometry/geometry_math_envelope.h"

class KPolyline : public KGeometryMathEnvelope {
public:
    KPolyline();
    KPolyline(int hasM, int hasZ);

    // Appends a part holding a copy of the n coordinates; its Z and M (when
    // flagged) start as zeros. 0 when n is negative, an array is missing or
    // memory runs out.
    int addPart(int n, const double* x, const double* y);
    // Appends a vertex (Z and M 0) to an existing part; 0 when part is out of
    // range.
    int appendPoint(int part, double x, double y);
    // part == m_partnum opens a new one-point part; beyond that it fails.
    int addPoint(int part, double x, double y);
    // 0 when part is out of range.
    int getPartPointCount(int part) const;
    // 0 when the geometry has no Z (M) or part or i is out of range.
    int setZ(int part, int i, double value);
    int setM(int part, int i, double value);

    KPolyline* clone() const override;

    std::vector<std::vector<double>> m_partx;
    std::vector<std::vector<double>> m_party;
    // Present (one array per part) only when m_hasz / m_hasm.
    std::vector<std::vector<double>> m_partz;
    std::vector<std::vector<double>> m_partm;
    std::vector<int> m_partcount;
    int m_partnum = 0;

protected:
    KPolyline(const char* className, int type, int hasM, int hasZ);

    void widenOverAllVertices() const override;
    // Gives an empty copy (of the same class) all parts and Z/M values.
    void copyPartsInto(KPolyline& copy) const;

private:
    bool isVertex(int part, int i) const;
    // Room for one more part, so that storing it cannot fail half-way.
    void reservePart();
    // Takes back the arrays of a part whose storing failed.
    void dropPartialPart();
};
