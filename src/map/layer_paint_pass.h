#pragma once
// KLayerPaintPass: the steps every driver's feature layer takes in
// paintLayer before and while it walks its features: the label cache is
// emptied, the visibility and scale range are applied, the layer's
// coordinate system is compared with the map's to decide whether vertices
// are converted while drawn, the data extent is tested against the view,
// and the render's paint and the label field are looked up. Drivers then
// walk their records their own way and hand each one to drawing; those that
// read features through a cursor can let the pass walk it (drawCursor).

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "geometry/rect.h"
#include "kcp/kref.h"
#include "map/paint_choice.h"

class KCoordinateReferenceSystem;
class KCrsTransform;
class KData;
class KFeature;
class KFeatureCursor;
class KFeatureDataSet;
class KFeatureLayer;
class KGeometry;
class KPaintEnv;
class kcp_paint;

// The system a layer's vertices are converted to when drawn on a map: the
// map's own whenever both have systems and the layer's is not the same as
// the map's (another unit, projection or datum); none when vertices are
// drawn as they are. What else shows features over the map (a highlight)
// converts them the same way.
const KCoordinateReferenceSystem* KDrawingTargetCRS(const KCoordinateReferenceSystem* dataCrs,
                                                    const KCoordinateReferenceSystem* mapCrs);

class KLayerPaintPass {
public:
    KLayerPaintPass(KFeatureLayer& layer, KPaintEnv& env);
    // Adds the layer's unreadable records, if any, to the redraw's figures,
    // and reports, once, what went wrong in converting the layer: a system
    // PROJ does not accept, a datum change made without a shift, vertices
    // left out because the map's system cannot show them.
    ~KLayerPaintPass();

    KLayerPaintPass(const KLayerPaintPass&) = delete;
    KLayerPaintPass& operator=(const KLayerPaintPass&) = delete;

    // The common steps for the layer's data set (none: it was closed) with
    // the given extent in the set's own system. False when the layer draws
    // nothing in this redraw: hidden, outside its scale range, no data set,
    // a view without pixels or scale, or an extent that misses the view.
    bool begin(const KFeatureDataSet* dataSet, const KRect& dataExtent);

    // The system vertices are converted to while drawn (the map's); none
    // when they are drawn as they are.
    const KCoordinateReferenceSystem* getTargetCRS() const { return m_target; }
    // The data extent in the drawing system, and the view (widened to hold
    // the turned view when the map is rotated).
    const KRect& getDataExtent() const { return m_extent; }
    const KRect& getViewRect() const { return m_view; }

    // A box of the data set's system converted to the drawing system: the
    // box of points sampled along its edges (samplesPerEdge each, corners
    // included), since a projection bends them; the default takes the
    // corners alone, enough for a record's small box and cheap for the
    // many. Points the map's system cannot show are left out; when none is
    // left the box is empty.
    KRect toDrawingBox(double minx, double miny, double maxx, double maxy,
                       int samplesPerEdge = 2) const;
    // The overlap rule of data extents and shape records: a box that only
    // touches the view from outside does not overlap it.
    bool overlapsView(const KRect& box) const;
    // Whether a geometry can show anything after clipping: points always
    // (their symbols reach beyond them), other kinds when their converted
    // envelope meets the view.
    bool mayShowGeometry(const KGeometry& geometry) const;

    // The field whose value chooses the paint (-1: none needed), and the
    // paint for a value of it.
    int getPaintField() const;
    const kcp_paint* paintFor(const KData* value) const;
    // paintFor for a value known by its stored form: a driver that can read
    // a field's bytes in place hands them over, and the value is made only
    // for the first feature with those bytes (KPaintChoice::paintForStored).
    template <typename MakeValue>
    const kcp_paint* paintForStored(std::string_view stored, MakeValue&& makeValue) {
        return m_paints ? m_paints->paintForStored(stored, makeValue) : nullptr;
    }
    // The field whose value labels the features; -1: no labels.
    int getLabelField() const { return m_labelfield; }
    // The layer's attribute filter passes the row (no filter: every row).
    bool passesFilter(std::span<const KRef<KData>> row) const;

    // Draws one feature read from the data set: its attribute filter,
    // visibility, paint and label are applied, and it is counted.
    void drawFeature(const KFeature& feature);
    // Draws every feature the cursor gives.
    void drawCursor(KFeatureCursor& cursor);

    // Records of the layer that could not be read: drawing goes on, and
    // the redraw's figures say how many there were.
    void countUnreadableRecord(long long count = 1);

    KFeatureLayer& getLayer() const { return m_layer; }
    KPaintEnv& getEnv() const { return m_env; }

private:
    bool canDraw() const;
    void chooseTargetSystem();
    void reportConversion() const;
    void computeViewRect();

    KFeatureLayer& m_layer;
    KPaintEnv& m_env;
    const KFeatureDataSet* m_dataSet = nullptr;
    const KCoordinateReferenceSystem* m_source = nullptr;
    const KCoordinateReferenceSystem* m_target = nullptr;
    std::unique_ptr<KCrsTransform> m_transform;
    KRect m_extent;
    KRect m_view;
    std::optional<KPaintChoice> m_paints;
    int m_labelfield = -1;
    long long m_unreadable = 0;
};
