#pragma once
// The simple render's page: one symbol for every feature, edited in the
// symbol editor by a click on its picture.

#include "kcp/kref.h"
#include "layer_properties/layer_property_page.h"

class CClickablePicture;
class kcp_paint;

class CSimpleRenderPage : public CLayerPropertyPage {
    Q_OBJECT

public:
    explicit CSimpleRenderPage(QWidget* parent = nullptr);
    ~CSimpleRenderPage() override;

    // When changed: a new simple render with the working paint replaces the
    // layer's render, the legend is rebuilt and the map redrawn.
    void Apply(bool& redraw) override;

    const kcp_paint* workingPaint() const { return m_paint.get(); }
    bool isChanged() const { return m_changed; }
    CClickablePicture* picture() const { return m_picture; }

protected:
    void Load() override;

private:
    void editSymbol();
    void showPreview();

    CClickablePicture* m_picture;
    KRef<kcp_paint> m_paint;
    bool m_changed = false;
};
