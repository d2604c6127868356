#pragma once
// CMarkerSimple: the page of an element marker. It chooses the marker's
// shape ("Style:"), hosts the page of that shape in the group "Element", and
// edits the paint's fill and outline through a nested polygon editor
// ("Edit Brush").

#include "symbol_editor/symbol_property_page.h"

class CElementPage;
class QComboBox;
class QGroupBox;
class QPushButton;
class kcp_pointsymbolelement;

class CMarkerSimple : public CSymbolPropertyPage {
    Q_OBJECT

public:
    CMarkerSimple(CSymbolPropertyPage* parentPage, QWidget* parent);
    void SetPaint(kcp_paint* paint) override;
    // Changes of the shape page go on to the page hosting this one.
    void OnPaintChanged() override;

    CElementPage* elementPage() const { return m_elementPage; }

private:
    kcp_pointsymbolelement* symbol() const;
    void showElementPage();
    void styleChanged(int entry);
    void editBrush();

    QComboBox* m_style;         // 1013
    QPushButton* m_editBrush;   // 1015
    QGroupBox* m_elementGroup;  // 1026
    CElementPage* m_elementPage = nullptr;
};
