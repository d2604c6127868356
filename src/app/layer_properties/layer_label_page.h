#pragma once
// "Label": the field whose values label the features, the style of line
// labels (line layers only) and the scales at which labels are drawn.

#include "layer_properties/layer_property_page.h"

class CScaleRangeControls;
class QComboBox;
class QLabel;

class CLayerLabelPage : public CLayerPropertyPage {
    Q_OBJECT

public:
    explicit CLayerLabelPage(QWidget* parent = nullptr);

    void Apply(bool& redraw) override;

protected:
    void Load() override;

private:
    void loadFields();
    void applyExpression(bool& redraw);
    void applyStyle(bool& redraw);
    bool isLineLayer() const;

    QLabel* m_styleLabel;
    QComboBox* m_style;
    QComboBox* m_field;
    CScaleRangeControls* m_scaleRange;
};
