/*
 * Lets the user choose the field a feature layer is labelled with, the scales at which labels show
 * and, for line layers, the label style. Load fills the controls and remembers the field entry it
 * selected; Apply writes back only what differs and raises the redraw flag when the change can be
 * seen. In the field list, entry 0 is blank and means no label, so field k stands at entry k + 1.
 * A layer that is not a feature layer is ignored by both.
 */
#include "layer_properties/layer_label_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "common/combo_height.h"
#include "data/feature_data_set.h"
#include "layer_properties/field_choice.h"
#include "layer_properties/scale_range_controls.h"
#include "map/feature_layer.h"

CLayerLabelPage::CLayerLabelPage(QWidget* parent)
    : CLayerPropertyPage(parent),
      m_styleLabel(new QLabel(tr("Style:"), this)),
      m_style(new QComboBox(this)),
      m_field(new QComboBox(this)),
      m_scaleRange(new CScaleRangeControls(tr("Show label all scales"),
                                           tr("Don't show label when zoomed:"), this)) {
    setObjectName(QStringLiteral("CLayerLabelPage"));
    m_styleLabel->setObjectName(QStringLiteral("static1037"));
    m_style->setObjectName(QStringLiteral("combo1036"));
    m_field->setObjectName(QStringLiteral("combo1013"));
    SetComboDropHeight(m_style, 3);
    SetComboDropHeight(m_field, 5);

    auto* form = new QFormLayout;
    form->addRow(tr("Label Field:"), m_field);
    form->addRow(m_styleLabel, m_style);
    auto* scaleGroup = new QGroupBox(tr("Scale Range"), this);
    auto* scaleLayout = new QVBoxLayout(scaleGroup);
    scaleLayout->addWidget(m_scaleRange);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(scaleGroup);
    layout->addStretch();
}

// Needs a feature layer; Load and Apply test for one before they call this.
bool CLayerLabelPage::isLineLayer() const {
    return m_featureLayer->getGeometryType() == KLG_Line;
}

void CLayerLabelPage::Load() {
    if (!m_featureLayer) return;
    const bool line = isLineLayer();
    m_styleLabel->setVisible(line);
    m_style->setVisible(line);
    if (line) {
        // An item's position is the style number stored in m_style (Normal 0, Along 1, Separation
        // 2), so the order must stay.
        m_style->addItems({tr("Normal"), tr("Along"), tr("Separation")});
        m_style->setCurrentIndex(m_featureLayer->getLineLabelRender()->m_style);
    }
    loadFields();
    m_scaleRange->load(m_mapScale, m_featureLayer->m_labelscalemin,
                       m_featureLayer->m_labelscalemax);
}

void CLayerLabelPage::loadFields() {
    m_field->addItem(QString());
    const KFeatureDataSet* set = dataSet();
    const int count = set ? set->getFieldCount() : 0;
    for (int k = 0; k < count; ++k) {
        const char* name = set->getFieldName(k);
        m_field->addItem(QString::fromLocal8Bit(name ? name : ""));
    }
    // The label expression's field, after the empty first entry.
    const char* expression = m_featureLayer->getLabelExpression();
    // The result is -1, nothing selected, both when there is no expression and when it names none
    // of the fields.
    m_loadedField =
        expression ? FindFieldEntry(*m_field, QString::fromLocal8Bit(expression), 1) : -1;
    m_field->setCurrentIndex(m_loadedField);
}

void CLayerLabelPage::Apply(bool& redraw) {
    if (!m_featureLayer) return;
    // An expression that matches no field was loaded as -1. Comparing with the loaded entry keeps
    // it intact unless the user picks something; without this test, applyExpression would take -1
    // for no field and erase it.
    if (m_field->currentIndex() != m_loadedField) applyExpression(redraw);
    if (isLineLayer()) applyStyle(redraw);
    // The edit test comes first, so untouched range controls never write to the layer's limits.
    if (m_scaleRange->isEdited() &&
        m_scaleRange->apply(m_featureLayer->m_labelscalemin, m_featureLayer->m_labelscalemax)) {
        redraw = true;
    }
}

void CLayerLabelPage::applyExpression(bool& redraw) {
    const char* current = m_featureLayer->getLabelExpression();
    const int entry = m_field->currentIndex();
    const KFeatureDataSet* set = dataSet();
    // Entry 3 means field 2. The blank entry, no selection or a missing data set gives null, which
    // removes the expression below.
    const char* field = entry >= 1 && set ? set->getFieldName(entry - 1) : nullptr;
    if (field) {
        // The match is exact, so an expression that differs from the field's name only in case is
        // replaced by the proper spelling.
        if (current && std::strcmp(current, field) == 0) return;
        m_featureLayer->setLabelExpression(field);
        redraw = true;
    } else if (current) {
        m_featureLayer->setLabelExpression(nullptr);
        redraw = true;
    }
}

void CLayerLabelPage::applyStyle(bool& redraw) {
    KLineLabelRender* render = m_featureLayer->getLineLabelRender();
    const int style = m_style->currentIndex();
    if (style < 0 || style == render->m_style) return;
    render->m_style = style;
    // Without labels a new style is stored but changes nothing on the map. Apply sets the
    // expression first, so this test sees the new one.
    if (m_featureLayer->getLabelExpression()) redraw = true;
}
