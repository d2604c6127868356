#include "layer_properties/layer_label_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "common/combo_height.h"
#include "data/feature_data_set.h"
#include "layer_properties/scale_range_controls.h"
#include "map/feature_layer.h"

CLayerLabelPage::CLayerLabelPage(QWidget* parent)
    : CLayerPropertyPage(parent),
      m_styleLabel(new QLabel(QStringLiteral("Style:"), this)),
      m_style(new QComboBox(this)),
      m_field(new QComboBox(this)),
      m_scaleRange(new CScaleRangeControls(QStringLiteral("Show label all scales"),
                                           QStringLiteral("Don't show label when zoomed:"), this)) {
    setObjectName(QStringLiteral("CLayerLabelPage"));
    m_styleLabel->setObjectName(QStringLiteral("static1037"));
    m_style->setObjectName(QStringLiteral("combo1036"));
    m_field->setObjectName(QStringLiteral("combo1013"));
    SetComboDropHeight(m_style, 3);
    SetComboDropHeight(m_field, 5);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Label Field:"), m_field);
    form->addRow(m_styleLabel, m_style);
    auto* scaleGroup = new QGroupBox(QStringLiteral("Scale Range"), this);
    auto* scaleLayout = new QVBoxLayout(scaleGroup);
    scaleLayout->addWidget(m_scaleRange);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(scaleGroup);
    layout->addStretch();
}

bool CLayerLabelPage::isLineLayer() const {
    return m_layer->getGeometryType() == KLG_Line;
}

void CLayerLabelPage::Load() {
    const bool line = isLineLayer();
    m_styleLabel->setVisible(line);
    m_style->setVisible(line);
    if (line) {
        m_style->addItems(
            {QStringLiteral("Normal"), QStringLiteral("Along"), QStringLiteral("Separation")});
        m_style->setCurrentIndex(m_layer->getLineLabelRender()->m_style);
    }
    loadFields();
    m_scaleRange->load(m_mapScale, m_layer->m_labelscalemin, m_layer->m_labelscalemax);
}

void CLayerLabelPage::loadFields() {
    m_field->addItem(QString());
    const KFeatureDataSet* set = dataSet();
    const int count = set ? set->getFieldCount() : 0;
    for (int k = 0; k < count; ++k) {
        const char* name = set->getFieldName(k);
        m_field->addItem(QString::fromLocal8Bit(name ? name : ""));
    }
    // The first field whose name begins with the expression, ignoring case.
    m_field->setCurrentIndex(-1);
    const char* expression = m_layer->getLabelExpression();
    if (!expression) return;
    const QString wanted = QString::fromLocal8Bit(expression);
    for (int entry = 1; entry < m_field->count(); ++entry) {
        if (m_field->itemText(entry).startsWith(wanted, Qt::CaseInsensitive)) {
            m_field->setCurrentIndex(entry);
            return;
        }
    }
}

void CLayerLabelPage::Apply(bool& redraw) {
    if (!m_layer) return;
    applyExpression(redraw);
    if (isLineLayer()) applyStyle(redraw);
    if (m_scaleRange->apply(m_layer->m_labelscalemin, m_layer->m_labelscalemax)) redraw = true;
}

void CLayerLabelPage::applyExpression(bool& redraw) {
    const char* current = m_layer->getLabelExpression();
    const int entry = m_field->currentIndex();
    const KFeatureDataSet* set = dataSet();
    const char* field = entry >= 1 && set ? set->getFieldName(entry - 1) : nullptr;
    if (field) {
        if (current && std::strcmp(current, field) == 0) return;
        m_layer->setLabelExpression(field);
        redraw = true;
    } else if (current) {
        m_layer->setLabelExpression(nullptr);
        redraw = true;
    }
}

void CLayerLabelPage::applyStyle(bool& redraw) {
    KLineLabelRender* render = m_layer->getLineLabelRender();
    const int style = m_style->currentIndex();
    if (style < 0 || style == render->m_style) return;
    render->m_style = style;
    if (m_layer->getLabelExpression()) redraw = true;
}
