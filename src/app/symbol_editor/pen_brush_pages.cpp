#include "symbol_editor/pen_brush_pages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "symbol_editor/color_swatch.h"
#include "symbol_editor/numeric_edit.h"
#include "symbol_editor/paint_parts.h"
#include "symbols/kcp_paint.h"

namespace {

// Labels on the left, controls on the right, from the top down.
QGridLayout* formLayout(QWidget* page) {
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(8, 1);
    return grid;
}

void addRow(QGridLayout* grid, int row, const QString& text, QWidget* control) {
    grid->addWidget(new QLabel(text, grid->parentWidget()), row, 0);
    grid->addWidget(control, row, 1, Qt::AlignLeft);
}

}  // namespace

// ---- CPenSimple ----

CPenSimple::CPenSimple(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CSymbolPropertyPage(parentPage, parent),
      m_penSwatch(new CColorSwatch(QStringLiteral("swatch1025"), this)),
      m_widthEdit(MakeNumericEdit(QStringLiteral("edit1007"), this)) {
    setObjectName(QStringLiteral("CPenSimple"));
    QGridLayout* grid = formLayout(this);
    addRow(grid, 0, QStringLiteral("OutLine Color:"), m_penSwatch);
    addRow(grid, 1, QStringLiteral("OutLine Width:"), m_widthEdit);
    connect(m_penSwatch, &CColorSwatch::clicked, this, &CPenSimple::editPenColor);
    connect(m_widthEdit, &QLineEdit::textChanged, this, &CPenSimple::setPenWidth);
}

void CPenSimple::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    m_penSwatch->showColor(PenColorOf(*paint));
    ShowNumber(m_widthEdit, PenWidthOf(*paint));
}

void CPenSimple::editPenColor() {
    if (!m_paint) return;
    std::uint32_t color = EditablePenColor(*m_paint);
    if (!EditColor(this, &color)) return;
    EditablePen(*m_paint).m_color = color;
    m_penSwatch->showColor(color);
    paintChanged();
}

void CPenSimple::setPenWidth() {
    if (!m_paint) return;
    EditablePen(*m_paint).m_width = NumberIn(m_widthEdit);
    paintChanged();
}

// ---- CBrushSolid ----

CBrushSolid::CBrushSolid(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CSymbolPropertyPage(parentPage, parent),
      m_brushSwatch(new CColorSwatch(QStringLiteral("swatch1024"), this)),
      m_penSwatch(new CColorSwatch(QStringLiteral("swatch1025"), this)),
      m_widthEdit(MakeNumericEdit(QStringLiteral("edit1007"), this)) {
    setObjectName(QStringLiteral("CBrushSolid"));
    QGridLayout* grid = formLayout(this);
    addRow(grid, 0, QStringLiteral("Color:"), m_brushSwatch);
    addRow(grid, 1, QStringLiteral("OutLine Color:"), m_penSwatch);
    addRow(grid, 2, QStringLiteral("OutLine Width:"), m_widthEdit);
    connect(m_brushSwatch, &CColorSwatch::clicked, this, &CBrushSolid::editBrushColor);
    connect(m_penSwatch, &CColorSwatch::clicked, this, &CBrushSolid::editPenColor);
    connect(m_widthEdit, &QLineEdit::textChanged, this, &CBrushSolid::setPenWidth);
}

void CBrushSolid::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    m_brushSwatch->showColor(BrushColorOf(*paint));
    m_penSwatch->showColor(PenColorOf(*paint));
    ShowNumber(m_widthEdit, PenWidthOf(*paint));
}

void CBrushSolid::editBrushColor() {
    if (!m_paint) return;
    std::uint32_t color = EditableBrushColor(*m_paint);
    if (!EditColor(this, &color)) return;
    EditableBrush(*m_paint).m_color = color;
    m_brushSwatch->showColor(color);
    paintChanged();
}

void CBrushSolid::editPenColor() {
    if (!m_paint) return;
    std::uint32_t color = EditablePenColor(*m_paint);
    if (!EditColor(this, &color)) return;
    EditablePen(*m_paint).m_color = color;
    m_penSwatch->showColor(color);
    paintChanged();
}

void CBrushSolid::setPenWidth() {
    if (!m_paint) return;
    EditablePen(*m_paint).m_width = NumberIn(m_widthEdit);
    paintChanged();
}
