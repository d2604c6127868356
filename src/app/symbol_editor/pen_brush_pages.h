#pragma once
// CPenSimple edits the pen of a line symbol; CBrushSolid the fill colour and
// the outline of a polygon symbol.

#include "symbol_editor/symbol_property_page.h"

class CColorSwatch;
class QLineEdit;

class CPenSimple : public CSymbolPropertyPage {
    Q_OBJECT

public:
    CPenSimple(CSymbolPropertyPage* parentPage, QWidget* parent);
    void SetPaint(kcp_paint* paint) override;

private:
    void editPenColor();
    void setPenWidth();

    CColorSwatch* m_penSwatch;  // 1025
    QLineEdit* m_widthEdit;     // 1007
};

class CBrushSolid : public CSymbolPropertyPage {
    Q_OBJECT

public:
    CBrushSolid(CSymbolPropertyPage* parentPage, QWidget* parent);
    void SetPaint(kcp_paint* paint) override;

private:
    void editBrushColor();
    void editPenColor();
    void setPenWidth();

    CColorSwatch* m_brushSwatch;  // 1024
    CColorSwatch* m_penSwatch;    // 1025
    QLineEdit* m_widthEdit;       // 1007
};
