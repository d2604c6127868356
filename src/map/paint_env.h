#pragma once
// KPaintEnv: the state of one redraw, handed to every layer, render, drawing
// and label routine: the surface, a copy of the view transform, the clippers
// for the visible rectangle, reusable coordinate buffers, the dodge-labels
// flag and the boxes of the labels placed so far.
//
// The control overwrites the surface, map and transform at the start of each
// redraw; the buffers and label box arrays live as long as the environment
// and only grow, so drawing allocates nothing per vertex.

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "geometry/geometry_math.h"
#include "geometry/polygon_clip.h"
#include "geometry/polyline_clip.h"
#include "geometry/rect.h"
#include "kcp/kcp_large_memory.h"
#include "kcp/kobject.h"
#include "map/draw_stats.h"
#include "map/drawing_buffers.h"
#include "map/view_transform.h"
#include "symbols/kcp_element.h"

class KCrsTransform;

class KCoordinateReferenceSystem;
class KMap;
class kcp_paint;
struct KLabelRecord;
struct KSurfaceContext;

class KPaintEnv : public KObject {
public:
    KPaintEnv();
    ~KPaintEnv() override;

    // When set, labels that collide with labels already placed are not drawn.
    void setDodgeLabel(int b);
    // Draws every layer of m_map, then every layer's labels by label weight.
    void redrawNew();
    // The visible rectangle from this environment's copy of the transform.
    KRect getMapBounds() const;
    // Creates the two clippers on first use, otherwise re-targets them.
    void setClipRect(double left, double top, double right, double bottom);
    // Grows m_xbuf and m_ybuf to hold at least n values each; never shrinks.
    // False (buffers unchanged) when the memory cannot be had.
    bool reservePoints(int n);
    // Collision test of a label's pieces (measured in the paint's font)
    // against the labels placed so far in this redraw: 1 and the pieces'
    // boxes join the placed ones when none collides, else 0.
    int checkLabel(const KLabelRecord& record, const kcp_paint* paint);
    // The corners of the box turned counter-clockwise by angle degrees about
    // its top-left corner, in the order top-left, bottom-left, bottom-right,
    // top-right of the unturned box.
    static std::array<KVertex, 4> getRotatedBox(int angle, const kcp_rect& box);

    // Grows m_screenpoints to at least n points and answers its first point;
    // none when the memory cannot be had.
    kcp_point* reserveScreenPoints(int n);
    // The clippers set by setClipRect; none before the first redraw.
    KPolylineClip* getPolylineClip() const { return m_polylineclip.get(); }
    KPolygonClip* getPolygonClip() const { return m_polygonclip.get(); }
    // The clippers' window as set by setClipRect, left below right and
    // bottom below top whatever order it was given in.
    const KRect& getClipRect() const { return m_cliprect; }

    // The transform of this redraw.
    KViewTransform getView() const;
    // Turns a map point by m_rotation about the view centre (nothing when the
    // rotation is below 1e-13).
    void rotatePoint(double& x, double& y) const;
    // An already rotated map point to its pixel (truncated toward zero).
    kcp_point toScreen(double x, double y) const;
    // rotatePoint, then toScreen.
    kcp_point mapToScreen(double x, double y) const;

    // Stops the redraw that runs: the layers look at it between features
    // and leave what is left of the map, labels included, undrawn, so a
    // view can start the next redraw at once. May be called from another
    // thread; every redraw starts with it cleared.
    void cancelRedraw() { m_canceled.store(true, std::memory_order_relaxed); }
    bool isRedrawCanceled() const { return m_canceled.load(std::memory_order_relaxed); }

    int m_busy = 0;
    KMap* m_map = nullptr;
    KSurfaceContext* m_hdc = nullptr;
    int m_width = 0;
    int m_height = 0;
    double m_mapcenterx = 0.0;
    double m_mapcentery = 0.0;
    double m_mapscale = 0.0;
    KCoordinateReferenceSystem* m_crs = nullptr;
    // The conversion of the layer being drawn to the map's system, set by
    // its paint pass for the pass's length (none: no conversion, or no
    // pass).
    KCrsTransform* m_crstransform = nullptr;
    int m_dodgelabel = 0;
    std::unique_ptr<KPolygonClip> m_polygonclip;
    std::unique_ptr<KPolylineClip> m_polylineclip;
    KRect m_cliprect;
    // The buffers' sizes are their capacities: they are resized only upwards.
    KCPLargeVector<kcp_point> m_screenpoints;
    KCPLargeVector<double> m_xbuf;
    KCPLargeVector<double> m_ybuf;
    double m_rotation = 0.0;
    std::vector<kcp_rect> m_labelboxes;
    std::vector<int> m_labelangles;
    int m_labelcount = 0;

    // The feature drawing's own work arrays (rings of one polygon, parts of
    // one feature), reused like the buffers above.
    KDrawingBuffers m_drawbuffers;
    // What the current redraw did; reset when it starts.
    KDrawStats m_stats;

private:
    std::atomic<bool> m_canceled{false};
};
