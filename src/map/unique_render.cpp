/*
 * Keeps paints and values in two parallel vectors, with m_index mapping a value to its position in
 * both. Lookups go through findValue, and both ways of setting a paint by value either replace the
 * paint found or append a new entry. Every change to the values must also reach m_index, while
 * swapping a paint leaves it alone.
 */
#include "map/unique_render.h"

#include "kcp/kdata.h"
#include "symbols/kcp_paint.h"

KFeatureRenderUnique::KFeatureRenderUnique(const char* fieldName)
    : KFeatureRenderSimple("KFeatureRenderUnique") {
    if (fieldName) m_fieldname = fieldName;
}

KFeatureRenderUnique::~KFeatureRenderUnique() = default;

int KFeatureRenderUnique::getType() const {
    return KFRT_Unique;
}

int KFeatureRenderUnique::findValue(const KData* value) const {
    return m_index.find(value);
}

// An unmatched value gives -1, which isEntry rejects inside getPaintAt, so the answer is none.
kcp_paint* KFeatureRenderUnique::getValuePaint(const KData* value) const {
    return getPaintAt(findValue(value));
}

kcp_paint* KFeatureRenderUnique::setValuePaint(const kcp_paint* paint, const KData* value) {
    if (!paint || !value) return nullptr;
    const KRef<kcp_paint> copy(new kcp_paint(*paint));
    const int index = findValue(value);
    if (index >= 0) return replacePaint(index, copy);
    // The lookup runs again inside adoptValuePaint, finds nothing and appends the two copies.
    return adoptValuePaint(copy, KRef<KData>(value->clone()));
}

kcp_paint* KFeatureRenderUnique::adoptValuePaint(const KRef<kcp_paint>& paint,
                                                 const KRef<KData>& value) {
    if (!paint || !value) return nullptr;
    const int index = findValue(value.get());
    if (index >= 0) return replacePaint(index, paint);
    m_paints.push_back(paint);
    m_values.push_back(value);
    // Indexed after the push, so the position is size minus one: the first entry gets 0, the third
    // 2.
    m_index.add(value.get(), static_cast<int>(m_values.size()) - 1);
    return nullptr;
}

kcp_paint* KFeatureRenderUnique::setPaintAt(const kcp_paint* paint, int index) {
    if (!paint || !isEntry(index)) return nullptr;
    return replacePaint(index, KRef<kcp_paint>(new kcp_paint(*paint)));
}

void KFeatureRenderUnique::removeAt(int index) {
    if (!isEntry(index)) return;
    m_paints.erase(m_paints.begin() + index);
    m_values.erase(m_values.begin() + index);
    // Erasing shifts the later entries: with three entries, removing 1 moves entry 2 to 1, so the
    // positions in the index must be made anew.
    m_index.rebuild(m_values);
}

const char* KFeatureRenderUnique::getFieldName() const {
    return m_fieldname ? m_fieldname->c_str() : nullptr;
}

kcp_paint* KFeatureRenderUnique::getPaintAt(int index) const {
    return isEntry(index) ? m_paints[index].get() : nullptr;
}

KData* KFeatureRenderUnique::getValueAt(int index) const {
    return isEntry(index) ? m_values[index].get() : nullptr;
}

bool KFeatureRenderUnique::isEntry(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_values.size();
}

kcp_paint* KFeatureRenderUnique::replacePaint(int index, const KRef<kcp_paint>& paint) {
    // Holds the old paint while its slot is overwritten; detach gives this reference to the
    // caller, who must release it.
    KRef<kcp_paint> previous = m_paints[index];
    m_paints[index] = paint;
    return previous.detach();
}
