#pragma once
// KClipSide: one window side of the polygon clipping pipeline
// (Sutherland-Hodgman). It keeps the part of the ring on the inside of one
// boundary line and passes it on to the next stage.

#include "geometry/clip_stage.h"

class KClipSide : public KClipStage {
public:
    // A stage for the boundary x = value (isx) or y = value; keepGreater
    // tells which side is inside. next is not owned.
    KClipSide(double value, bool isx, bool keepGreater, KClipStage* next);

    void addPoint(double x, double y) override;
    // Processes the closing edge back to the first point, then closes the
    // next stage.
    void close() override;

    // Starts a new ring.
    void reset() { m_first = true; }

private:
    bool isInside(double x, double y) const;
    void passCrossing(double x, double y);

    double m_value;
    bool m_isx;
    bool m_keepgreater;
    KClipStage* m_next;
    bool m_first = true;
    double m_firstx = 0.0;
    double m_firsty = 0.0;
    double m_prevx = 0.0;
    double m_prevy = 0.0;
    bool m_previnside = false;
};
