/*
 * Connects number edits to the size of one symbol element. CSizedElementPage owns the two edits
 * and the flow: SetElement fills them from the element, and each text change goes back through a
 * setter and then paintChanged. The ellipse and rectangle pages supply just the size accessors,
 * one reading stored sizes, the other deriving them from box edges. The line and polygon
 * constructors add no edits.
 */
#include "symbol_editor/element_pages.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "symbol_editor/numeric_edit.h"
#include "symbols/kcp_element.h"

// ---- CSizedElementPage ----

CSizedElementPage::CSizedElementPage(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CElementPage(parentPage, parent),
      m_widthEdit(MakeNumericEdit(QStringLiteral("edit1011"), this)),
      m_heightEdit(MakeNumericEdit(QStringLiteral("edit1012"), this)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QCoreApplication::translate("CSymbolEditor", "Width:"), this), 0, 0);
    grid->addWidget(m_widthEdit, 0, 1);
    grid->addWidget(new QLabel(QCoreApplication::translate("CSymbolEditor", "Height:"), this), 1, 0);
    grid->addWidget(m_heightEdit, 1, 1);
    // The empty third column and row take the spare room, which keeps the fields together at the
    // top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    connect(m_widthEdit, &QLineEdit::textChanged, this, &CSizedElementPage::widthChanged);
    connect(m_heightEdit, &QLineEdit::textChanged, this, &CSizedElementPage::heightChanged);
}

void CSizedElementPage::SetElement(kcp_element* element) {
    // The size getters read through m_element, so it must point at the new element before they
    // run.
    CElementPage::SetElement(element);
    // Read both sizes before either edit writes the shape back.
    const int width = elementWidth();
    const int height = elementHeight();
    // setText emits textChanged when the text differs from what the edit held, so loading an
    // element can itself run widthChanged and write the size back.
    m_widthEdit->setText(QString::number(width));
    m_heightEdit->setText(QString::number(height));
}

void CSizedElementPage::widthChanged() {
    // The edits exist before an element is set, so a change may arrive with nothing to write to.
    if (!m_element) return;
    setElementWidth(NumberIn(m_widthEdit));
    paintChanged();
}

void CSizedElementPage::heightChanged() {
    if (!m_element) return;
    setElementHeight(NumberIn(m_heightEdit));
    paintChanged();
}

// ---- CEllipticalPage ----

CEllipticalPage::CEllipticalPage(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CSizedElementPage(parentPage, parent) {
    setObjectName(QStringLiteral("CEllipticalPage"));
}

// The cast is unchecked: this page must be given kcp_elliptical elements.
int CEllipticalPage::elementWidth() const {
    return static_cast<const kcp_elliptical*>(m_element)->m_width;
}

int CEllipticalPage::elementHeight() const {
    return static_cast<const kcp_elliptical*>(m_element)->m_height;
}

void CEllipticalPage::setElementWidth(int width) {
    static_cast<kcp_elliptical*>(m_element)->m_width = width;
}

void CEllipticalPage::setElementHeight(int height) {
    static_cast<kcp_elliptical*>(m_element)->m_height = height;
}

// ---- CRectPage ----

CRectPage::CRectPage(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CSizedElementPage(parentPage, parent) {
    setObjectName(QStringLiteral("CRectPage"));
}

namespace {

// Sizes come from documents: the difference is taken in 64 bits and pinned
// to what a numeric edit holds.
int span(int low, int high) {
    // Edges at -2000000000 and 2000000000 are 4000000000 apart, too much for an int, and give
    // 999999999. Reversed edges give a negative size.
    const long long size = static_cast<long long>(high) - low;
    return static_cast<int>(std::clamp<long long>(size, -999999999, 999999999));
}

}  // namespace

int CRectPage::elementWidth() const {
    const auto* rect = static_cast<const kcp_rect*>(m_element);
    return span(rect->m_left, rect->m_right);
}

int CRectPage::elementHeight() const {
    const auto* rect = static_cast<const kcp_rect*>(m_element);
    return span(rect->m_top, rect->m_bottom);
}

// Places the box evenly about x = 0, so a box from 2 to 12 has width 10 and is rewritten as -5 to
// 5. Halves are whole numbers: 7 gives -3 to 3.
void CRectPage::setElementWidth(int width) {
    auto* rect = static_cast<kcp_rect*>(m_element);
    rect->m_left = -(width / 2);
    rect->m_right = width / 2;
}

// Same halving about y = 0; left and right stay as they are, so the two edits work independently.
void CRectPage::setElementHeight(int height) {
    auto* rect = static_cast<kcp_rect*>(m_element);
    rect->m_top = -(height / 2);
    rect->m_bottom = height / 2;
}

// ---- CLinePage, CPolygonPage ----

CLinePage::CLinePage(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CElementPage(parentPage, parent) {
    setObjectName(QStringLiteral("CLinePage"));
}

CPolygonPage::CPolygonPage(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CElementPage(parentPage, parent) {
    setObjectName(QStringLiteral("CPolygonPage"));
}
