/*
 * Works out once which casts and field index fit the render, so that paintFor is left with a
 * lookup per feature.
 */
#include "map/paint_choice.h"

#include "data/feature_data_set.h"
#include "map/unique_render.h"

KPaintChoice::KPaintChoice(const KFeatureRender* render, const KFeatureDataSet* dataSet) {
    m_simple = dynamic_cast<const KFeatureRenderSimple*>(render);
    if (!render || render->getType() != KFRT_Unique) return;
    m_unique = dynamic_cast<const KFeatureRenderUnique*>(render);
    const char* field = m_unique ? m_unique->getFieldName() : nullptr;
    if (field && dataSet) m_fieldindex = dataSet->getFieldIndex(field);
}

kcp_paint* KPaintChoice::paintFor(const KData* value) const {
    if (m_unique && m_fieldindex >= 0) {
        if (kcp_paint* paint = m_unique->getValuePaint(value)) return paint;
    }
    // Reached by a unique-value render too when its value has no paint, provided the cast to
    // m_simple succeeded.
    return m_simple ? m_simple->getPaint() : nullptr;
}
