/*
 * Shows and edits the paint's first point symbol when that is a bitmap marker read from a file.
 * Choosing a file puts a new marker in place of the first symbol, while choosing a colour changes
 * the existing marker. Both update the controls and then call paintChanged.
 */
#include "symbol_editor/marker_bmp.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "symbol_editor/color_swatch.h"
#include "symbol_editor/editor_hooks.h"
#include "symbol_editor/paint_parts.h"
#include "symbols/kcp_paint.h"

namespace {

// What the swatch shows without a bitmap marker: a new marker's colour.
constexpr std::uint32_t kNoMarkerAlphaColor = 0xffffffff;

}  // namespace

CMarkerBmp::CMarkerBmp(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CSymbolPropertyPage(parentPage, parent),
      m_fileName(new QLineEdit(this)),
      m_selectFile(new QPushButton(QCoreApplication::translate("CSymbolEditor", "Select Bmp File"), this)),
      m_alphaSwatch(new CColorSwatch(QStringLiteral("swatch1024"), this)) {
    setObjectName(QStringLiteral("CMarkerBmp"));
    m_fileName->setObjectName(QStringLiteral("edit1007"));
    // The name changes through the button, so the marker and the text shown cannot drift apart by
    // typing.
    m_fileName->setReadOnly(true);
    m_selectFile->setObjectName(QStringLiteral("button1015"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(m_fileName, 0, 0, 1, 3);
    grid->addWidget(m_selectFile, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QCoreApplication::translate("CSymbolEditor", "Alpha Color:"), this), 2, 0);
    grid->addWidget(m_alphaSwatch, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    connect(m_selectFile, &QPushButton::clicked, this, &CMarkerBmp::selectFile);
    connect(m_alphaSwatch, &CColorSwatch::clicked, this, &CMarkerBmp::editAlphaColor);
}

// Looked up anew on each call rather than kept, because selectFile replaces the symbol and a
// stored pointer would go stale. Null means there is no paint, no symbol or one of another kind.
kcp_pointsymbolbmpfile* CMarkerBmp::symbol() const {
    kcp_pointsymbol* first = m_paint ? FirstPointSymbol(*m_paint) : nullptr;
    if (!first || first->getSymbolType() != KCP_SYMBOL_BITMAP) return nullptr;
    // The bitmap type alone does not prove a file marker; isFile has to confirm it before the cast
    // to the file class.
    if (!static_cast<kcp_pointsymbolbmp*>(first)->isFile()) return nullptr;
    return static_cast<kcp_pointsymbolbmpfile*>(first);
}

void CMarkerBmp::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    showSymbol();
}

void CMarkerBmp::showSymbol() {
    const kcp_pointsymbolbmpfile* marker = symbol();
    m_fileName->setText(marker ? QString::fromLocal8Bit(marker->m_filename.c_str()) : QString());
    m_alphaSwatch->showColor(marker ? marker->m_alphacolor : kNoMarkerAlphaColor);
}

void CMarkerBmp::selectFile() {
    if (!m_paint) return;
    const QString chosen = ChooseBmpFile(this);
    // An empty name means no file was chosen, and the present marker stays.
    if (chosen.isEmpty()) return;
    // A file that cannot be read makes a marker that draws nothing; the
    // picture shows that at once.
    const kcp_pointsymbolbmpfile marker(chosen.toLocal8Bit().constData());
    ReplaceFirstPointSymbol(*m_paint, marker);
    // Must follow the replacement: it reads both the name and the alpha colour from the marker now
    // in the paint.
    showSymbol();
    paintChanged();
}

void CMarkerBmp::editAlphaColor() {
    kcp_pointsymbolbmpfile* marker = symbol();
    // Without a file marker there is no colour to edit, so a click on the swatch does nothing.
    if (!marker) return;
    if (!EditColor(this, &marker->m_alphacolor)) return;
    // A colour chosen here is meant to be left out, also for a marker that
    // had no transparent colour yet (a newly selected file).
    marker->m_hasalphacolor = 1;
    m_alphaSwatch->showColor(marker->m_alphacolor);
    paintChanged();
}
