/*
 * Shows a paint's pen and solid brush in swatches and a width edit, and writes the user's changes
 * straight back into that paint. SetPaint fills the controls without making missing parts. A click
 * on a swatch or a change of the width text runs a handler that makes the part if needed, stores
 * the value and then calls paintChanged, which tells the hosting page. The handlers do nothing
 * until a paint has been set.
 */
#include "symbol_editor/pen_brush_pages.h"

#include <QCoreApplication>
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
    // The empty column 2 and row 8 take up the spare room, which keeps the rows together at the
    // top left. A page that needs row 8 or beyond has to move the stretch row down.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(8, 1);
    return grid;
}

void addRow(QGridLayout* grid, int row, const QString& text, QWidget* control) {
    grid->addWidget(new QLabel(text, grid->parentWidget()), row, 0);
    grid->addWidget(control, row, 1, Qt::AlignLeft);
}

// The outline rows (colour and width) both pages have.
void addOutlineRows(QGridLayout* grid, int firstRow, CColorSwatch* swatch, QLineEdit* width) {
    addRow(grid, firstRow, QCoreApplication::translate("CSymbolEditor", "OutLine Color:"), swatch);
    addRow(grid, firstRow + 1, QCoreApplication::translate("CSymbolEditor", "OutLine Width:"), width);
}

// A paint without a pen shows colour 0 and width 0. ShowNumber blocks textChanged; otherwise
// setPenWidth would run here and give such a paint a pen just because its page was opened.
void showOutline(const kcp_paint& paint, CColorSwatch* swatch, QLineEdit* width) {
    swatch->showColor(PenColorOf(paint));
    ShowNumber(width, PenWidthOf(paint));
}

// True when the user chose a colour (then the paint and swatch show it).
bool editOutlineColor(QWidget* page, kcp_paint& paint, CColorSwatch* swatch) {
    // Works on a local copy of the colour. EditablePen is called only after the user has accepted,
    // so a cancelled choice leaves a paint without a pen as it was.
    std::uint32_t color = EditablePenColor(paint);
    if (!EditColor(page, &color)) return false;
    EditablePen(paint).m_color = color;
    swatch->showColor(color);
    return true;
}

}  // namespace

// ---- CPenSimple ----

CPenSimple::CPenSimple(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CSymbolPropertyPage(parentPage, parent),
      m_penSwatch(new CColorSwatch(QStringLiteral("swatch1025"), this)),
      m_widthEdit(MakeNumericEdit(QStringLiteral("edit1007"), this)) {
    setObjectName(QStringLiteral("CPenSimple"));
    addOutlineRows(formLayout(this), 0, m_penSwatch, m_widthEdit);
    connect(m_penSwatch, &CColorSwatch::clicked, this, &CPenSimple::editPenColor);
    connect(m_widthEdit, &QLineEdit::textChanged, this, &CPenSimple::setPenWidth);
}

// The paint must not be null, as it is dereferenced to fill the controls.
void CPenSimple::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    showOutline(*paint, m_penSwatch, m_widthEdit);
}

void CPenSimple::editPenColor() {
    if (m_paint && editOutlineColor(this, *m_paint, m_penSwatch)) paintChanged();
}

void CPenSimple::setPenWidth() {
    if (!m_paint) return;
    // Runs on every change of the text, not at the end of typing: entering 12 stores 1 and then
    // 12, with a notification each time. A cleared edit stores width 0.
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
    addRow(grid, 0, QCoreApplication::translate("CSymbolEditor", "Color:"), m_brushSwatch);
    addOutlineRows(grid, 1, m_penSwatch, m_widthEdit);
    connect(m_brushSwatch, &CColorSwatch::clicked, this, &CBrushSolid::editBrushColor);
    connect(m_penSwatch, &CColorSwatch::clicked, this, &CBrushSolid::editPenColor);
    connect(m_widthEdit, &QLineEdit::textChanged, this, &CBrushSolid::setPenWidth);
}

void CBrushSolid::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    m_brushSwatch->showColor(BrushColorOf(*paint));
    showOutline(*paint, m_penSwatch, m_widthEdit);
}

void CBrushSolid::editBrushColor() {
    if (!m_paint) return;
    std::uint32_t color = EditableBrushColor(*m_paint);
    if (!EditColor(this, &color)) return;
    // If the brush is of another type, this puts a solid one in its place, so it must wait until
    // the colour has been accepted.
    EditableBrush(*m_paint).m_color = color;
    m_brushSwatch->showColor(color);
    paintChanged();
}

void CBrushSolid::editPenColor() {
    if (m_paint && editOutlineColor(this, *m_paint, m_penSwatch)) paintChanged();
}

void CBrushSolid::setPenWidth() {
    if (!m_paint) return;
    EditablePen(*m_paint).m_width = NumberIn(m_widthEdit);
    paintChanged();
}
