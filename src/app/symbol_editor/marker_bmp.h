#pragma once
// CMarkerBmp: the page of a bitmap marker: its file and the colour left out
// when it is drawn.

#include "symbol_editor/symbol_property_page.h"

class CColorSwatch;
class QLineEdit;
class QPushButton;
class kcp_pointsymbolbmpfile;

class CMarkerBmp : public CSymbolPropertyPage {
    Q_OBJECT

public:
    CMarkerBmp(CSymbolPropertyPage* parentPage, QWidget* parent);
    void SetPaint(kcp_paint* paint) override;

private:
    kcp_pointsymbolbmpfile* symbol() const;
    void showSymbol();
    void selectFile();
    void editAlphaColor();

    QLineEdit* m_fileName;        // 1007, read only
    QPushButton* m_selectFile;    // 1015
    CColorSwatch* m_alphaSwatch;  // 1024
};
