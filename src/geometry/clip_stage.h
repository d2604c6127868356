#pragma once
// KClipStage: one stage of the polygon clipping pipeline.
//
// A ring is streamed point by point through a chain of stages (four window
// sides, then the output), so no intermediate ring is ever built.

class KClipStage {
public:
    KClipStage() = default;
    virtual ~KClipStage() = default;

    KClipStage(const KClipStage&) = delete;
    KClipStage& operator=(const KClipStage&) = delete;

    // Receives the next point of the ring.
    virtual void addPoint(double x, double y) = 0;
    // The ring has ended: the stage finishes its closing edge and passes the
    // end on down the chain.
    virtual void close() = 0;
};
