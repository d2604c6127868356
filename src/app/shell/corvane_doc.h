#pragma once
// CCorvaneDoc: the document. It holds no data of its own (the map lives in
// the view's map control); it turns New, Open and Save into calls on the
// map document reader and writer, adds data files as layers, and carries
// out the layer list's commands.
//
// The document is modified by every change to the map that a save would
// keep (layers added, removed, moved, shown or hidden, renders, symbols,
// labels, scale ranges, map properties); saving, New and Open make it
// unmodified again. The frame asks before it throws a modified map away.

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
    // The document's name: its file name, "Untitled" for a new one.
    QString name() const;
    // "name[*] - Corvane", the window title of the document (the frame shows
    // "*" in place of "[*]" while the document is modified).
    QString title() const;

    bool isModified() const { return m_modified; }
    // Marks the document modified (or not); modifiedChanged tells when the
    // state changes.
    void setModified(bool modified = true);

    // Layer list commands, on its selected item.
    void OnLayerUp();
    void OnLayerDown();
    void OnLayerRemove();
    void OnZoomToLayer();
    // All layers' extents together.
    void OnZoomFullExtent();

    // The Add Data file filters: "All supported files" first, then one per
    // file type, each matching its extension in any case.
    static QStringList addDataFilters();

    // Whether the layer has a place to show: an extent that is finite and,
    // for a feature layer, features. An empty or extent-less layer never
    // sets or widens the view.
    static bool hasExtent(const KLayer* layer);

signals:
    void modifiedChanged(bool modified);

private:
    // Gives a polygon layer a fill colour of its own.
    static void giveRandomFill(KLayer* layer);
    // Sets the first view from the layer when no layer before it had an
    // extent.
    void setFirstView(KLayer* layer);

    CCorvaneView* m_view;
    CLayerList* m_layerList;
    QWidget* m_window;
    QString m_path;
    bool m_modified = false;
};
