/*
 * Edits the paint's first point symbol when that is an element marker. SetPaint selects the style
 * that matches the marker's shape and showElementPage builds the page for that shape. Choosing
 * another style replaces the shape and rebuilds the page. The shape page holds a pointer to the
 * marker's shape, so it is deleted before the shape is replaced and made again afterwards. Changes
 * from the shape page arrive in OnPaintChanged and are passed on.
 */
#include "symbol_editor/marker_simple.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/combo_height.h"
#include "symbol_editor/editor_hooks.h"
#include "symbol_editor/element_pages.h"
#include "symbol_editor/paint_parts.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbols/kcp_paint.h"

namespace {

// The entries of "Style:", in their order, with the element type each shows.
struct StyleEntry {
    const char* text;
    int elementType;
};
// The position in this table is the index in the drop-down: the constructor adds the entries in
// this order and styleChanged looks them up by index. A further style also needs its case in
// newElementOfType and newElementPage.
constexpr StyleEntry kStyles[] = {
    {QT_TRANSLATE_NOOP("CSymbolEditor", "Elliptical"), KCP_ELEMENT_ELLIPTICAL},
    {QT_TRANSLATE_NOOP("CSymbolEditor", "Rect"), KCP_ELEMENT_RECT},
    {QT_TRANSLATE_NOOP("CSymbolEditor", "Line"), KCP_ELEMENT_LINE},
    {QT_TRANSLATE_NOOP("CSymbolEditor", "Polygon"), KCP_ELEMENT_POLYGON}};

int entryOfElementType(int elementType) {
    for (int i = 0; i < int(std::size(kStyles)); ++i) {
        if (kStyles[i].elementType == elementType) return i;
    }
    // As a drop-down index, -1 selects nothing. KCP_ELEMENT_RECT, for comparison, gives 1.
    return -1;
}

// The shape a newly chosen style starts with: 10 pixels across, centred on
// the anchor.
KRef<kcp_element> newElementOfType(int elementType) {
    switch (elementType) {
        case KCP_ELEMENT_ELLIPTICAL:
            return KRef<kcp_element>(new kcp_elliptical(0, 0, 10, 10));
        case KCP_ELEMENT_RECT:
            // Given by its edges, not its size: from -5 to 5 is 10 across, the same edges
            // CRectPage makes of a width of 10, -(10 / 2) and 10 / 2.
            return KRef<kcp_element>(new kcp_rect(-5, -5, 5, 5));
        case KCP_ELEMENT_LINE: {
            auto* line = new kcp_line();
            line->addPoint(kcp_point(-5, 0));
            line->addPoint(kcp_point(5, 0));
            return KRef<kcp_element>(line);
        }
        case KCP_ELEMENT_POLYGON: {
            auto* diamond = new kcp_polygon();
            // The corners go round the diamond in order; another order could make its sides cross.
            for (const kcp_point& corner :
                 {kcp_point(-5, 0), kcp_point(0, 5), kcp_point(5, 0), kcp_point(0, -5)}) {
                diamond->addPoint(corner);
            }
            return KRef<kcp_element>(diamond);
        }
        default:
            // styleChanged dereferences the result unchecked, so no type in kStyles may end up
            // here.
            return KRef<kcp_element>();
    }
}

// The host is the page told of changes, while the parent is the widget that owns the new page.
// Null for a type that has no page.
CElementPage* newElementPage(int elementType, CSymbolPropertyPage* host, QWidget* parent) {
    switch (elementType) {
        case KCP_ELEMENT_ELLIPTICAL:
            return new CEllipticalPage(host, parent);
        case KCP_ELEMENT_RECT:
            return new CRectPage(host, parent);
        case KCP_ELEMENT_LINE:
            return new CLinePage(host, parent);
        case KCP_ELEMENT_POLYGON:
            return new CPolygonPage(host, parent);
        default:
            return nullptr;
    }
}

}  // namespace

CMarkerSimple::CMarkerSimple(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CSymbolPropertyPage(parentPage, parent),
      m_style(new QComboBox(this)),
      m_editBrush(new QPushButton(QCoreApplication::translate("CSymbolEditor", "Edit Brush"), this)),
      m_elementGroup(new QGroupBox(QCoreApplication::translate("CSymbolEditor", "Element"), this)) {
    setObjectName(QStringLiteral("CMarkerSimple"));
    m_style->setObjectName(QStringLiteral("combo1013"));
    m_editBrush->setObjectName(QStringLiteral("button1015"));
    m_elementGroup->setObjectName(QStringLiteral("group1026"));
    SetComboDropHeight(m_style, 4);
    for (const StyleEntry& entry : kStyles) m_style->addItem(QCoreApplication::translate("CSymbolEditor", entry.text));
    // Adding the first item to an empty drop-down selects it. That is undone here, before the
    // signal is connected, so styleChanged does not run.
    m_style->setCurrentIndex(-1);
    auto* groupLayout = new QVBoxLayout(m_elementGroup);
    groupLayout->setContentsMargins(5, 15, 5, 5);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QCoreApplication::translate("CSymbolEditor", "Style:"), this), 0, 0);
    grid->addWidget(m_style, 0, 1);
    grid->addWidget(m_editBrush, 0, 2);
    grid->addWidget(m_elementGroup, 1, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(1, 1);
    connect(m_style, &QComboBox::currentIndexChanged, this, &CMarkerSimple::styleChanged);
    connect(m_editBrush, &QPushButton::clicked, this, &CMarkerSimple::editBrush);
}

kcp_pointsymbolelement* CMarkerSimple::symbol() const {
    kcp_pointsymbol* first = m_paint ? FirstPointSymbol(*m_paint) : nullptr;
    if (!first || first->getSymbolType() != KCP_SYMBOL_ELEMENT) return nullptr;
    return static_cast<kcp_pointsymbolelement*>(first);
}

void CMarkerSimple::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    kcp_pointsymbolelement* marker = symbol();
    const int type = marker && marker->m_element ? marker->m_element->getElementType() : 0;
    {
        // Without the blocker, merely showing a marker would run styleChanged, which would replace
        // its shape with a new one of the starting size.
        const QSignalBlocker quiet(m_style);
        m_style->setCurrentIndex(entryOfElementType(type));
    }
    showElementPage();
}

void CMarkerSimple::OnPaintChanged() {
    paintChanged();
}

// The page of the symbol's current shape, in the group; none for a shape
// without one.
void CMarkerSimple::showElementPage() {
    delete m_elementPage;
    // Cleared at once, so that the early returns below leave no pointer to the deleted page.
    m_elementPage = nullptr;
    kcp_pointsymbolelement* marker = symbol();
    if (!marker || !marker->m_element) return;
    m_elementPage = newElementPage(marker->m_element->getElementType(), this, m_elementGroup);
    if (!m_elementPage) return;
    m_elementGroup->layout()->addWidget(m_elementPage);
    // Filling the edits of a sized page already writes the shape and reports a change, so
    // OnPaintChanged can run during this call.
    m_elementPage->SetElement(marker->m_element.get());
    m_elementPage->show();
}

void CMarkerSimple::styleChanged(int entry) {
    kcp_pointsymbolelement* marker = symbol();
    if (!marker || entry < 0 || entry >= int(std::size(kStyles))) return;
    // The page goes first, since it was given a pointer to the shape that setElement replaces.
    delete m_elementPage;
    m_elementPage = nullptr;
    const KRef<kcp_element> shape = newElementOfType(kStyles[entry].elementType);
    const KRef<kcp_element> replaced(marker->setElement(*shape));
    // Reads the shape back from the marker, so the new page edits what the marker now holds.
    showElementPage();
    paintChanged();
}

void CMarkerSimple::editBrush() {
    if (!m_paint) return;
    CSymbolDlg nested(*m_paint, 3, false, this);
    if (RunEditorDialog(&nested) != QDialog::Accepted) return;
    const kcp_paint& edited = nested.paint();
    // Only the brush and pen are taken over from the nested editor. They are copied because nested
    // ends with this function, and a missing brush or pen is taken over as missing.
    m_paint->m_brush.reset(edited.m_brush ? edited.m_brush->clone() : nullptr);
    m_paint->m_pen.reset(edited.m_pen ? new kcp_pen(*edited.m_pen) : nullptr);
    paintChanged();
}
