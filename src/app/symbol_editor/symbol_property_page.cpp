/*
 * Base classes for the editor's pages: they keep a plain pointer to what is edited and pass a
 * change one level up, where the host's OnPaintChanged may be overridden to react.
 */
#include "symbol_editor/symbol_property_page.h"

CSymbolPropertyPage::CSymbolPropertyPage(CSymbolPropertyPage* parentPage, QWidget* parent)
    : QWidget(parent), m_parentPage(parentPage) {}

void CSymbolPropertyPage::SetPaint(kcp_paint* paint) {
    m_paint = paint;
}

void CSymbolPropertyPage::OnPaintChanged() {}

// A host that is itself hosted must call this from its OnPaintChanged to carry the change further
// up.
void CSymbolPropertyPage::paintChanged() {
    if (m_parentPage) m_parentPage->OnPaintChanged();
}

CElementPage::CElementPage(CSymbolPropertyPage* parentPage, QWidget* parent)
    : QWidget(parent), m_parentPage(parentPage) {}

void CElementPage::SetElement(kcp_element* element) {
    m_element = element;
}

void CElementPage::OnPaintChanged() {}

void CElementPage::paintChanged() {
    if (m_parentPage) m_parentPage->OnPaintChanged();
}
