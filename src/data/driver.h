#pragma once
// KDriver: the entry point of one data format.
//
// A driver turns a parameter list into a data source. It keeps every source
// it has handed out for the rest of its life, so opening the same place twice
// gives the same source back (see open). Drivers are not KObjects: they live
// in the process-wide registry (driver_registry.h) until the process ends.

#include <vector>

#include "kcp/kref.h"

class KCoordinateReferenceSystem;
class KData;
class KDataSource;
class KFeatureLayer;
class KGeometry;
class KPaintEnv;
class KParameters;
class kcp_paint;

class KDriver {
public:
    KDriver() = default;
    // Releases every data source; a source nobody else holds is deleted.
    virtual ~KDriver();

    KDriver(const KDriver&) = delete;
    KDriver& operator=(const KDriver&) = delete;

    // "SHAPE", "KSP", "MEMORY", "OGR", "GDAL", "KVR" or "OOG".
    virtual const char* getName() const = 0;

    // The first source whose own parameter list is contained in the request
    // (every name present with an equal value; extra request entries do not
    // matter). Otherwise a new source on a copy of the request, kept by the
    // driver. None when the request is absent or no source can be built.
    // The driver keeps the source: the caller does not own it.
    virtual KDataSource* open(const KParameters* parameters);

    // ---- Drawing of features, shared by every driver's layer ----
    // They draw onto the environment's surface, clipped to its view; a
    // label text (none: no label) goes to the layer's label cache. The map
    // system, when given, is what the vertices of the layer's data set are
    // converted to first. Defined with the map engine (map/driver_drawing.cpp).

    // The value as label text ("%d", "%f", a string as it is), then
    // paintGeometry.
    static void paintFeature(KPaintEnv* env, const KGeometry* geometry, KFeatureLayer* layer,
                             const KData* value, const KCoordinateReferenceSystem* mapCrs,
                             const kcp_paint* paint);
    // One geometry. The rings of a polygon are filled together, so a ring
    // inside another stays open (a hole); each ring is outlined and labelled
    // by itself. A feature with a vertex that is not a finite number draws
    // nothing; so do lines of zero length and rings of zero area.
    static void paintGeometry(KPaintEnv* env, const KGeometry* geometry, const kcp_paint* paint,
                              const char* text, KFeatureLayer* layer,
                              const KCoordinateReferenceSystem* mapCrs);
    // A point symbol at a map point (already converted and rotated) and its
    // label.
    static void paintPoint(KPaintEnv* env, const kcp_paint* paint, const char* text,
                           KFeatureLayer* layer, double x, double y);
    // A polyline, or a ring outline when closed, clipped to the view; each
    // visible piece is drawn with the paint's pen and labelled.
    static void paintLine(KPaintEnv* env, const double* x, const double* y, int n,
                          const kcp_paint* paint, const char* text, KFeatureLayer* layer,
                          bool closed);
    // A ring filled after the polygon clipper cut it to the view, and its
    // label.
    static void paintPolygonSimple(KPaintEnv* env, const double* x, const double* y, int n,
                                   const kcp_paint* paint, const char* text, KFeatureLayer* layer);
    // A ring intersected with the view (GEOS), each piece filled and
    // labelled; a ring GEOS cannot intersect goes to paintPolygonSimple.
    static void paintPolygon(KPaintEnv* env, int n, const double* x, const double* y,
                             const kcp_paint* paint, const char* text, KFeatureLayer* layer);

protected:
    // Builds the driver's source class on the given copy of the request,
    // which the source holds. None when the source cannot be built.
    virtual KDataSource* newDataSource(KParameters* parameters) = 0;

private:
    std::vector<KRef<KDataSource>> m_dataSources;
};
