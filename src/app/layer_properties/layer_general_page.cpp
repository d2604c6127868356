/*
 * Shows a layer's name, visibility and scale range, and writes back what the user changed. Load
 * fills the controls from the layer; Apply compares each control with the layer again and leaves
 * equal values alone. The redraw flag is only ever raised here, never cleared, so a request made
 * earlier by the caller survives.
 */
#include "layer_properties/layer_general_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>

#include "layer_properties/scale_range_controls.h"
#include "map/layer.h"
#include "shell/layer_list.h"

CLayerGeneralPage::CLayerGeneralPage(QWidget* parent)
    : CLayerPropertyPage(parent),
      m_name(new QLineEdit(this)),
      m_visible(new QCheckBox(tr("Visible"), this)),
      m_scaleRange(new CScaleRangeControls(tr("Show layer all scales"),
                                           tr("Don't show layer when zoomed:"), this)) {
    setObjectName(QStringLiteral("CLayerGeneralPage"));
    m_name->setObjectName(QStringLiteral("edit1031"));
    m_visible->setObjectName(QStringLiteral("check1008"));
    auto* nameRow = new QFormLayout;
    nameRow->addRow(tr("Layer Name:"), m_name);
    auto* scaleGroup = new QGroupBox(tr("Scale Range"), this);
    auto* scaleLayout = new QVBoxLayout(scaleGroup);
    scaleLayout->addWidget(m_scaleRange);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(m_visible);
    layout->addWidget(scaleGroup);
    layout->addStretch();
}

// Reads m_layer without a test, so the layer must be set before this runs.
void CLayerGeneralPage::Load() {
    const char* name = m_layer->getName();
    m_name->setText(name ? QString::fromLocal8Bit(name) : QString());
    m_visible->setChecked(m_layer->m_visible != 0);
    m_scaleRange->load(m_mapScale, m_layer->m_scalemin, m_layer->m_scalemax);
}

void CLayerGeneralPage::Apply(bool& redraw) {
    if (!m_layer) return;
    applyName();
    applyVisibility(redraw);
    if (m_scaleRange->apply(m_layer->m_scalemin, m_layer->m_scalemax)) redraw = true;
}

// The comparison is made in the local 8-bit encoding, the form in which the layer stores its name.
// An empty box keeps the old name, and a layer without a name takes whatever is typed.
void CLayerGeneralPage::applyName() {
    const QByteArray typed = m_name->text().toLocal8Bit();
    if (typed.isEmpty()) return;
    const char* current = m_layer->getName();
    if (current && std::strcmp(current, typed.constData()) == 0) return;
    m_layer->setName(typed.constData());
    if (m_layerList) m_layerList->RefreshLayerName();
}

void CLayerGeneralPage::applyVisibility(bool& redraw) {
    const int visible = m_visible->isChecked() ? 1 : 0;
    // Any non-zero m_visible counts as visible, so both sides are reduced to yes or no: a stored 2
    // with the box ticked stays 2 and causes no redraw.
    if ((m_layer->m_visible != 0) == (visible != 0)) return;
    m_layer->m_visible = visible;
    if (m_layerList) m_layerList->RefreshLayerIcon();
    redraw = true;
}
