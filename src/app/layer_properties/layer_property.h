#pragma once
// CLayerProperty ("Layer Properties"): the modal dialog that edits one
// layer. A feature layer has five pages: "General", "Source", "Label",
// "Render" and "Indexes"; a raster layer has only what it can have:
// "General" and "Source". The pages keep every edit in their controls; OK
// applies the pages in tab order and redraws the map once if any page asks
// for it, Cancel leaves the layer as it was.

#include <QDialog>
#include <vector>

class CCorvaneView;
class CLayerList;
class CLayerPropertyPage;
class KLayer;
class QTabWidget;

class CLayerProperty : public QDialog {
    Q_OBJECT

public:
    // Any layer of the map (not owned), the list's selected layer item's;
    // the view gives the scale and is redrawn after OK. A layer that is
    // neither a feature nor a raster layer gets no pages.
    CLayerProperty(KLayer* layer, CLayerList* layerList, CCorvaneView* view,
                   QWidget* parent = nullptr);
    ~CLayerProperty() override;

    QTabWidget* tabs() const { return m_tabs; }
    CLayerPropertyPage* page(int index) const;
    int pageCount() const { return int(m_pages.size()); }

public slots:
    // OK: applies every page in tab order, redraws at most once, closes.
    void accept() override;

private:
    void addPages(KLayer* layer, CLayerList* layerList);

    CCorvaneView* m_view;
    QTabWidget* m_tabs;
    std::vector<CLayerPropertyPage*> m_pages;  // owned by the tab widget
};
