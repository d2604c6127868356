#pragma once
// The symbol pages the dialog hosts, one per kind of geometry. Each holds a
// tab control with the page of the symbol's kind and passes every change of
// that page on to the dialog's preview.
//   CLineSymbolPage     lines: one tab "Simple Pen"
//   CPolygonSymbolPage  areas: one tab "Solid Brush"
//   CPointSymbolPage    points: the marker's kind ("Type:") and a tab for it

#include "symbol_editor/symbol_property_page.h"

class CSymbolDlg;
class QComboBox;
class QTabWidget;

// What the three share: the dialog to tell and the tab control.
class CTabbedSymbolPage : public CSymbolPropertyPage {
    Q_OBJECT

public:
    CTabbedSymbolPage(CSymbolDlg* dialog, QWidget* parent);
    // Redraws the dialog's preview.
    void OnPaintChanged() override;

    QTabWidget* tabs() const { return m_tabs; }

protected:
    CSymbolDlg* m_dialog;
    QTabWidget* m_tabs;  // 1004
};

class CLineSymbolPage : public CTabbedSymbolPage {
    Q_OBJECT

public:
    CLineSymbolPage(CSymbolDlg* dialog, QWidget* parent);
    void SetPaint(kcp_paint* paint) override;
};

class CPolygonSymbolPage : public CTabbedSymbolPage {
    Q_OBJECT

public:
    CPolygonSymbolPage(CSymbolDlg* dialog, QWidget* parent);
    void SetPaint(kcp_paint* paint) override;
};

class CPointSymbolPage : public CTabbedSymbolPage {
    Q_OBJECT

public:
    CPointSymbolPage(CSymbolDlg* dialog, QWidget* parent);
    void SetPaint(kcp_paint* paint) override;

    // The page of the marker's kind, or none.
    CSymbolPropertyPage* markerPage() const { return m_markerPage; }

private:
    void showMarkerPage(int entry);
    void typeChanged(int entry);

    QComboBox* m_type;  // 1013
    CSymbolPropertyPage* m_markerPage = nullptr;
};
