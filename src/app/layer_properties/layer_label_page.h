#pragma once
// "Label": the field whose values label the features, the style of line
// labels (line layers only) and the scales at which labels are drawn. OK
// writes only what the user changed on the page: a label expression the
// field list cannot show (no field of that name) stays as it is until the
// user picks an entry.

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
    // The field entry the page opened with.
    int m_loadedField = -1;
};
