#pragma once
// KFeatureDrawing: one feature on its way to the screen, shared by the
// drawing of geometries (KDriver) and of raw shape records (KShapeDriver).
//
// The feature's parts are first added as they are stored, then prepared in
// one pass over their vertices: converted from the layer's coordinate
// system to the map's (a part at a time; vertices the map's system cannot
// show are left out), turned by the view rotation, checked to be finite
// numbers, and measured (lines without length and rings without area are
// left out). Without conversion or rotation the vertices are read where
// they are stored; otherwise they go to the environment's scratch arrays.
// Then the parts are drawn as points, lines or one polygon.

#include <memory>

#include "crs/crs_transform.h"
#include "map/screen_mapping.h"

class KCoordinateReferenceSystem;
class KFeatureLayer;
class KPaintEnv;
class kcp_paint;
struct KPreparedPart;
enum class KClipPlace;

// Strokes (and labels, given a text) the polyline of n map points: cut by
// the environment's polyline clipper, each piece converted to pixels
// without repeats. A closed outline gets one more step back to its first
// point. place, when known, says the line lies wholly inside the clip
// window (the clipper would hand it on whole) or wholly outside (nothing
// would be left): the clipper is then not run. mapping is the environment's
// (KScreenMapping(env)), made once by the caller. KDriver::paintLine is this
// with the place unknown.
void drawLine(KPaintEnv& env, const KScreenMapping& mapping, const double* x, const double* y,
              int n, bool closed, KClipPlace place, const kcp_paint* paint, const char* text,
              KFeatureLayer* layer);

class KFeatureDrawing {
public:
    // text (none or empty: no label) and paint must outlive the drawing. mapCrs,
    // when given, is the system the vertices of the layer's data set are
    // converted to.
    KFeatureDrawing(KPaintEnv& env, KFeatureLayer* layer, const KCoordinateReferenceSystem* mapCrs,
                    const kcp_paint* paint, const char* text);

    KFeatureDrawing(const KFeatureDrawing&) = delete;
    KFeatureDrawing& operator=(const KFeatureDrawing&) = delete;

    // Whether the environment has something to draw on: a surface, and a
    // view with pixels and a scale.
    static bool canDraw(const KPaintEnv* env);

    // Adds a part of n vertices; the arrays must stay until drawn.
    void addPart(const double* x, const double* y, int n);

    // Each vertex of every part as a point with its label.
    void drawPoints();
    // Every part of more than one point as a polyline with its labels.
    void drawLines();
    // All parts as the rings of one polygon: filled together, then each
    // outlined. traceTag, when given, receives the stages of each ring.
    void drawPolygon(const char* traceTag = nullptr);

private:
    enum class PartKind { kPoint, kLine, kRing };

    // Converts, turns and checks every part; false when the feature must
    // not be drawn (a vertex that is not a finite number, no memory).
    bool prepare(PartKind kind);
    KClipPlace clipPlace(const KPreparedPart& part) const;
    bool withinOnePixel(const KPreparedPart& part) const;
    bool convertsVertices() const;
    int convertPart(const KPreparedPart& part, double* outX, double* outY);
    static int dropLost(double* x, double* y, int n);
    void rotate(double* x, double* y, int n) const;
    void fillRings(const char* traceTag);

    KPaintEnv& m_env;
    KFeatureLayer* m_layer;
    const KCoordinateReferenceSystem* m_source = nullptr;
    const KCoordinateReferenceSystem* m_target = nullptr;
    // The layer's transformation of this redraw, else one of the drawing's
    // own (a feature drawn outside a layer's pass).
    KCrsTransform* m_transform = nullptr;
    std::unique_ptr<KCrsTransform> m_owntransform;
    const kcp_paint* m_paint;
    const char* m_text;
    KScreenMapping m_mapping;
    bool m_rotated = false;
    double m_cos = 1.0;
    double m_sin = 0.0;
};
