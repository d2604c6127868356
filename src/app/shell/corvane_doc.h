#pragma once
// CCorvaneDoc: the document. It holds no data of its own (the map lives in
// the view's map control); it turns New, Open and Save into calls on the
// map document reader and writer, adds data files as layers, and carries
// out the layer list's commands.
//
// Nothing ever marks the document modified, so closing, New and Open never
// ask to save.

#include <QObject>
#include <QString>

class CCorvaneView;
class CLayerList;
class KLayer;
class QWidget;

class CCorvaneDoc : public QObject {
    Q_OBJECT

public:
    CCorvaneDoc(CCorvaneView* view, CLayerList* layerList, QWidget* window);

    // A new empty map; the layer list keeps only its root and the zoom-in
    // tool is chosen by the caller.
    bool OnNewDocument();
    // Reads the map document into the view's control. On failure the map,
    // the layer list and the path stay as they were and why says why.
    bool OnOpenDocument(const QString& path, QString* why);
    // Writes the map document (atomically: a failed save leaves the file as
    // it was).
    bool OnSaveDocument(const QString& path, QString* why);

    // Opens the data file as a layer, appended on top of the map. On failure
    // the map is unchanged and why says why.
    bool addDataFile(const QString& path, QString* why);

    // The path of the open document; empty for a new one.
    QString path() const { return m_path; }
    // "name - Corvane", the window title of the document.
    QString title() const;

    // Layer list commands, on its selected item.
    void OnLayerUp();
    void OnLayerDown();
    void OnLayerRemove();
    void OnZoomToLayer();
    // All layers' extents together.
    void OnZoomFullExtent();

    // The Add Data file filter, its eight file types in order.
    static QString addDataFilter();

private:
    // Gives a polygon layer a random opaque fill, drawn from the clock.
    static void giveRandomFill(KLayer* layer);

    CCorvaneView* m_view;
    CLayerList* m_layerList;
    QWidget* m_window;
    QString m_path;
};
