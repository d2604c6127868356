#pragma once
// KFeatureRenderSimple: one paint for every feature. A unique-value render
// derives from it and uses this paint as its default.

#include "kcp/kref.h"
#include "map/feature_render.h"

class kcp_paint;

class KFeatureRenderSimple : public KFeatureRender {
public:
    // A fresh default paint.
    KFeatureRenderSimple();
    ~KFeatureRenderSimple() override;

    int getType() const override;

    // Stores a copy of the paint and hands the previous one back, owned by
    // the caller (wrap it in a KRef). No paint given changes nothing and
    // answers none.
    kcp_paint* setPaint(const kcp_paint* paint);
    kcp_paint* getPaint() const { return m_paint.get(); }

protected:
    explicit KFeatureRenderSimple(const char* className);

private:
    KRef<kcp_paint> m_paint;
};
