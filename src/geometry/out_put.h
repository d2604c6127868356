#pragma once
// KOutPut: the last stage of the polygon clipping pipeline, which collects
// the clipped ring.

#include <vector>

#include "geometry/clip_stage.h"

class KOutPut : public KClipStage {
public:
    KOutPut() = default;

    // Appends the point. A point with a NaN or infinite coordinate (possible
    // only when the input held one) is not kept, so the ring handed to the
    // screen conversion is always finite.
    void addPoint(double x, double y) override;
    void close() override {}

    // Starts a new ring; the arrays keep their size for reuse.
    void reset() { m_count = 0; }

    int getCount() const { return m_count; }
    const double* getX() const { return m_x.data(); }
    const double* getY() const { return m_y.data(); }

private:
    void grow();

    // The arrays only grow and are reused across rings and redraws;
    // m_capacity is the number of points they hold, m_count the number in use.
    std::vector<double> m_x;
    std::vector<double> m_y;
    int m_capacity = 0;
    int m_count = 0;
};
