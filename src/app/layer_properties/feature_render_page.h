#pragma once
// "Render": how the layer's features are symbolised. The list on the left
// chooses between the simple render (one symbol) and the unique-value
// render (a symbol per value); the page of the chosen kind shows on the
// right and is the one that applies on OK.

#include "layer_properties/layer_property_page.h"

class CSimpleRenderPage;
class CUniqueRenderPage;
class QLabel;
class QListWidget;

class CFeatureRenderPage : public CLayerPropertyPage {
    Q_OBJECT

public:
    explicit CFeatureRenderPage(QWidget* parent = nullptr);

    // Gives the layer to both sub-pages too.
    void SetLayer(KLayer* layer, CLayerList* layerList) override;
    // The chosen sub-page applies.
    void Apply(bool& redraw) override;

    QListWidget* renderTypes() const { return m_types; }
    QLabel* picture() const { return m_picture; }
    CSimpleRenderPage* simplePage() const { return m_simple; }
    CUniqueRenderPage* uniquePage() const { return m_unique; }

private:
    void showRenderType(int row);

    QListWidget* m_types;
    QLabel* m_picture;
    CSimpleRenderPage* m_simple;
    CUniqueRenderPage* m_unique;
};
