#include "data/shape/shape_layer.h"

#include <memory>

#include "data/feature_data_source.h"
#include "data/shape/shape_data_set.h"
#include "data/shape/shape_driver.h"
#include "data/shape/shape_edit_session.h"
#include "data/shape/shape_feature.h"
#include "data/shapefile/shape_object.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"
#include "map/layer_paint_pass.h"
#include "map/paint_env.h"

namespace {

constexpr const char* kPaintTag = "KShapeLayer::paintLayer";

// Lines and polygons of a file that covers less than a thousandth of the
// view both ways would be a speck: the file is not drawn at all.
bool isTooSmallToShow(int shapeType, const KLayerPaintPass& pass) {
    switch (shapeType) {
        case SHPT_ARC:
        case SHPT_ARCZ:
        case SHPT_ARCM:
        case SHPT_POLYGON:
        case SHPT_POLYGONZ:
        case SHPT_POLYGONM:
            break;
        default:
            return false;
    }
    const KRect& data = pass.getDataExtent();
    const KRect& view = pass.getViewRect();
    return (data.m_right - data.m_left) / (view.m_right - view.m_left) < 0.001 &&
           (data.m_top - data.m_bottom) / (view.m_top - view.m_bottom) < 0.001;
}

}  // namespace

KShapeLayer::KShapeLayer(KShapeDataSet* dataSet)
    : KFeatureLayer("KShapeLayer"), m_dataSet(dataSet) {
    if (dataSet) setName(dataSet->getName());
}

KDataSet* KShapeLayer::getDataSet() const {
    return m_dataSet.get();
}

int KShapeLayer::getGeometryType() const {
    const auto* dataSet = static_cast<const KShapeDataSet*>(getDataSet());
    if (!dataSet) return KLG_None;
    switch (dataSet->getShapeHandle()->shape_type) {
        case SHPT_POINT:
        case SHPT_POINTZ:
        case SHPT_POINTM:
            return KLG_Point;
        case SHPT_ARC:
        case SHPT_ARCZ:
        case SHPT_ARCM:
            return KLG_Line;
        case SHPT_POLYGON:
        case SHPT_POLYGONZ:
        case SHPT_POLYGONM:
            return KLG_Polygon;
        case SHPT_MULTIPOINT:
        case SHPT_MULTIPOINTZ:
        case SHPT_MULTIPOINTM:
            return KLG_MultiPoint;
        case SHPT_MULTIPATCH:
            return KLG_Mixed;
        default:
            return KLG_None;
    }
}

void KShapeLayer::paintLayer(KPaintEnv* env) {
    if (!env) return;
    KCPDebug(kPaintTag, "begin");
    // Held for the walk: the set's files must stay open while it draws.
    KRef<KShapeDataSet> dataSet(dynamic_cast<KShapeDataSet*>(getDataSet()));
    KLayerPaintPass pass(*this, *env);
    const bool drawn = pass.begin(dataSet.get(), dataSet ? dataSet->getEnvelope() : KRect());
    KCPDebug(kPaintTag, "1");
    if (drawn && !isTooSmallToShow(dataSet->getShapeHandle()->shape_type, pass)) {
        KCPDebug(kPaintTag, "2");
        paintRecords(*dataSet, pass);
        KCPDebug(kPaintTag, "5");
    }
    KCPDebug(kPaintTag, "end");
}

// Every record of the files in order: read, tested against the view by its
// box, filtered, given its paint and drawn.
void KShapeLayer::paintRecords(KShapeDataSet& dataSet, KLayerPaintPass& pass) {
    KPaintEnv& env = pass.getEnv();
    SHPInfo* shp = dataSet.getShapeHandle();
    KCPDebug(kPaintTag, "3");
    // Asked once for the walk: the trace is nearly always off, and the walk
    // may visit millions of records.
    m_tracing = KCPDebugWanted(kPaintTag);
    // Each redraw reads the files as they are now: one replaced or cut
    // since the last is drawn as far as it goes.
    dataSet.forgetReadWindows();
    // When the view shows only part of the layer, each record's box is read
    // first and records outside the view are never decoded.
    const KRect layerBox = pass.toDrawingBox(shp->bounds_min[0], shp->bounds_min[1],
                                             shp->bounds_max[0], shp->bounds_max[1]);
    const KRect view = env.getMapBounds();
    const bool viewHoldsLayer = env.m_rotation == 0 && layerBox.m_left >= view.m_left &&
                                layerBox.m_right <= view.m_right &&
                                layerBox.m_bottom >= view.m_bottom && layerBox.m_top <= view.m_top;
    const auto* source = dynamic_cast<const KFeatureDataSource*>(dataSet.getDataSource());
    KShapeEditSession* edit = dataSet.getEditSession();
    if (edit && source && source->getCurrentOperation() >= 1) {
        paintEditedRecords(dataSet, *edit, pass, viewHoldsLayer);
    } else if (!viewHoldsLayer && findCandidates(dataSet, pass)) {
        // Only the records the index places near the view; each is still
        // tested by its own box, exactly as a walk over the file tests it.
        SHPObject scratch;
        for (int record : m_candidates) {
            if (env.isRedrawCanceled()) break;
            paintRecord(dataSet, pass, record, false, scratch);
        }
    } else {
        // A walk over the whole file reads every record's box: the spatial
        // index the next view over part of it needs grows on the way.
        std::unique_ptr<KShapeQuadTreeGrowth> growth;
        if (viewHoldsLayer && usesSpatialIndex(pass) && buildsSpatialIndex() &&
            dataSet.wantsSpatialIndexGrown()) {
            growth = std::make_unique<KShapeQuadTreeGrowth>(*shp);
        }
        SHPObject scratch;
        for (int record = 0; record < shp->record_count && !env.isRedrawCanceled(); ++record) {
            paintRecord(dataSet, pass, record, viewHoldsLayer, scratch, growth.get());
        }
        if (growth && !env.isRedrawCanceled()) dataSet.keepGrownSpatialIndex(growth->finish());
    }
    KCPDebug(kPaintTag, "4");
}

// The records near the view, from the set's spatial index, in
// m_candidates. An index file found damaged is left aside (once, with a
// warning), and the index the set then builds answers instead. False when
// the records are to be walked.
bool KShapeLayer::findCandidates(KShapeDataSet& dataSet, const KLayerPaintPass& pass) {
    const KRect& view = pass.getViewRect();
    const double box[4] = {view.m_left, view.m_bottom, view.m_right, view.m_top};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const KShapeSpatialIndex* index = spatialIndexFor(dataSet, pass);
        if (!index) return false;
        std::string problem;
        if (index->find(box, m_candidates, problem)) return true;
        dataSet.refuseSpatialIndexFile(problem);
    }
    return false;
}

const KShapeSpatialIndex* KShapeLayer::spatialIndexFor(KShapeDataSet& dataSet,
                                                       const KLayerPaintPass& pass) {
    return usesSpatialIndex(pass) ? dataSet.getSpatialIndex(buildsSpatialIndex()) : nullptr;
}

// Whether the set's spatial index can answer for this view: its boxes are
// in the data's own system, so a layer converted while drawn walks the
// file instead. The option "KCP_SHAPE_SPATIAL_INDEX" at NO, OFF, FALSE or
// 0 makes every layer walk its files (to compare, or to measure).
bool KShapeLayer::usesSpatialIndex(const KLayerPaintPass& pass) {
    return !pass.getTargetCRS() && !KCPConfigOptionIsOff("KCP_SHAPE_SPATIAL_INDEX");
}

// Without a .qix the layer makes an index of its own for later views (grown
// by a walk over the whole layer, else built by the first view over part of
// it), unless the option "KCP_SHAPE_BUILD_SPATIAL_INDEX" is off: a program
// that draws each layer once (corvane-cli render) has no later view to
// serve, and a walk over the file costs it less than building the index.
bool KShapeLayer::buildsSpatialIndex() {
    return !KCPConfigOptionIsOff("KCP_SHAPE_BUILD_SPATIAL_INDEX");
}

// One record of the files: tested against the view by its box, read,
// filtered, given its paint and drawn. It is read into scratch, whose arrays
// serve every record of the walk.
void KShapeLayer::paintRecord(KShapeDataSet& dataSet, KLayerPaintPass& pass, int record,
                              bool viewHoldsLayer, SHPObject& scratch,
                              KShapeQuadTreeGrowth* growth) {
    KPaintEnv& env = pass.getEnv();
    SHPInfo* shp = dataSet.getShapeHandle();
    if (!viewHoldsLayer && !recordBoxMeetsView(shp, record, pass)) {
        ++env.m_stats.featuresRead;
        return;
    }
    if (m_tracing) KCPDebug(kPaintTag, "SHPReadObject begin");
    const bool read = SHPReadObjectXYInto(shp, record, scratch);
    ++env.m_stats.featuresRead;
    if (!read) {
        if (growth) growth->addUnread(record);
        pass.countUnreadableRecord();
        return;
    }
    const SHPObject* object = &scratch;
    if (growth && object->shape_type != SHPT_NULL) {
        const double box[4] = {object->xmin, object->ymin, object->xmax, object->ymax};
        growth->add(record, box);
    }
    ++env.m_stats.recordsDecoded;
    if (m_tracing) {
        KCPDebug(kPaintTag, "SHPReadObject obj=%d", object->shape_id);
        KCPDebug(kPaintTag, "SHPReadObject obj->shape_type=%d", object->shape_type);
    }
    if (object->shape_type == SHPT_NULL) return;
    const KRect box = pass.toDrawingBox(object->xmin, object->ymin, object->xmax, object->ymax);
    if (!pass.overlapsView(box) || !passesFilter(dataSet, record, pass)) return;
    const kcp_paint* paint = recordPaint(dataSet, pass, record);
    ++env.m_stats.featuresDrawn;
    if (m_tracing) KCPDebug(kPaintTag, "obj=%d", object->shape_id);
    KShapeDriver::paintShpFeature(&env, object, dataSet.getTableHandle(), record,
                                  pass.getLabelField(), this, paint, pass.getTargetCRS());
}

// The record's paint. A unique-value render compares the field's stored
// bytes: a value is made only for the first record with those bytes, not
// for every record drawn.
const kcp_paint* KShapeLayer::recordPaint(KShapeDataSet& dataSet, KLayerPaintPass& pass,
                                          int record) {
    const int field = pass.getPaintField();
    if (field < 0) return pass.paintFor(nullptr);
    if (const std::optional<std::string_view> stored = dataSet.readStoredValue(field, record)) {
        return pass.paintForStored(*stored, [&] { return dataSet.readValue(field, record); });
    }
    const KRef<KData> value(dataSet.readValue(field, record));
    return pass.paintFor(value.get());
}

// In edit mode the FIDs are walked: deleted ones are skipped, those no edit
// touched are drawn from the files like any record, and edited or inserted
// ones as the edits leave them, their geometry handed to drawing, whose
// clipping drops what lies outside the view.
void KShapeLayer::paintEditedRecords(KShapeDataSet& dataSet, KShapeEditSession& edit,
                                     KLayerPaintPass& pass, bool viewHoldsLayer) {
    const int fidCount = edit.getFidCount();
    SHPObject scratch;
    for (int fid = 0; fid < fidCount && !pass.getEnv().isRedrawCanceled(); ++fid) {
        const std::optional<KShapeEditSession::FidState> state = edit.getFidState(fid);
        if (!state || state->deleted) continue;
        if (state->editNo == 0) {
            paintRecord(dataSet, pass, fid, viewHoldsLayer, scratch);
            continue;
        }
        KRef<KShapeFeature> feature(dataSet.readFeature(fid));
        if (!feature) continue;
        KCPDebug(kPaintTag, "obj=%d", fid);
        pass.drawFeature(*feature);
    }
}

bool KShapeLayer::recordBoxMeetsView(SHPInfo* shp, int record, const KLayerPaintPass& pass) {
    double box[4];
    // A record whose box cannot be read is left to the full read, which
    // reports it.
    if (SHPReadRecordBox(shp, record, box) != 1) return true;
    return pass.overlapsView(pass.toDrawingBox(box[0], box[1], box[2], box[3]));
}

bool KShapeLayer::passesFilter(KShapeDataSet& dataSet, int record,
                               const KLayerPaintPass& pass) const {
    if (!m_attributefilter) return true;
    const std::optional<std::vector<KRef<KData>>> row = dataSet.readRow(record);
    return row && pass.passesFilter(*row);
}
