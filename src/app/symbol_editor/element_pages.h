#pragma once
// The pages of the shapes an element marker can have. Rectangles and
// ellipses have a width and a height; lines and polygons have no controls.

#include "symbol_editor/symbol_property_page.h"

class QLineEdit;

// Width and height edits (1011, 1012) shared by the two sized shapes. Every
// change of either edit, the filling on opening included, writes the shape
// and tells the hosting page.
class CSizedElementPage : public CElementPage {
    Q_OBJECT

public:
    CSizedElementPage(CSymbolPropertyPage* parentPage, QWidget* parent);
    void SetElement(kcp_element* element) override;

protected:
    virtual int elementWidth() const = 0;
    virtual int elementHeight() const = 0;
    virtual void setElementWidth(int width) = 0;
    virtual void setElementHeight(int height) = 0;

private:
    void widthChanged();
    void heightChanged();

    QLineEdit* m_widthEdit;   // 1011
    QLineEdit* m_heightEdit;  // 1012
};

// An ellipse: its width and height as they are.
class CEllipticalPage : public CSizedElementPage {
    Q_OBJECT

public:
    CEllipticalPage(CSymbolPropertyPage* parentPage, QWidget* parent);

protected:
    int elementWidth() const override;
    int elementHeight() const override;
    void setElementWidth(int width) override;
    void setElementHeight(int height) override;
};

// A rectangle kept centred on the anchor: a width w makes left -(w / 2) and
// right w / 2 (integer halves, so an odd size loses a pixel).
class CRectPage : public CSizedElementPage {
    Q_OBJECT

public:
    CRectPage(CSymbolPropertyPage* parentPage, QWidget* parent);

protected:
    int elementWidth() const override;
    int elementHeight() const override;
    void setElementWidth(int width) override;
    void setElementHeight(int height) override;
};

class CLinePage : public CElementPage {
    Q_OBJECT

public:
    CLinePage(CSymbolPropertyPage* parentPage, QWidget* parent);
};

class CPolygonPage : public CElementPage {
    Q_OBJECT

public:
    CPolygonPage(CSymbolPropertyPage* parentPage, QWidget* parent);
};
