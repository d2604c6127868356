#pragma once
// CMapPropertyPage: one page of the map properties dialog. Apply writes the
// page into the view's map control and sets the caller's flag when the map
// must be redrawn; the base changes nothing.

#include <QWidget>

class CCorvaneView;

class CMapPropertyPage : public QWidget {
    Q_OBJECT

public:
    CMapPropertyPage(CCorvaneView* view, QWidget* parent) : QWidget(parent), m_view(view) {}
    virtual void Apply(bool& redraw) { (void)redraw; }

protected:
    CCorvaneView* m_view;
};
