#pragma once
// CMainFrame: the main window. Two toolbars at the top (the standard one
// and the map tools), the status bar with the cursor's map coordinates and
// the scale, the map view in the middle and the dock panel "LayerList" on
// the left. It owns the document and routes every command to whoever
// handles it.

#include <QMainWindow>
#include <QUrl>

#include <map>
#include <memory>

class CCorvaneDoc;
class CIdentifyPanel;
class CCorvaneView;
class CLayerList;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    CCorvaneView* view() const { return m_view; }
    CCorvaneDoc* document() const { return m_doc; }
    CLayerList* layerList() const { return m_layerList; }
    QDockWidget* dockPanel() const { return m_dock; }
    // The "Identify" panel beside the layer list and what it shows.
    QDockWidget* identifyDock() const { return m_identifyDock; }
    CIdentifyPanel* identifyPanel() const { return m_identifyPanel; }
    QToolBar* standardToolBar() const { return m_standardBar; }
    QToolBar* mapToolBar() const { return m_toolsBar; }
    // The action of a command number; none for an unknown number.
    QAction* action(int command) const;

    // The command as the menu, toolbar or keyboard gives it.
    void runCommand(int command);

    // File commands with a path instead of a file dialog. A failure tells the
    // user why and leaves everything as it was.
    bool openDocument(const QString& path);
    bool saveDocument(const QString& path);
    bool addData(const QString& path);
    bool exportMapImage(const QString& path);
    // Files dropped on the window: a map document replaces the map, a data
    // file is added to it.
    void openDroppedFiles(const QList<QUrl>& urls);
    // Chooses a tool as its toolbar button does: the button alone checked.
    void selectTool(int command);

    // The status panes of the cursor position and the scale.
    void SetCoordinatePane(const QString& text);
    void SetScalePane(const QString& text);
    QLabel* coordinatePane() const { return m_coordPane; }
    QLabel* scalePane() const { return m_scalePane; }

    // The recent-file list, newest first (at most 4).
    QStringList recentFiles() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createDockPanel();
    QAction* addCommand(int command, const QString& text, const char* icon = nullptr);

    void onNew();
    void onOpen();
    void onSave();
    void onSaveAs();
    void onAddData();
    void onExportMapImage();
    void onPrint(bool withDialog);
    void onPrintPreview();
    void onPrintSetup();
    void onAbout();
    void onLayerProperties();
    void onMapProperties();
    void onOpenAttributes();
    void updateTitle();
    void rememberRecentFile(const QString& path);
    void rebuildRecentFileMenu();
    void setPaneText(QLabel* pane, const QString& text);

    CCorvaneView* m_view = nullptr;
    CLayerList* m_layerList = nullptr;
    CCorvaneDoc* m_doc = nullptr;
    QDockWidget* m_dock = nullptr;
    QDockWidget* m_identifyDock = nullptr;
    CIdentifyPanel* m_identifyPanel = nullptr;
    QToolBar* m_standardBar = nullptr;
    QToolBar* m_toolsBar = nullptr;
    QActionGroup* m_toolGroup = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentAnchor = nullptr;
    QLabel* m_coordPane = nullptr;
    QLabel* m_scalePane = nullptr;
    std::map<int, QAction*> m_actions;
    std::unique_ptr<class QPrinter> m_printer;
};
