/*
 * Builds the main window around the map view, the layer list and the document, and turns user
 * input into work on them. Menu, toolbar and context-menu choices reach runCommand as integer IDs,
 * and it calls a handler here or the document. Actions are kept in a table by ID, which
 * createActions must fill before menus, bars and docks look them up. Callers ask maySaveChanges
 * before the map is replaced or the window closes, as openDocument does not ask by itself. Signals
 * of the view refresh the status panes; opening and saving update the title and the recent files.
 */
#include "shell/main_frame.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

#include "attribute_table/attributes_table.h"
#include "common/app_resources.h"
#include "common/user_messages.h"
#include "identify/identify_panel.h"
#include "layer_properties/layer_property.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map_properties/map_property.h"
#include "shell/about_dialog.h"
#include "shell/commands.h"
#include "shell/corvane_doc.h"
#include "shell/corvane_view.h"
#include "shell/help_window.h"
#include "shell/layer_list.h"
#include "shell/layer_tree_nodes.h"
#include "shell/map_printing.h"
#include "shell/message_bar.h"
#include "shell/settings.h"
#include "shell/status_texts.h"
#include "symbol_editor/symbol_editor.h"

namespace {

// Sets both the number of settings keys, File1 to File4, and the longest list the File menu can
// show.
constexpr int kRecentFiles = 4;

// The name goes into a resource path, so "open" becomes ":/icons/open.xpm". Callers with an
// optional icon must test for null first, as addCommand does.
QIcon resourceIcon(const char* name) {
    return QIcon(QString::fromLatin1(":/icons/%1.xpm").arg(QLatin1String(name)));
}

// Decides by the name alone, without opening the file. What follows the last dot counts, in any
// case: "town.old.XML" is a map document, "town.xml.zip" is not.
bool isMapDocument(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The caller must delete the dialog or leave that to the parent. onAddData holds it in a
// unique_ptr, which works beside the parent because a deleted QObject takes itself off its
// parent's list.
QFileDialog* NewAddDataDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent, CMainFrame::tr("Add Data"));
    dialog->setObjectName(QStringLiteral("addDataDialog"));
    // Several files at once; a typed folder opens the folder.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Extensions match in any case ("A.SHP" is a shapefile too).
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setNameFilters(CCorvaneDoc::addDataFilters());
    return dialog;
}

CMainFrame::CMainFrame() {
    // Runs before the first resourceIcon call below, since the icons are read from resource paths.
    InitCorvaneResources();
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowIcon(resourceIcon("corvane"));
    m_view = new CCorvaneView(this);
    // The message bar sits above the map, taking room only while it shows.
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("mapArea"));
    m_messageBar = new CMessageBar(centre);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_messageBar);
    column->addWidget(m_view, 1);
    setCentralWidget(centre);
    // Created without a parent; createDockPanel hands it to the dock, whose setWidget takes
    // ownership. The view has to exist before the list, and both before the document, because each
    // constructor takes the earlier objects.
    m_layerList = new CLayerList(m_view);
    m_doc = new CCorvaneDoc(m_view, m_layerList, this);
    // One printer serves printing, preview and page setup for the life of the frame, so what the
    // user sets in one dialog still holds in the next.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);

    // This must come first: the functions after it use the result of action() without a null test,
    // and action() finds nothing until the commands are registered.
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    createDockPanel();
    setAcceptDrops(true);

    connect(m_view, &CCorvaneView::cursorMoved, this, &CMainFrame::refreshStatusPanes);
    connect(m_view, &CCorvaneView::redrawn, this, &CMainFrame::refreshStatusPanes);
    // CMessageBar overloads showMessages, so qOverload has to name the version that takes a string
    // list.
    connect(m_view, &CCorvaneView::drawingProblems, m_messageBar,
            qOverload<const QStringList&>(&CMessageBar::showMessages));
    // Goes through runCommand, so a request from the view takes the same path as the menu entry.
    connect(m_view, &CCorvaneView::fullExtentRequested, this,
            [this] { runCommand(ID_ZOOM_FULL_EXTENT); });
    connect(m_doc, &CCorvaneDoc::modifiedChanged, this, &QWidget::setWindowModified);
    connect(m_layerList, &CLayerList::command, this, &CMainFrame::runCommand);
    SetSymbolEditor(RunSymbolEditor);
}

CMainFrame::~CMainFrame() {
    // The docks hide while the window goes away, after this frame's actions
    // are gone: their visibility must no longer reach the frame.
    disconnect(m_dock, nullptr, this, nullptr);
    disconnect(m_identifyDock, nullptr, this, nullptr);
    // The child widgets are deleted by the base class, after this class's own members are gone. A
    // redraw signal arriving then would call refreshStatusPanes on a frame that is half destroyed.
    disconnect(m_view, nullptr, this, nullptr);
}

// ---- Commands ----

QAction* CMainFrame::addCommand(int command, const QString& text, const char* icon) {
    // The frame owns the action, and the table keeps a plain pointer to it. An ID should be
    // registered once: a second call would replace the table entry while the first action lived
    // on, still connected.
    auto* action = new QAction(text, this);
    action->setData(command);
    action->setObjectName(QStringLiteral("command%1").arg(command));
    if (icon) action->setIcon(resourceIcon(icon));
    // Connected to triggered, not toggled. setChecked emits toggled without triggered, so code
    // that corrects a check mark does not run the command again.
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    m_actions[command] = action;
    return action;
}

// Returns null for an ID that was not registered; find is used because operator[] would add an
// empty entry.
QAction* CMainFrame::action(int command) const {
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::createActions() {
    addCommand(ID_FILE_NEW, tr("&New"), "new")->setShortcut(QKeySequence("Ctrl+N"));
    addCommand(ID_FILE_OPEN, tr("&Open..."), "open")->setShortcut(QKeySequence("Ctrl+O"));
    addCommand(ID_FILE_SAVE, tr("&Save"), "save")->setShortcut(QKeySequence("Ctrl+S"));
    addCommand(ID_FILE_SAVE_AS, tr("Save &As..."))->setShortcut(QKeySequence("Ctrl+Shift+S"));
    QAction* addData = addCommand(ID_ADD_DATA, tr("Add &Data..."), "adddata");
    addData->setStatusTip(tr("Add layers from data files to the map"));
    addData->setToolTip(tr("Add Data"));
    addCommand(ID_EXPORT_MAP_IMAGE, tr("&Export Map Image..."));
    addCommand(ID_FILE_PRINT, tr("&Print..."), "print")->setShortcut(QKeySequence("Ctrl+P"));
    addCommand(ID_FILE_PRINT_DIRECT, tr("Print"));
    addCommand(ID_FILE_PRINT_PREVIEW, tr("Print Pre&view"));
    addCommand(ID_FILE_PRINT_SETUP, tr("P&rint Setup..."));
    addCommand(ID_APP_EXIT, tr("E&xit"))->setShortcut(QKeySequence("Ctrl+Q"));
    // The edit commands exist for their keys and buttons but never apply.
    const struct {
        int command;
        const char* text;
        const char* icon;
        const char* keys[2];
    } edits[] = {{ID_EDIT_UNDO, QT_TR_NOOP("&Undo"), nullptr, {"Ctrl+Z", "Alt+Backspace"}},
                 {ID_EDIT_CUT, QT_TR_NOOP("Cu&t"), "cut", {"Ctrl+X", "Shift+Del"}},
                 {ID_EDIT_COPY, QT_TR_NOOP("&Copy"), "copy", {"Ctrl+C", "Ctrl+Ins"}},
                 {ID_EDIT_PASTE, QT_TR_NOOP("&Paste"), "paste", {"Ctrl+V", "Shift+Ins"}}};
    for (const auto& edit : edits) {
        // The table marks its texts with QT_TR_NOOP, which leaves them unchanged for the
        // translation tools to find; the translation itself happens here.
        QAction* action = addCommand(edit.command, tr(edit.text), edit.icon);
        // Both key sequences trigger the action; the menu shows the first one.
        action->setShortcuts({QKeySequence(edit.keys[0]), QKeySequence(edit.keys[1])});
        action->setEnabled(false);
    }
    // Qt flips the mark of a checkable action before it emits triggered. The mark is therefore set
    // again from the real visibility, by a visibility signal or in runCommand.
    addCommand(ID_VIEW_TOOLBAR, tr("&Toolbar"))->setCheckable(true);
    addCommand(ID_VIEW_STATUS_BAR, tr("&Status Bar"))->setCheckable(true);
    addCommand(ID_VIEW_LAYERLIST, tr("Layer List"))->setCheckable(true);
    addCommand(ID_ZOOM_FULL_EXTENT, tr("Zoom to &Full Extent"), "zoomfull");
    addCommand(ID_HELP_CONTENTS, tr("Corvane &Help"))->setShortcut(QKeySequence("F1"));
    addCommand(ID_APP_ABOUT, tr("&About Corvane..."), "about");

    m_toolGroup = new QActionGroup(this);
    // With this policy one tool is checked at a time, and clicking the checked tool does not
    // uncheck it.
    m_toolGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const struct {
        int command;
        const char* tip;
        const char* icon;
    } tools[] = {{ID_ZOOM_IN, QT_TR_NOOP("Zoom In"), "zoomin"},
                 {ID_ZOOM_OUT, QT_TR_NOOP("Zoom Out"), "zoomout"},
                 {ID_PAN, QT_TR_NOOP("Pan"), "pan"},
                 {ID_IDENTIFY, QT_TR_NOOP("Identify"), "identify"}};
    for (const auto& tool : tools) {
        QAction* action = addCommand(tool.command, tr(tool.tip), tool.icon);
        action->setCheckable(true);
        m_toolGroup->addAction(action);
    }
    for (const int command : {ID_LAYER_PROPERTIES, ID_LAYER_UP, ID_LAYER_DOWN, ID_LAYER_REMOVE,
                              ID_MAP_PROPERTIES, ID_OPEN_ATTRIBUTES, ID_ZOOM_TO_LAYER}) {
        // Registered without text because no menu or bar here shows them. The layer list sends its
        // command IDs straight to runCommand.
        addCommand(command, QString());
    }
}

void CMainFrame::createMenus() {
    m_fileMenu = menuBar()->addMenu(tr("&File"));
    for (const int command : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        m_fileMenu->addAction(action(command));
    }
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(action(ID_ADD_DATA));
    m_fileMenu->addAction(action(ID_EXPORT_MAP_IMAGE));
    m_fileMenu->addSeparator();
    for (const int command : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP}) {
        m_fileMenu->addAction(action(command));
    }
    m_fileMenu->addSeparator();
    // This second separator is the fixed point of the recent files: rebuildRecentFileMenu inserts
    // entries before it, so they stay between the two separators and above Exit. It must be set
    // before the rebuild below.
    m_recentAnchor = m_fileMenu->addSeparator();
    m_fileMenu->addAction(action(ID_APP_EXIT));
    rebuildRecentFileMenu();

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(action(ID_EDIT_UNDO));
    edit->addSeparator();
    for (const int command : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
        edit->addAction(action(command));
    }
    // The commands in this menu are all disabled in createActions, so the menu itself is greyed
    // too.
    edit->menuAction()->setEnabled(false);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    for (const int command : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_LAYERLIST}) {
        view->addAction(action(command));
    }
    view->addSeparator();
    view->addAction(action(ID_ZOOM_FULL_EXTENT));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(action(ID_HELP_CONTENTS));
    help->addAction(action(ID_APP_ABOUT));
}

void CMainFrame::createToolBars() {
    m_standardBar = addToolBar(tr("Standard"));
    m_standardBar->setObjectName(QStringLiteral("toolbar128"));
    m_standardBar->setIconSize(QSize(16, 15));
    // A 0 in the list stands for a separator, so a command whose ID is 0 could not be placed here.
    const int standard[] = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE,  0, ID_ADD_DATA,   0,
        ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT};
    for (const int command : standard) {
        if (command == 0) {
            m_standardBar->addSeparator();
        } else {
            m_standardBar->addAction(action(command));
        }
    }
    // The map tools sit on the same row, right of the standard bar.
    m_toolsBar = addToolBar(tr("Map Tools"));
    m_toolsBar->setObjectName(QStringLiteral("toolbar135"));
    m_toolsBar->setIconSize(QSize(16, 15));
    for (const int command : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_PAN, ID_IDENTIFY}) {
        m_toolsBar->addAction(action(command));
    }
    m_toolsBar->addSeparator();
    m_toolsBar->addAction(action(ID_ZOOM_FULL_EXTENT));

    // Set by hand because the frame is not shown yet and no visibility signal has come; from then
    // on the connection below keeps the mark true.
    action(ID_VIEW_TOOLBAR)->setChecked(true);
    connect(m_standardBar, &QToolBar::visibilityChanged, action(ID_VIEW_TOOLBAR),
            &QAction::setChecked);
}

void CMainFrame::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusbar"));
    // Both panes stay empty until the map has something to measure.
    m_coordPane = new QLabel;
    m_coordPane->setObjectName(QStringLiteral("pane101"));
    m_scalePane = new QLabel;
    m_scalePane->setObjectName(QStringLiteral("pane102"));
    // Permanent widgets sit at the right end and are not covered by the temporary text of
    // showMessage.
    bar->addPermanentWidget(m_coordPane);
    bar->addPermanentWidget(m_scalePane);
    // The lock-key indicators; Qt cannot read the lock states, so they are
    // shown as the classic panes without a state.
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(indicator));
        pane->setObjectName(QStringLiteral("indicator%1").arg(QLatin1String(indicator)));
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }
    // Without a timeout the text stays until another message replaces or clears it.
    bar->showMessage(tr("Ready"));
    action(ID_VIEW_STATUS_BAR)->setChecked(true);
}

void CMainFrame::createDockPanel() {
    m_dock = new QDockWidget(tr("Layers"), this);
    m_dock->setObjectName(QStringLiteral("DockPageBar"));
    m_dock->setWindowIcon(resourceIcon("corvane"));
    // The dock becomes the parent and owner of the layer list here.
    m_dock->setWidget(m_layerList);
    m_layerList->setMinimumWidth(120);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    resizeDocks({m_dock}, {230}, Qt::Horizontal);
    action(ID_VIEW_LAYERLIST)->setChecked(true);
    QAction* toggle = action(ID_VIEW_LAYERLIST);
    QDockWidget* dock = m_dock;
    // The mark follows isVisible, the state that runCommand toggles, and not the signal's
    // argument, which Qt also changes when a tabbed dock goes behind another. The action is the
    // context object, so the connection ends when either side is destroyed.
    connect(dock, &QDockWidget::visibilityChanged, toggle,
            [toggle, dock](bool) { toggle->setChecked(dock->isVisible()); });

    // The identify results sit under the layer list; the panel shows itself
    // when the identify tool has found something to show.
    m_identifyPanel = new CIdentifyPanel(this);
    m_identifyDock = new QDockWidget(tr("Identify"), this);
    m_identifyDock->setObjectName(QStringLiteral("IdentifyPanel"));
    m_identifyDock->setWidget(m_identifyPanel);
    addDockWidget(Qt::LeftDockWidgetArea, m_identifyDock);
    splitDockWidget(m_dock, m_identifyDock, Qt::Vertical);
    m_identifyDock->hide();
    connect(m_view, &CCorvaneView::identified, this,
            [this](const std::vector<CIdentifiedFeature>& features) {
                m_identifyPanel->showFeatures(features);
                m_identifyDock->show();
            });
}

// The common entry for actions, the layer list's context menu and the view's full-extent request.
// An ID without a case is ignored, so a new command needs both an addCommand call and a case here.
void CMainFrame::runCommand(int command) {
    switch (command) {
        case ID_FILE_NEW:
            onNew();
            break;
        case ID_FILE_OPEN:
            onOpen();
            break;
        case ID_FILE_SAVE:
            onSave();
            break;
        case ID_FILE_SAVE_AS:
            onSaveAs();
            break;
        case ID_ADD_DATA:
            onAddData();
            break;
        case ID_EXPORT_MAP_IMAGE:
            onExportMapImage();
            break;
        case ID_FILE_PRINT:
            onPrint(true);
            break;
        case ID_FILE_PRINT_DIRECT:
            onPrint(false);
            break;
        case ID_FILE_PRINT_PREVIEW:
            onPrintPreview();
            break;
        case ID_FILE_PRINT_SETUP:
            onPrintSetup();
            break;
        case ID_APP_EXIT:
            // close() sends a close event, so Exit asks about unsaved changes just as the window's
            // own close button does.
            close();
            break;
        case ID_APP_ABOUT:
            onAbout();
            break;
        case ID_HELP_CONTENTS:
            onHelp();
            break;
        case ID_VIEW_TOOLBAR:
            // isVisible is false for a child of a window that is not shown. Run before the frame
            // appears, this command therefore asks to show the bar, not to hide it. The check mark
            // follows through visibilityChanged.
            m_standardBar->setVisible(!m_standardBar->isVisible());
            break;
        case ID_VIEW_STATUS_BAR:
            statusBar()->setVisible(!statusBar()->isVisible());
            // The status bar has no visibility signal connected to its action, so the mark is set
            // here from the actual state.
            action(ID_VIEW_STATUS_BAR)->setChecked(statusBar()->isVisible());
            break;
        case ID_VIEW_LAYERLIST:
            m_dock->setVisible(!m_dock->isVisible());
            action(ID_VIEW_LAYERLIST)->setChecked(m_dock->isVisible());
            break;
        case ID_ZOOM_IN:
        case ID_ZOOM_OUT:
        case ID_PAN:
        case ID_IDENTIFY:
            selectTool(command);
            break;
        case ID_ZOOM_FULL_EXTENT:
            m_doc->OnZoomFullExtent();
            break;
        case ID_ZOOM_TO_LAYER:
            m_doc->OnZoomToLayer();
            break;
        case ID_LAYER_UP:
            m_doc->OnLayerUp();
            break;
        case ID_LAYER_DOWN:
            m_doc->OnLayerDown();
            break;
        case ID_LAYER_REMOVE:
            m_doc->OnLayerRemove();
            break;
        case ID_LAYER_PROPERTIES:
            onLayerProperties();
            break;
        case ID_MAP_PROPERTIES:
            onMapProperties();
            break;
        case ID_OPEN_ATTRIBUTES:
            onOpenAttributes();
            break;
        default:
            break;
    }
}

void CMainFrame::selectTool(int command) {
    // Needed when the tool is chosen by code, as onNew does; after a click the button is checked
    // already. The exclusive group unchecks the previous tool, and setChecked does not trigger the
    // command, so there is no recursion.
    if (QAction* button = action(command)) button->setChecked(true);
    m_view->selectTool(command);
}

// ---- Files ----

QString CMainFrame::saveChangesQuestion() const {
    return tr("Save changes to %1?").arg(m_doc->name());
}

// True means the current map may be given up: it has no changes, they were saved, or the user
// discards them. Call this before anything that replaces the map, and stop when it returns false.
bool CMainFrame::maySaveChanges() {
    if (!m_doc->isModified()) return true;
    const auto answer = AskUser(this, saveChangesQuestion(),
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                QMessageBox::Warning);
    switch (answer) {
        case QMessageBox::Save:
            // onSave returns nothing, so success is read from the modified flag. For a map without
            // a path it opens Save As; if the user cancels there, the flag stays set and the
            // answer is false.
            onSave();
            // Save As given up, or a save that failed, keeps the map.
            return !m_doc->isModified();
        case QMessageBox::Discard:
            return true;
        // Cancel, or any answer other than Save and Discard, keeps the map and stops the caller.
        default:
            return false;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (maySaveChanges()) {
        event->accept();
    } else {
        // An ignored close event leaves the window open with its map.
        event->ignore();
    }
}

void CMainFrame::onNew() {
    if (!maySaveChanges()) return;
    // The document is emptied first, then the windows and results that belonged to the old map are
    // cleared, and the tool goes back to Zoom In.
    m_doc->OnNewDocument();
    forgetTheOldMap();
    selectTool(ID_ZOOM_IN);
    updateTitle();
}

void CMainFrame::onOpen() {
    if (!maySaveChanges()) return;
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), QString(), tr("Corvane maps (*.xml)"));
    if (!path.isEmpty()) openDocument(path);
}

void CMainFrame::forgetTheOldMap() {
    // Windows over the old map's layers and what was found in it go with it.
    CloseAllAttributeTables();
    m_identifyPanel->clear();
    m_view->clearHighlight();
    m_messageBar->forget();
}

// Replaces the map without asking about unsaved changes; the callers do that. On failure the user
// is told why, and the title, the recent files and the open attribute tables are left alone.
bool CMainFrame::openDocument(const QString& path) {
    QString why;
    if (!m_doc->OnOpenDocument(path, &why)) {
        TellUser(this, why, QMessageBox::Warning);
        return false;
    }
    forgetTheOldMap();
    // The text can be set even when opening succeeds, and is then shown as a notice. It has to
    // come after forgetTheOldMap, which calls forget on the same message bar.
    if (!why.isEmpty()) m_messageBar->showMessage(why);
    statusBar()->showMessage(tr("Ready"));
    // Takes the path from the document, so the list holds what the document itself uses.
    rememberRecentFile(m_doc->path());
    updateTitle();
    return true;
}

void CMainFrame::onSave() {
    // An empty path means the map has not been stored in a file yet, so the user has to choose
    // one.
    if (m_doc->path().isEmpty()) {
        onSaveAs();
    } else {
        saveDocument(m_doc->path());
    }
}

void CMainFrame::onSaveAs() {
    // The current path is the starting point, so the dialog opens in the map's folder with its
    // file name filled in.
    QFileDialog dialog(this, QString(), m_doc->path(), tr("Corvane maps (*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no extension: "town" is saved as "town.xml".
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        saveDocument(dialog.selectedFiles().first());
    }
}

bool CMainFrame::saveDocument(const QString& path) {
    QString why;
    // On failure the method returns before the recent files and the title are touched.
    if (!m_doc->OnSaveDocument(path, &why)) {
        TellUser(this, why, QMessageBox::Warning);
        return false;
    }
    rememberRecentFile(m_doc->path());
    updateTitle();
    return true;
}

void CMainFrame::onAddData() {
    std::unique_ptr<QFileDialog> dialog(NewAddDataDialog(this));
    if (dialog->exec() == QDialog::Accepted) addDataFiles(dialog->selectedFiles());
}

bool CMainFrame::addData(const QString& path) {
    // With a single path the count is 0 or 1, so comparing with 1 gives success or failure.
    return addDataFiles({path}) == 1;
}

// A file that cannot be added does not stop the rest. Its reason is collected, and the reasons are
// shown together after the loop: of three files with one failure, the result is 2 and the bar gets
// one message.
int CMainFrame::addDataFiles(const QStringList& paths) {
    int added = 0;
    QStringList problems;
    for (const QString& path : paths) {
        QString why;
        if (m_doc->addDataFile(path, &why)) {
            ++added;
        } else {
            problems << why;
        }
    }
    m_messageBar->showMessages(problems);
    statusBar()->showMessage(tr("Ready"));
    return added;
}

void CMainFrame::onExportMapImage() {
    QFileDialog dialog(this, tr("Export Map Image"), QString(), tr("PNG images (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        exportMapImage(dialog.selectedFiles().first());
    }
}

bool CMainFrame::exportMapImage(const QString& path) {
    // Writes the map as the view's control holds it; saveImage takes the path as bytes in the
    // local encoding, not as a QString.
    if (!m_view->control()->saveImage(path.toLocal8Bit().constData())) {
        TellUser(this, tr("Cannot write the map image %1.").arg(path), QMessageBox::Warning);
        return false;
    }
    return true;
}

void CMainFrame::updateTitle() {
    // The title comes first because Qt puts the modified mark at the "[*]" placeholder in the
    // title, and warns if the window is marked modified while the title has none.
    setWindowTitle(m_doc->title());
    setWindowModified(m_doc->isModified());
}

// ---- Printing ----

void CMainFrame::onPrint(bool withDialog) {
    // Without the dialog the map goes straight to the printer with the settings m_printer holds,
    // such as those from an earlier print or page setup dialog. Cancelling the dialog prints
    // nothing.
    if (withDialog) {
        QPrintDialog dialog(m_printer.get(), this);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    QString why;
    if (!PrintMap(m_printer.get(), *m_view->control(), &why)) {
        TellUser(this, why, QMessageBox::Warning);
    }
}

void CMainFrame::onPrintPreview() {
    QPrintPreviewDialog preview(m_printer.get(), this);
    // Must be connected before exec, which asks for the pages. The signal comes again whenever the
    // preview needs new pages, so each time the map is drawn afresh; null is passed because no
    // reason is reported here.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintMap(printer, *m_view->control(), nullptr); });
    preview.exec();
}

void CMainFrame::onPrintSetup() {
    // The dialog writes the accepted page settings into m_printer, where later prints and previews
    // find them.
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
}

void CMainFrame::onLayerProperties() {
    // Only a layer item has properties; its legend items do not.
    const CLayerTreeNode* node = m_layerList->selectedNode();
    // The type has to be tested because selectedLayer also returns a layer for a legend item. The
    // null test covers an empty selection.
    if (!node || node->GetNodeType() != LNT_Layer) return;
    CLayerProperty dialog(m_layerList->selectedLayer(), m_layerList, m_view, this);
    // Cancelling leaves the document's modified flag as it was.
    if (dialog.exec() == QDialog::Accepted) m_doc->setModified();
}

void CMainFrame::onAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::onHelp() {
    // Shown without blocking the frame, so it lives on the heap and deletes itself when closed.
    // Each call opens another window.
    auto* help = new CHelpWindow(this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->show();
}

// ---- Map properties and the attribute table ----

void CMainFrame::onMapProperties() {
    CMapProperty dialog(m_view, this);
    if (dialog.exec() == QDialog::Accepted) m_doc->setModified();
}

void CMainFrame::onOpenAttributes() {
    // The cast gives null both for no selection and for a layer of another kind, such as a raster.
    // Those cases, and a feature layer without a data set, end quietly with no table.
    auto* layer = dynamic_cast<KFeatureLayer*>(m_layerList->selectedLayer());
    if (!layer || !layer->getFeatureDataSet()) return;
    ShowAttributeTable(m_view, layer, this);
}

// ---- Status panes ----

void CMainFrame::setPaneText(QLabel* pane, const QString& text) {
    // The pane is as wide as its text in the frame's font.
    pane->setFixedWidth(QFontMetrics(font()).horizontalAdvance(text) + 2 * pane->margin() + 4);
    pane->setText(text);
}

void CMainFrame::SetCoordinatePane(const QString& text) {
    setPaneText(m_coordPane, text);
}
void CMainFrame::SetScalePane(const QString& text) {
    setPaneText(m_scalePane, text);
}

// Runs on each cursor move and redraw that the view reports.
void CMainFrame::refreshStatusPanes() {
    const KMapControl_qt* control = m_view->control();
    const KMap* map = control->getMap();
    // The order of the tests matters: the map must be known to exist before its layers are
    // counted. With no map, no layers or an unusable scale, both panes are emptied so that no old
    // values remain.
    if (!map || map->getLayerCount() == 0 || !CCorvaneView::isUsableScale(control->m_mapscale)) {
        SetCoordinatePane(QString());
        SetScalePane(QString());
        return;
    }
    // When the view has no cursor position, the coordinates of the middle of the view are shown.
    const QPoint pixel = m_view->cursorPixel().value_or(m_view->rect().center());
    const KPoint point = control->screenToMap(kcp_point(pixel.x(), pixel.y()));
    const CMapUnits units = MapUnitsOf(*control);
    SetCoordinatePane(CoordinateText(point.m_x, point.m_y, control->m_mapscale, units));
    // Uses the y of the map's centre and not the cursor's, so moving the mouse changes the
    // coordinates but not the scale.
    SetScalePane(
        ScaleText(control->m_mapscale, control->getMapCenter().m_y, m_view->logicalDpiX(), units));
}

// ---- Recent files ----

QStringList CMainFrame::recentFiles() const {
    QSettings settings = CorvaneSettings();
    QStringList files;
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString file =
            settings.value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
        // Gaps are closed: if File1 and File3 are set and the others are empty, the list has two
        // entries.
        if (!file.isEmpty()) files << file;
    }
    return files;
}

void CMainFrame::rememberRecentFile(const QString& path) {
    QStringList files = recentFiles();
    // Removing the path before putting it in front moves a known file up without listing it twice:
    // A, B, C, D becomes C, A, B, D when C is opened. Opening a new E gives five entries, of which
    // the loop below writes E, A, B, C, and D drops out.
    files.removeAll(path);
    files.prepend(path);
    QSettings settings = CorvaneSettings();
    for (int i = 1; i <= kRecentFiles; ++i) {
        const QString key = QStringLiteral("Recent File List/File%1").arg(i);
        if (i <= files.size()) {
            settings.setValue(key, files[i - 1]);
        } else {
            // Clears keys beyond the end of a short list, so that no stale entry is read back
            // later.
            settings.remove(key);
        }
    }
    rebuildRecentFileMenu();
}

void CMainFrame::rebuildRecentFileMenu() {
    // actions() returns a copy of the list, so removing entries from the menu does not disturb the
    // loop.
    for (QAction* old : m_fileMenu->actions()) {
        // The property marks the entries made here. isValid tests whether it was set at all, so
        // index 0 and the placeholder's -1 both count.
        if (old->property("recentFile").isValid()) {
            m_fileMenu->removeAction(old);
            // Deletion has to wait: choosing a recent file runs openDocument, rememberRecentFile
            // and this method while that entry is still emitting triggered.
            old->deleteLater();
        }
    }
    const QStringList files = recentFiles();
    if (files.isEmpty()) {
        auto* none = new QAction(tr("Recent Files"), m_fileMenu);
        none->setEnabled(false);
        none->setProperty("recentFile", -1);
        m_fileMenu->insertAction(m_recentAnchor, none);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        // The first entry reads "&1 " and its path, which makes 1 its access key. The path is
        // filled in last, so a percent sign in it is not taken for a placeholder.
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), m_fileMenu);
        entry->setProperty("recentFile", i);
        entry->setData(ID_FILE_MRU_FILE1 + i);
        // The lambda keeps its own copy of the path, since the local list is gone when the entry
        // is chosen.
        const QString file = files[i];
        connect(entry, &QAction::triggered, this, [this, file] {
            // A file that fails to open stays in the list, because only a successful open rewrites
            // it.
            if (maySaveChanges()) openDocument(file);
        });
        m_fileMenu->insertAction(m_recentAnchor, entry);
    }
}

// ---- Dropped files ----

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only after the drag has been accepted, so a drag without URLs never
    // reaches dropEvent.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    openDroppedFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

// Works through the files in the order they were dropped, and the order counts: map.xml then
// roads.shp adds the roads to the new map, while roads.shp then map.xml adds them to the old map,
// which is then replaced.
void CMainFrame::openDroppedFiles(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        // Links that do not name a local file, such as web addresses, are skipped.
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        // A map document replaces the map (after asking, when it has
        // changes); a data file is added to it.
        if (isMapDocument(path)) {
            // If the user keeps the current map, only this file is passed over; the loop goes on
            // with the next one.
            if (maySaveChanges()) openDocument(path);
        } else {
            addData(path);
        }
    }
}
