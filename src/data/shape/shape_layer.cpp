#include "data/shape/shape_layer.h"

#include "data/data_source.h"
#include "data/shape/shape_data_set.h"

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

void KShapeLayer::paintLayer(KPaintEnv*) {}
