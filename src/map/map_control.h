#pragma once
// KMapControl: the engine's entry point for one view. It holds the map being
// shown and the paint environment, keeps the view transform (centre, scale,
// rotation, pixel size) and renders the whole map into its off-screen
// surface on request. The platform control (KMapControl_qt) creates the
// paint environment; a control without one never draws.
//
// Screen y grows downwards, map y upwards. The scale is map units per pixel;
// the rotation turns the view counter-clockwise about its centre, in degrees.

#include <cstdint>

#include "geometry/point.h"
#include "geometry/rect.h"
#include "kcp/kobject.h"
#include "kcp/kref.h"
#include "map/view_transform.h"
#include "symbols/kcp_element.h"

class KMap;
class KPaintEnv;
struct KSurfaceBitmap;
struct KSurfaceContext;

class KMapControl : public KObject {
public:
    KMapControl();
    ~KMapControl() override;

    // Fits the rectangle into the view: the scale is the larger of the two
    // axes' units per pixel, so all of it is visible; the centre is its
    // centre. A rectangle without area gives scale 0: nothing is drawn then.
    void setMapBounds(KRect bounds);
    // The rectangle seen by the unrotated view.
    KRect getMapBounds() const;
    void setMapScale(double scale);
    void setMapCenter(KPoint center);
    KPoint getMapCenter() const;
    // The map point at a pixel position (rotation undone).
    KPoint screenToMap(kcp_point point) const;
    // The pixel of a map point (rotation applied), truncated toward zero.
    kcp_point mapToScreen(const KPoint& point) const;
    // New surface of the given size. Nothing happens when either value is 0
    // or the size is the current one (and a surface exists). Answers false
    // when no surface of that size can be made; the old one then stays.
    bool resize(std::uint32_t width, std::uint32_t height);
    // Device pixels per view pixel of the screen the map is shown on (2 on
    // most high-resolution screens): the surface keeps m_width x m_height
    // view pixels for every computation and draws them at that many device
    // pixels each. A change makes a new surface.
    bool setPixelRatio(double ratio);
    double getPixelRatio() const { return m_pixelratio; }
    // Renders the whole map into the off-screen surface. Does nothing before
    // the first resize or while a redraw runs.
    void redrawMapNew();
    // Holds the new map and releases the old one (deleting it when nobody
    // else holds it). None is allowed.
    void setMap(KMap* map);
    KMap* getMap() const { return m_map.get(); }
    // Map document reading and writing; defined by the document module.
    int fromCVDOC(const char* path);
    bool toCVDOC(const char* path) const;
    KPaintEnv* getPaintEnv() const { return m_paintenv.get(); }

    // The transform of the view as the control holds it.
    KViewTransform getView() const;

    KRef<KPaintEnv> m_paintenv;
    std::uint32_t m_width = 1;
    std::uint32_t m_height = 1;
    double m_pixelratio = 1.0;
    KSurfaceContext* m_hdc = nullptr;
    KSurfaceBitmap* m_bitmap = nullptr;
    // Opaque white in the engine's colour layout 0xAABBGGRR.
    std::uint32_t m_bgcolor = 0xffffffff;
    double m_mapcenterx = 0.0;
    double m_mapcentery = 0.0;
    double m_mapscale = 1.0;
    KRef<KMap> m_map;
    double m_rotation = 0.0;

protected:
    explicit KMapControl(const char* className);

private:
    void releaseSurface();
    // Drops the environment's unheld pointers to a surface or map that may
    // be gone.
    void forgetRedrawState();
    // Copies this redraw's map, surface and transform into the environment.
    void prepareRedraw(KPaintEnv& env) const;
};
