#pragma once
// CMapCRSPage ("Coordinate System"): the map's coordinate system as WKT
// text, read-only, or "NULL" when the map has none. Nothing to apply.

#include "map_properties/map_property_page.h"

class QPlainTextEdit;

class CMapCRSPage : public CMapPropertyPage {
    Q_OBJECT

public:
    CMapCRSPage(CCorvaneView* view, QWidget* parent);
    QPlainTextEdit* wktEdit() const { return m_wkt; }

private:
    QPlainTextEdit* m_wkt;
};
