/*
 * Shows an OGR data set on the map, drawing straight from OGR's features without making engine
 * features of them. paintLayer begins a KLayerPaintPass and then walks the set; for each feature
 * drawFeature applies the attribute filter, converts only the paint and label fields and passes
 * the geometry to the painter. The constructor may first put the file's own style into the layer's
 * render.
 */
#include "data/ogr/ogr_layer.h"

#include <optional>
#include <string>

#include "data/data_source.h"
#include "data/ogr/ogr_attribute_filter.h"
#include "data/ogr/ogr_data_set.h"
#include "data/ogr/ogr_field_conversion.h"
#include "kcp/kdata.h"
#include "kcp/kref.h"
#include "map/label_text.h"
#include "map/layer_paint_pass.h"
#include "map/paint_env.h"
#include "map/simple_render.h"
#include "symbols/kcp_paint.h"

KOGRLayer::KOGRLayer(KOGRDataSet* dataSet) : KFeatureLayer("KOGRLayer"), m_dataSet(dataSet) {
    if (!dataSet) return;
    setName(dataSet->getName());
    // The look the file gives its features, as the paint of the layer's
    // simple render: the user edits it as any other layer's.
    const KRef<kcp_paint> paint(dataSet->createStylePaint());
    if (!paint) return;
    // The cast is unchecked: the render a new layer starts with must be a KFeatureRenderSimple.
    auto* render = static_cast<KFeatureRenderSimple*>(getRender());
    const KRef<kcp_paint> replaced(render->setPaint(paint.get()));
    m_styledByData = true;
}

bool KOGRLayer::isStyledByData() const {
    return m_styledByData;
}

KDataSet* KOGRLayer::getDataSet() const {
    return m_dataSet.get();
}

int KOGRLayer::getGeometryType() const {
    auto* dataSet = static_cast<KOGRDataSet*>(getDataSet());
    if (!dataSet) return KLG_None;
    // Flattening lets the cases below cover 2.5D types too: wkbPolygon25D becomes wkbPolygon.
    OGRwkbGeometryType type = OGR_GT_Flatten(dataSet->getOGRGeometryType());
    // MapInfo and DXF declare no type: their features may be of any kind.
    if (type == wkbUnknown) type = dataSet->getFirstGeometryType();
    switch (type) {
        case wkbPoint:
            return KLG_Point;
        case wkbLineString:
        case wkbMultiLineString:
            return KLG_Line;
        case wkbPolygon:
        case wkbMultiPolygon:
            return KLG_Polygon;
        case wkbMultiPoint:
            return KLG_MultiPoint;
        default:
            return KLG_None;
    }
}

void KOGRLayer::paintLayer(KPaintEnv* env) {
    if (!env) return;
    // Held for the walk: drawing must not outlive the set it reads.
    KRef<KOGRDataSet> dataSet(static_cast<KOGRDataSet*>(getDataSet()));
    KLayerPaintPass pass(*this, *env);
    // Without a set, begin gets an empty rectangle. The walk runs only once begin has accepted.
    if (!pass.begin(dataSet.get(), dataSet ? dataSet->getEnvelope() : KRect())) return;
    if (!dataSet->walkFeatures([&](OGRFeatureH feature) { drawFeature(pass, feature); }))
        pass.countUnreadableRecord();
}

void KOGRLayer::drawFeature(KLayerPaintPass& pass, OGRFeatureH feature) {
    KPaintEnv& env = pass.getEnv();
    // Counted before the geometry and filter checks, while featuresDrawn is counted after them: of
    // 10 features, 1 without geometry and 3 filtered out give 10 read and 6 drawn.
    ++env.m_stats.featuresRead;
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
    if (!geometry) return;
    if (m_attributefilter && !evaluateOGRAttributeFilter(m_attributefilter, feature)) return;
    // A negative index means no such field; the value then stays null.
    const int paintField = pass.getPaintField();
    const KRef<KData> paintValue(paintField >= 0 ? convertOGRField(feature, paintField) : nullptr);
    const int labelField = pass.getLabelField();
    const KRef<KData> labelValue(labelField >= 0 ? convertOGRField(feature, labelField) : nullptr);
    // Held in a local until paint returns, since the painter gets only a pointer into the string.
    const std::optional<std::string> text = KLabelText(labelValue.get());
    ++env.m_stats.featuresDrawn;
    m_painter.paint(env, this, pass.getTargetCRS(), pass.paintFor(paintValue.get()),
                    text ? text->c_str() : nullptr, geometry);
}
