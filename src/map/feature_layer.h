#pragma once
// KFeatureLayer: the base of the vector layers each driver provides. It
// holds the render that chooses the paint of each feature, the three label
// renders, the label settings and the layer's label cache. Each driver's
// layer adds its data set (a KDataSetLink) and implements paintLayer.

#include <optional>
#include <string>

#include "kcp/kref.h"
#include "map/label_cache.h"
#include "map/label_render.h"
#include "map/layer.h"

class KAttributeFilter;
class KFeatureDataSet;
class KFeatureRender;

// Geometry kinds answered by getGeometryType.
enum KLayerGeometryType {
    KLG_None = 0,
    KLG_Point = 1,
    KLG_Line = 2,
    KLG_Polygon = 3,
    KLG_MultiPoint = 4,
    KLG_Mixed = 6
};

class KFeatureLayer : public KLayer {
public:
    ~KFeatureLayer() override;

    // The data set's extent; the empty rectangle when the layer has no
    // feature data set (any more).
    KRect getEnvelope() const override;
    int getType() const override;
    // The geometry kind of the layer's features; the base does not know (0).
    virtual int getGeometryType() const;
    // Whether the layer's paint was read from its data (the styles MapInfo
    // and DXF files give their features), which a new layer keeps rather
    // than taking a made-up one. The base: no.
    virtual bool isStyledByData() const { return false; }

    // The layer's data set when it is a feature data set, else none.
    KFeatureDataSet* getFeatureDataSet() const;

    // Holds the new render and hands the previous one back, owned by the
    // caller (wrap it in a KRef). No render given keeps the current one and
    // answers none: a layer always has a render.
    KFeatureRender* setRender(KFeatureRender* render);
    KFeatureRender* getRender() const { return m_render.get(); }

    // Copies the name of the field whose value labels each feature; none
    // given removes the labels.
    void setLabelExpression(const char* expression);
    // None when the layer has no label expression.
    const char* getLabelExpression() const;
    // Whether the label expression is present and not the empty text.
    bool hasLabelExpression() const;
    // Whether the labels are collected at the scale s: a label expression
    // and the label scale range admitting s.
    bool areLabelsWantedAtScale(double s) const;

    KPointLabelRender* getPointLabelRender() const { return m_pointlabelrender.get(); }
    KLineLabelRender* getLineLabelRender() const { return m_linelabelrender.get(); }
    KPolygonLabelRender* getPolygonLabelRender() const { return m_polygonlabelrender.get(); }

    // The layer's label cache, created on first use and held by the layer.
    KLabelCache* getLabelCache();

    // When present, only features passing it are drawn; the layer does not
    // own it.
    KAttributeFilter* m_attributefilter = nullptr;
    double m_labelscalemin = 0.0;
    double m_labelscalemax = 0.0;
    // Order of label drawing between layers: higher first.
    int m_labelweight = 0;

protected:
    // A simple render with the default paint, the three label renders, no
    // label expression and no label cache.
    explicit KFeatureLayer(const char* className);

    // Made on first use by getLabelCache.
    KRef<KLabelCache> m_labelcache;

private:
    KRef<KFeatureRender> m_render;
    std::optional<std::string> m_labelexpression;
    KRef<KPointLabelRender> m_pointlabelrender;
    KRef<KLineLabelRender> m_linelabelrender;
    KRef<KPolygonLabelRender> m_polygonlabelrender;
};
