#include "data/ksp/ksp_layer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "data/data_source.h"
#include "data/driver.h"
#include "data/ksp/ksp_data_set.h"
#include "data/ksp/ksp_feature.h"
#include "data/ksp/ksp_object.h"
#include "kcp/kcp_error.h"
#include "kcp/kdata.h"
#include "map/layer_paint_pass.h"
#include "map/paint_env.h"

namespace {

constexpr const char* kPaintTag = "KKspLayer::paintLayer";

}  // namespace

KKspLayer::KKspLayer(KKspDataSet* dataSet) : KFeatureLayer("KKspLayer"), m_dataSet(dataSet) {
    if (dataSet) setName(dataSet->getName());
}

KDataSet* KKspLayer::getDataSet() const {
    return m_dataSet.get();
}

int KKspLayer::getGeometryType() const {
    const auto* dataSet = static_cast<const KKspDataSet*>(getDataSet());
    if (!dataSet) return KLG_None;
    const int type = dataSet->getHandle()->shape_type;
    if (KSPTypeIsPoint(type)) return KLG_Point;
    if (KSPTypeIsLine(type)) return KLG_Line;
    if (KSPTypeIsPolygon(type)) return KLG_Polygon;
    if (KSPTypeIsMultiPoint(type)) return KLG_MultiPoint;
    return KLG_None;
}

void KKspLayer::paintLayer(KPaintEnv* env) {
    m_blocksRead = 0;
    if (!env) return;
    KCPDebug(kPaintTag, "begin");
    // Held for the walk: the set's files must stay open while it draws.
    KRef<KKspDataSet> dataSet(dynamic_cast<KKspDataSet*>(getDataSet()));
    KLayerPaintPass pass(*this, *env);
    if (pass.begin(dataSet.get(), dataSet ? dataSet->getEnvelope() : KRect())) {
        paintRecords(*dataSet, pass);
    }
    KCPDebug(kPaintTag, "end");
}

void KKspLayer::paintRecords(KKspDataSet& dataSet, KLayerPaintPass& pass) {
    std::vector<int> records;
    m_blocksRead = m_blocks.listRecords(dataSet.getHandle(), dataSetView(pass), records);
    // Blocks that cannot be walked leave every record of the set unread.
    if (m_blocksRead < 0) pass.countUnreadableRecord(dataSet.getFeatureCount());
    pass.getEnv().m_stats.blocksRead += std::max(m_blocksRead, 0);
    KCPDebug(kPaintTag, "blocks=%d records=%d", m_blocksRead, static_cast<int>(records.size()));
    for (int record : records) {
        if (pass.getEnv().isRedrawCanceled()) break;
        paintRecord(dataSet, record, pass);
    }
}

void KKspLayer::paintRecord(KKspDataSet& dataSet, int record, KLayerPaintPass& pass) {
    KPaintEnv& env = pass.getEnv();
    ++env.m_stats.featuresRead;
    KSPObjectPtr object(KSPReadObject(dataSet.getHandle(), record));
    if (!object) {
        // Deleted records are left out on purpose; any other could not be read.
        KSPRecordEntry entry;
        if (KSPReadRecordEntry(dataSet.getHandle(), record, &entry) != 0 || !entry.deleted)
            pass.countUnreadableRecord();
        return;
    }
    ++env.m_stats.recordsDecoded;
    const double* bounds = object->bounds;
    if (!pass.overlapsView(pass.toDrawingBox(bounds[0], bounds[1], bounds[3], bounds[4]))) return;

    KRef<KKspFeature> feature(dataSet.makeFeature(record, *object));
    if (!feature->getGeometry() || !pass.passesFilter(feature->getValues())) return;
    const int paintField = pass.getPaintField();
    const int labelField = pass.getLabelField();
    const kcp_paint* paint =
        pass.paintFor(paintField >= 0 ? feature->getValue(paintField) : nullptr);
    const KData* label = labelField >= 0 ? feature->getValue(labelField) : nullptr;
    ++env.m_stats.featuresDrawn;
    KDriver::paintFeature(&env, feature->getGeometry(), this, label, pass.getTargetCRS(), paint);
}

// Without conversion the view is already in the set's system. A view
// converted back would have bent edges that the box of its corners may not
// hold, so then every block is read and the records' converted boxes decide.
KBox KKspLayer::dataSetView(const KLayerPaintPass& pass) const {
    if (pass.getTargetCRS()) {
        const double infinity = std::numeric_limits<double>::infinity();
        return KBox{-infinity, -infinity, infinity, infinity};
    }
    const KRect& view = pass.getViewRect();
    return KBox{view.m_left, view.m_bottom, view.m_right, view.m_top};
}
