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
class CMessageBar;
class CIdentifyPanel;
class CCorvaneView;
class CLayerList;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;

class QFileDialog;

// The Add Data file dialog: several files, "All supported files" first,
// extensions matched in any case. Owned by the caller.
QFileDialog* NewAddDataDialog(QWidget* parent);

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

    // Before the map is replaced or the program ends: a modified document
    // asks "Save changes to NAME?" (Save, Discard, Cancel). Answers whether
    // the map may go (saved or discarded); Cancel, or a save that did not
    // happen, keeps it.
    bool maySaveChanges();
    QString saveChangesQuestion() const;

    // File commands with a path instead of a file dialog. A failure tells the
    // user why and leaves everything as it was.
    bool openDocument(const QString& path);
    bool saveDocument(const QString& path);
    bool addData(const QString& path);
    // Several files, as Add Data and a drop give them; answers how many
    // were added. Each that cannot be added is named in the message bar.
    int addDataFiles(const QStringList& paths);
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
    // Sets both panes from the view: the map point under the cursor (the
    // view's centre when the cursor is elsewhere) and the scale; empty for
    // an empty map.
    void refreshStatusPanes();

    // The strip above the map with the messages the user should see.
    CMessageBar* messageBar() const { return m_messageBar; }

    // The recent-file list, newest first (at most 4).
    QStringList recentFiles() const;

protected:
    void closeEvent(QCloseEvent* event) override;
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
    void onHelp();
    void onLayerProperties();
    void onMapProperties();
    void onOpenAttributes();
    void updateTitle();
    // After New or Open: closes what showed the old map (attribute tables,
    // identify results, the highlight, the message bar's messages).
    void forgetTheOldMap();
    void rememberRecentFile(const QString& path);
    void rebuildRecentFileMenu();
    void setPaneText(QLabel* pane, const QString& text);

    CCorvaneView* m_view = nullptr;
    CMessageBar* m_messageBar = nullptr;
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
