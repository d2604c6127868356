#pragma once
// CMapProperty ("Map Properties"): the settings of the whole map view on
// two pages, "General" and "Coordinate System". Nothing is written before
// OK; OK applies the pages in tab order and redraws the map once when a
// page asks for it; Cancel changes nothing.

#include <QDialog>

class CCorvaneView;
class CMapCRSPage;
class CMapGeneralPage;
class QTabWidget;

class CMapProperty : public QDialog {
    Q_OBJECT

public:
    CMapProperty(CCorvaneView* view, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }
    CMapGeneralPage* generalPage() const { return m_general; }
    CMapCRSPage* crsPage() const { return m_crs; }

    void accept() override;

private:
    CCorvaneView* m_view;
    QTabWidget* m_tabs;
    CMapGeneralPage* m_general;
    CMapCRSPage* m_crs;
};
