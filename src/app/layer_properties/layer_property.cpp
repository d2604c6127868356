/*
 * Assembles the tabbed dialog for one layer and runs its life cycle. The constructor lays out the
 * tab widget and buttons, then addPages picks the pages by layer type and has each fill itself
 * from the layer. Nothing goes back into the layer until accept walks the same pages, which share
 * one redraw flag. The view may be null: the scale then stays 0 and no redraw follows.
 */
#include "layer_properties/layer_property.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

#include "layer_properties/feature_render_page.h"
#include "layer_properties/layer_general_page.h"
#include "layer_properties/layer_indexs_page.h"
#include "layer_properties/layer_label_page.h"
#include "layer_properties/layer_source_page.h"
#include "map/layer.h"
#include "shell/corvane_view.h"

CLayerProperty::CLayerProperty(KLayer* layer, CLayerList* layerList, CCorvaneView* view,
                               QWidget* parent)
    : QDialog(parent), m_view(view), m_tabs(new QTabWidget(this)) {
    setObjectName(QStringLiteral("CLayerProperty"));
    setWindowTitle(tr("Layer Properties"));
    m_tabs->setObjectName(QStringLiteral("tab1004"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("button1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("button2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CLayerProperty::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLayerProperty::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    addPages(layer, layerList);
    resize(560, 470);
}

CLayerProperty::~CLayerProperty() = default;

void CLayerProperty::addPages(KLayer* layer, CLayerList* layerList) {
    const int type = layer ? layer->getType() : 0;
    std::vector<std::pair<QString, CLayerPropertyPage*>> pages;
    if (type == KLT_Feature || type == KLT_Raster) {
        pages.emplace_back(tr("General"), new CLayerGeneralPage);
        pages.emplace_back(tr("Source"), new CLayerSourcePage);
    }
    // Labels, renders and attribute indexes belong to features only.
    if (type == KLT_Feature) {
        pages.emplace_back(tr("Label"), new CLayerLabelPage);
        pages.emplace_back(tr("Render"), new CFeatureRenderPage);
        pages.emplace_back(tr("Indexes"), new CLayerIndexsPage);
    }
    const double mapScale = m_view ? m_view->control()->m_mapscale : 0.0;
    for (const auto& [title, page] : pages) {
        // The scale must come first, because SetLayer calls Load and a page may already show the
        // scale there.
        page->SetMapScale(mapScale);
        page->SetLayer(layer, layerList);
        // The pages are created without a parent; addTab hands them to the tab widget, and m_pages
        // keeps plain pointers in the same order as the tabs.
        m_tabs->addTab(page, title);
        m_pages.push_back(page);
    }
}

CLayerPropertyPage* CLayerProperty::page(int index) const {
    return index >= 0 && index < pageCount() ? m_pages[std::size_t(index)] : nullptr;
}

void CLayerProperty::accept() {
    bool redraw = false;
    for (CLayerPropertyPage* page : m_pages) page->Apply(redraw);
    // Pages only ever raise the flag, so three pages asking for a redraw still cost one.
    if (redraw && m_view) m_view->redraw();
    QDialog::accept();
}
