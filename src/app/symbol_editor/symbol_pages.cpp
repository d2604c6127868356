/*
 * Hosts the pages that edit a symbol inside a tab control and links them to the dialog. Line and
 * polygon pages add their one tab in SetPaint. The point page picks its tab by the type of the
 * paint's first point symbol, and when the user chooses another type it puts a new default marker
 * into the paint and builds the matching page. Changes in a hosted page arrive at OnPaintChanged,
 * which has the dialog redraw its preview. All pages work on the same paint, which they do not
 * own.
 */
#include "symbol_editor/symbol_pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/combo_height.h"
#include "symbol_editor/default_bitmap.h"
#include "symbol_editor/font_faces.h"
#include "symbol_editor/glyph_images.h"
#include "symbol_editor/marker_bmp.h"
#include "symbol_editor/marker_font.h"
#include "symbol_editor/marker_simple.h"
#include "symbol_editor/paint_parts.h"
#include "symbol_editor/pen_brush_pages.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbols/kcp_paint.h"

// ---- CTabbedSymbolPage ----

CTabbedSymbolPage::CTabbedSymbolPage(CSymbolDlg* dialog, QWidget* parent)
    : CSymbolPropertyPage(nullptr, parent), m_dialog(dialog), m_tabs(new QTabWidget(this)) {
    m_tabs->setObjectName(QStringLiteral("tab1004"));
}

// The chain of notifications ends here: these pages have no parent page, so the dialog is called
// directly.
void CTabbedSymbolPage::OnPaintChanged() {
    if (m_dialog) m_dialog->UpdatePreview();
}

// ---- CLineSymbolPage, CPolygonSymbolPage ----

CLineSymbolPage::CLineSymbolPage(CSymbolDlg* dialog, QWidget* parent)
    : CTabbedSymbolPage(dialog, parent) {
    setObjectName(QStringLiteral("CLineSymbolPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

// Each call adds another tab, so this is meant to run once per page. The polygon page works the
// same way.
void CLineSymbolPage::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    // The two arguments differ in role: this page receives the change notifications, while the tab
    // control is the Qt parent that owns the widget.
    auto* pen = new CPenSimple(this, m_tabs);
    m_tabs->addTab(pen, tr("Simple Pen"));
    pen->SetPaint(paint);
}

CPolygonSymbolPage::CPolygonSymbolPage(CSymbolDlg* dialog, QWidget* parent)
    : CTabbedSymbolPage(dialog, parent) {
    setObjectName(QStringLiteral("CPolygonSymbolPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
}

void CPolygonSymbolPage::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    auto* brush = new CBrushSolid(this, m_tabs);
    m_tabs->addTab(brush, tr("Solid Brush"));
    brush->SetPaint(paint);
}

// ---- CPointSymbolPage ----

namespace {

// The entries of "Type:", in their order; entry i is symbol type i + 1.
const char* const kMarkerKinds[] = {QT_TRANSLATE_NOOP("CPointSymbolPage", "Simple Marker"),
                                    QT_TRANSLATE_NOOP("CPointSymbolPage", "Bmp Marker"),
                                    QT_TRANSLATE_NOOP("CPointSymbolPage", "Font Marker")};

// The default case also serves entry -1, an empty choice, which becomes type 0. Callers must check
// for null.
CSymbolPropertyPage* newMarkerPage(int entry, CSymbolPropertyPage* host, QWidget* parent) {
    switch (entry + 1) {
        case KCP_SYMBOL_ELEMENT:
            return new CMarkerSimple(host, parent);
        case KCP_SYMBOL_BITMAP:
            return new CMarkerBmp(host, parent);
        case KCP_SYMBOL_FONT:
            return new CMarkerFont(host, parent);
        default:
            return nullptr;
    }
}

// The marker a newly chosen kind starts with.
KRef<kcp_pointsymbol> newMarker(int entry) {
    switch (entry + 1) {
        case KCP_SYMBOL_ELEMENT:
            return KRef<kcp_pointsymbol>(new kcp_pointsymbolelement());
        case KCP_SYMBOL_BITMAP:
            return KRef<kcp_pointsymbol>(new kcp_pointsymbolbmpfile(
                DefaultBitmapPath().toLocal8Bit().constData(), 0xffffffff));
        case KCP_SYMBOL_FONT: {
            // Code 0 is a control code: it would preview as nothing.
            const QString face = EnumeratedFaces().value(0);
            // value(0) gives an empty name instead of reading out of range when there are no
            // faces.
            const kcp_font font(face.toLocal8Bit().constData());
            return KRef<kcp_pointsymbol>(new kcp_pointsymbolfont(font, FirstVisibleGlyph(face)));
        }
        default:
            return KRef<kcp_pointsymbol>();
    }
}

}  // namespace

CPointSymbolPage::CPointSymbolPage(CSymbolDlg* dialog, QWidget* parent)
    : CTabbedSymbolPage(dialog, parent), m_type(new QComboBox(this)) {
    setObjectName(QStringLiteral("CPointSymbolPage"));
    m_type->setObjectName(QStringLiteral("combo1013"));
    SetComboDropHeight(m_type, 3);
    for (const char* kind : kMarkerKinds) m_type->addItem(tr(kind));
    // Qt selects the first item added to an empty combo box; this undoes it. As the signal is
    // connected only further down, typeChanged does not run for either step.
    m_type->setCurrentIndex(-1);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(tr("Type:"), this), 0, 0);
    grid->addWidget(m_type, 0, 1);
    grid->addWidget(m_tabs, 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    connect(m_type, &QComboBox::currentIndexChanged, this, &CPointSymbolPage::typeChanged);
}

void CPointSymbolPage::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    const kcp_pointsymbol* first = FirstPointSymbol(*paint);
    // Symbol type 2, for example, becomes entry 1, "Bmp Marker"; a paint without a point symbol
    // gives -1 and leaves the combo box blank.
    const int entry = first ? first->getSymbolType() - 1 : -1;
    {
        // Without the blocker, showing the stored type would run typeChanged, which would
        // overwrite the paint's own marker with a default one.
        const QSignalBlocker quiet(m_type);
        m_type->setCurrentIndex(entry);
    }
    showMarkerPage(entry);
}

// The tab and page of the kind in the entry; none for an unknown kind.
void CPointSymbolPage::showMarkerPage(int entry) {
    // The former page must already be gone, since the pointer is simply overwritten.
    m_markerPage = newMarkerPage(entry, this, m_tabs);
    if (!m_markerPage) return;
    m_tabs->addTab(m_markerPage, tr(kMarkerKinds[entry]));
    m_markerPage->SetPaint(m_paint);
}

void CPointSymbolPage::typeChanged(int entry) {
    if (!m_paint) return;
    // QTabWidget::clear removes the tabs but does not delete their pages, so the old page is
    // deleted separately. That happens before its marker is replaced, so no page remains for a
    // symbol the paint has dropped.
    m_tabs->clear();
    delete m_markerPage;
    m_markerPage = nullptr;
    const KRef<kcp_pointsymbol> marker = newMarker(entry);
    // For an entry without a marker the paint keeps the symbol it has. Otherwise the paint gets a
    // copy, so the new page must be set up from m_paint and not from the local marker, which is
    // released on return.
    if (marker) ReplaceFirstPointSymbol(*m_paint, *marker);
    showMarkerPage(entry);
    // paintChanged would have no effect here, because it calls the parent page and this page has
    // none.
    OnPaintChanged();
}
