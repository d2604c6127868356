#pragma once
// CFontProperty: the page of the paint's own font (the labels' font): face,
// size and colour. Labels do not show in the preview, so these changes do
// not redraw it.

#include "symbol_editor/symbol_property_page.h"

class CColorSwatch;
class QComboBox;
class QLineEdit;

class CFontProperty : public CSymbolPropertyPage {
    Q_OBJECT

public:
    explicit CFontProperty(QWidget* parent);
    void SetPaint(kcp_paint* paint) override;

private:
    void faceChanged(int entry);
    void sizeChanged();
    void editColor();

    QComboBox* m_faces;     // 1034
    QLineEdit* m_size;      // 1035
    CColorSwatch* m_color;  // 1020
};
