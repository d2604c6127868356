/*
 * Holds one paint made at construction, so there is a default before setPaint is ever called;
 * setPaint swaps in a copy.
 */
#include "map/simple_render.h"

#include "symbols/kcp_paint.h"

KFeatureRenderSimple::KFeatureRenderSimple() : KFeatureRenderSimple("KFeatureRenderSimple") {}

KFeatureRenderSimple::KFeatureRenderSimple(const char* className)
    : KFeatureRender(className), m_paint(new kcp_paint()) {}

KFeatureRenderSimple::~KFeatureRenderSimple() = default;

int KFeatureRenderSimple::getType() const {
    return KFRT_Simple;
}

kcp_paint* KFeatureRenderSimple::setPaint(const kcp_paint* paint) {
    if (!paint) return nullptr;
    // This second reference keeps the old paint alive through the reset; detach then passes it to
    // the caller.
    KRef<kcp_paint> previous = m_paint;
    m_paint.reset(new kcp_paint(*paint));
    return previous.detach();
}
