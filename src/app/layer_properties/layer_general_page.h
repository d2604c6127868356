#pragma once
// "General": the layer's name, whether it is visible, and the scales at
// which it is drawn.

#include "layer_properties/layer_property_page.h"

class CScaleRangeControls;
class QCheckBox;
class QLineEdit;

class CLayerGeneralPage : public CLayerPropertyPage {
    Q_OBJECT

public:
    explicit CLayerGeneralPage(QWidget* parent = nullptr);

    // A new name (not empty, not the same) retitles the list's item without a
    // redraw; a change of visibility refreshes its picture and redraws; the
    // scale range as the range controls write it.
    void Apply(bool& redraw) override;

protected:
    void Load() override;

private:
    void applyName();
    void applyVisibility(bool& redraw);

    QLineEdit* m_name;
    QCheckBox* m_visible;
    CScaleRangeControls* m_scaleRange;
};
