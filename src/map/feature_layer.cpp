/*
 * Serves as the common base of vector layers: extent and features are looked up in the current
 * data set at each call, so nothing here goes stale when that data set changes. Construction
 * supplies a simple render and the label renders, while the label cache waits until it is first
 * asked for. Labels need both a non-empty field name and a scale that the label range admits.
 */
#include "map/feature_layer.h"

#include "data/feature_data_set.h"
#include "map/simple_render.h"

KFeatureLayer::KFeatureLayer(const char* className)
    : KLayer(className),
      m_render(new KFeatureRenderSimple()),
      m_pointlabelrender(new KPointLabelRender()),
      m_linelabelrender(new KLineLabelRender()),
      m_polygonlabelrender(new KPolygonLabelRender()) {}

KFeatureLayer::~KFeatureLayer() = default;

KRect KFeatureLayer::getEnvelope() const {
    const KFeatureDataSet* dataSet = getFeatureDataSet();
    return dataSet ? dataSet->getEnvelope() : KRect();
}

int KFeatureLayer::getType() const {
    return KLT_Feature;
}

int KFeatureLayer::getGeometryType() const {
    return KLG_None;
}

KFeatureDataSet* KFeatureLayer::getFeatureDataSet() const {
    return dynamic_cast<KFeatureDataSet*>(getDataSet());
}

KFeatureRender* KFeatureLayer::setRender(KFeatureRender* render) {
    if (!render) return nullptr;
    // This second reference keeps the old render alive across the reset; detach then passes it to
    // the caller.
    KRef<KFeatureRender> previous = m_render;
    m_render.reset(render);
    return previous.detach();
}

void KFeatureLayer::setLabelExpression(const char* expression) {
    if (expression) {
        m_labelexpression = expression;
    } else {
        m_labelexpression.reset();
    }
}

const char* KFeatureLayer::getLabelExpression() const {
    return m_labelexpression ? m_labelexpression->c_str() : nullptr;
}

bool KFeatureLayer::hasLabelExpression() const {
    // An expression set to "" is still returned by getLabelExpression, yet counts as no label
    // here.
    return m_labelexpression && !m_labelexpression->empty();
}

bool KFeatureLayer::areLabelsWantedAtScale(double s) const {
    return hasLabelExpression() && KScaleInRange(s, m_labelscalemin, m_labelscalemax);
}

KLabelCache* KFeatureLayer::getLabelCache() {
    if (!m_labelcache) m_labelcache.reset(new KLabelCache());
    return m_labelcache.get();
}
