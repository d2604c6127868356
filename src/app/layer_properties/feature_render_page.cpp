/*
 * Holds the two render pages side by side and lets the current row of the type list decide which
 * one is visible and which one applies. SetLayer feeds both pages, then picks the row from the
 * layer's present render. Choosing another row only switches the display; the layer is not touched
 * before Apply.
 */
#include "layer_properties/feature_render_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "layer_properties/simple_render_page.h"
#include "layer_properties/unique_render_page.h"
#include "map/feature_layer.h"
#include "map/feature_render.h"

namespace {

// These numbers are also the positions at which the constructor adds the list's rows, so the two
// must change together.
enum RenderRow { kSimpleRow = 0, kUniqueRow = 1 };
constexpr int kLeftColumnWidth = 135;

QPixmap renderPicture(int row) {
    return QPixmap(row == kSimpleRow ? QStringLiteral(":/icons/render-simple.xpm")
                                     : QStringLiteral(":/icons/render-unique.xpm"));
}

}  // namespace

CFeatureRenderPage::CFeatureRenderPage(QWidget* parent)
    : CLayerPropertyPage(parent),
      m_types(new QListWidget(this)),
      m_picture(new QLabel(this)),
      m_simple(new CSimpleRenderPage(this)),
      m_unique(new CUniqueRenderPage(this)) {
    setObjectName(QStringLiteral("CFeatureRenderPage"));
    m_types->setObjectName(QStringLiteral("list1014"));
    // The rows stand in their sorted English order, whatever a translation
    // makes of their texts: the row number is the render kind.
    m_types->addItems({tr("Simple Render"), tr("Unique Render")});
    // Room for exactly two rows, the frame above and below, and 4 spare pixels: with a row hint of
    // 18 and a frame of 1 that is 36 + 2 + 4 = 42.
    m_types->setFixedHeight(2 * m_types->sizeHintForRow(0) + 2 * m_types->frameWidth() + 4);
    m_picture->setObjectName(QStringLiteral("picture1020"));
    m_picture->setAlignment(Qt::AlignCenter);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(tr("Render Type"), this));
    left->addWidget(m_types);
    left->addWidget(m_picture);
    left->addStretch();
    auto* leftColumn = new QWidget(this);
    leftColumn->setLayout(left);
    leftColumn->setFixedWidth(kLeftColumnWidth);
    left->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(leftColumn);
    layout->addWidget(m_simple, 1);
    layout->addWidget(m_unique, 1);
    connect(m_types, &QListWidget::currentRowChanged, this, &CFeatureRenderPage::showRenderType);
}

void CFeatureRenderPage::SetLayer(KLayer* layer, CLayerList* layerList) {
    // The scale goes first, so the sub-pages already have it when the layer arrives.
    m_simple->SetMapScale(m_mapScale);
    m_unique->SetMapScale(m_mapScale);
    m_simple->SetLayer(layer, layerList);
    m_unique->SetLayer(layer, layerList);
    CLayerPropertyPage::SetLayer(layer, layerList);
    if (!m_featureLayer) return;
    // Every render type other than KFRT_Unique is shown as simple.
    const bool simple = m_featureLayer->getRender()->getType() != KFRT_Unique;
    m_types->setCurrentRow(simple ? kSimpleRow : kUniqueRow);
    // Called directly because the list sends no signal when the row was already current, and the
    // pages and picture must match in that case too.
    showRenderType(m_types->currentRow());
}

void CFeatureRenderPage::showRenderType(int row) {
    m_simple->setVisible(row == kSimpleRow);
    m_unique->setVisible(row == kUniqueRow);
    // Without a current row (-1) both pages are hidden and the picture stays as it was.
    if (row >= 0) m_picture->setPixmap(renderPicture(row));
}

// Edits made on the page that is not chosen are left unapplied; with no current row nothing
// happens.
void CFeatureRenderPage::Apply(bool& redraw) {
    if (m_types->currentRow() == kSimpleRow) m_simple->Apply(redraw);
    if (m_types->currentRow() == kUniqueRow) m_unique->Apply(redraw);
}
