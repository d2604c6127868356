/*
 * Shows one paint as a clickable picture and holds edits to it until they are applied. Load copies
 * the layer's paint into m_paint, editSymbol works on a further copy and swaps it in only when
 * EditSymbol returns true, and Apply hands the result to the layer in a new render. m_changed
 * links them: Apply does nothing until Load or editSymbol has set it.
 */
#include "layer_properties/simple_render_page.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "common/symbol_editing.h"
#include "layer_properties/render_preview.h"
#include "map/feature_layer.h"
#include "map/simple_render.h"
#include "shell/layer_list.h"
#include "symbols/kcp_paint.h"

namespace {

constexpr int kPreviewWidth = 100;
constexpr int kPreviewHeight = 50;

}  // namespace

CSimpleRenderPage::CSimpleRenderPage(QWidget* parent)
    : CLayerPropertyPage(parent), m_picture(new CClickablePicture(this)) {
    setObjectName(QStringLiteral("CSimpleRenderPage"));
    m_picture->setObjectName(QStringLiteral("picture1019"));
    m_picture->setFixedSize(kPreviewWidth + 2, kPreviewHeight + 2);
    connect(m_picture, &CClickablePicture::clicked, this, &CSimpleRenderPage::editSymbol);
    auto* group = new QGroupBox(tr("Symbol"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_picture, 0, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);
    layout->addStretch();
}

CSimpleRenderPage::~CSimpleRenderPage() = default;

void CSimpleRenderPage::Load() {
    if (!m_featureLayer) return;
    // Every render is a simple render at heart: a unique render's default
    // paint is its simple paint.
    const auto* render = static_cast<const KFeatureRenderSimple*>(m_featureLayer->getRender());
    m_paint.reset(new kcp_paint(*render->getPaint()));
    // A layer with another type of render counts as changed at once, so Apply makes its render
    // simple even when the user never touches the symbol.
    m_changed = render->getType() != KFRT_Simple;
    showPreview();
}

void CSimpleRenderPage::showPreview() {
    m_picture->setPixmap(RenderPreview(m_paint.get(), m_featureLayer->getGeometryType(),
                                       kPreviewWidth, kPreviewHeight));
}

void CSimpleRenderPage::editSymbol() {
    if (!m_featureLayer) return;
    // The editor changes a copy, so a false return leaves m_paint and its picture as they were.
    KRef<kcp_paint> edited(new kcp_paint(*m_paint));
    if (!EditSymbol(this, *edited, m_featureLayer->getGeometryType(), true)) return;
    m_paint.reset(new kcp_paint(*edited));
    showPreview();
    m_changed = true;
}

void CSimpleRenderPage::Apply(bool& redraw) {
    if (!m_featureLayer || !m_changed) return;
    KRef<KFeatureRenderSimple> render(new KFeatureRenderSimple);
    KRef<kcp_paint> replaced(render->setPaint(m_paint.get()));
    KRef<KFeatureRender> old(m_featureLayer->setRender(render.get()));
    // The legend is rebuilt after setRender, so that it is made from the new render.
    if (m_layerList) m_layerList->RebuildLegend();
    redraw = true;
}
