// Add Data: several files at once, every supported type listed first,
// extensions in any case; files that cannot be added named in the message
// bar above the map; layers without an extent never set the view.
#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/simple_render.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "shell/message_bar.h"
#include "shell_tests.h"
#include "support/app_test_support.h"
#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"

namespace {

// Asks the map itself rather than the layer list, so a test can hold the number addDataFiles()
// returns against what was really added.
unsigned layerCount(const CMainFrame& frame) {
    return frame.view()->control()->getMap()->getLayerCount();
}

// The file names the dialog lists in its folder.
QStringList listedFiles(QFileDialog& dialog) {
    // Both widgets belong to Qt's own file dialog, where "listView" is an object name. A native
    // dialog has neither, and the empty list returned then makes a contains() check fail instead
    // of crashing on a null pointer.
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!model || !view) return {};
    QStringList names;
    // Rows are read through the view's own model, because the root index belongs to that model and
    // may not be used with another.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
        names << view->model()->index(row, 0, root).data().toString();
    }
    return names;
}

}  // namespace

class AddDataTest : public QObject {
    Q_OBJECT

private slots:
    void theDialogTakesSeveralFilesOfAnyCase() {
        QTemporaryDir folder;
        for (const char* ext : {"shp", "shx", "dbf"}) {
            // toUpper() acts on the whole name, so nc.shp arrives as UPPER.SHP. The three parts
            // are renamed alike because a shapefile is found by its common base name.
            QFile::copy(TestDataPath(QStringLiteral("vector/nc.%1").arg(ext)),
                        folder.filePath(QStringLiteral("UPPER.%1").arg(ext).toUpper()));
        }
        // A real file with an extension outside the filter. Its absence from the list later shows
        // that the filter works, not that the file was missing.
        QFile::copy(TestDataPath("vector/nc.prj"), folder.filePath("notes.txt"));
        auto frame = MakeMainFrame();
        std::unique_ptr<QFileDialog> dialog(NewAddDataDialog(frame.get()));
        // Must come before the child widgets are looked up, since the model and list view exist
        // only in Qt's own dialog.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        // A file dialog starts with its first filter, so the combined entry has to lead the list
        // for every supported type to show at once.
        QVERIFY(dialog->nameFilters().first().startsWith(QStringLiteral("All supported files (")));
        QVERIFY(dialog->nameFilters().first().contains(QStringLiteral("*.tab")));
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        // The spy is set up before the directory changes; otherwise a fast load could signal
        // before anyone listens.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(folder.path());
        dialog->open();
        // If the load has already been counted, wait() would sit out its 5000 ms for a second
        // signal and fail, so the count is looked at first.
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        // The view may fill a little after the signal, so this is retried. It also has to pass
        // before the next check: in a list still empty, notes.txt would be absent for the wrong
        // reason.
        QTRY_VERIFY_WITH_TIMEOUT(listedFiles(*dialog).contains(QStringLiteral("UPPER.SHP")), 5000);
        QVERIFY(!listedFiles(*dialog).contains(QStringLiteral("notes.txt")));
        dialog->reject();
    }

    void filesThatCannotBeAddedAreNamedInTheMessageBar() {
        auto frame = MakeMainFrame();
        // The missing file stands second, so the files after it are reached only if one failure
        // does not end the run.
        const int added = frame->addDataFiles(
            {TestDataPath("vector/nc.shp"), TestDataPath("no-such-file.shp"),
             TestDataPath("hostile/sound.shp"), TestDataPath("vector/us_state_outlines.shp")});
        // A lower bound, not an exact count: the test leaves open how many of the three existing
        // files load, but the next line ties the answer to the map's layer count.
        QVERIFY(added >= 2);
        QCOMPARE(layerCount(*frame), unsigned(added));
        CMessageBar* bar = frame->messageBar();
        QVERIFY(bar->isVisible());
        QVERIFY2(bar->messages().join('\n').contains(QStringLiteral("no-such-file.shp")),
                 qPrintable(bar->messages().join('\n')));
        // Closed, it stays closed while the same problem recurs.
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        // The same path fails again after the user closed the bar. The return value does not
        // matter here, only that the bar stays hidden.
        frame->addData(TestDataPath("no-such-file.shp"));
        QVERIFY(!bar->isVisible());
    }

    void recordsThatCannotBeReadAreCountedInTheMessageBar() {
        auto frame = MakeMainFrame();
        // addData() must answer true: a file with some unreadable records still becomes a layer,
        // and the loss is told in the bar instead of refusing the file.
        QVERIFY(frame->addData(TestDataPath("hostile/shp_cut.shp")));
        QVERIFY(frame->messageBar()->isVisible());
        QVERIFY2(frame->messageBar()->messages().join('\n').contains(
                     QStringLiteral("records unreadable")),
                 qPrintable(frame->messageBar()->messages().join('\n')));
    }

    void layersGetFillsOfTheirOwnUnlessTheirFileSaysHowTheyLook() {
        auto frame = MakeMainFrame();
        // The same shapefile goes in twice, so a difference between the fills of layers 0 and 1
        // cannot come from the data. The MapInfo table is the case that brings its own style.
        QCOMPARE(frame->addDataFiles({TestDataPath("vector/nc.shp"), TestDataPath("vector/nc.shp"),
                                      TestDataPath("vector/mapinfo/nc.tab")}),
                 3);
        const KMap* map = frame->view()->control()->getMap();
        // The casts are unchecked. They hold while each file added here becomes a feature layer
        // with a simple render and a solid brush; another kind of file needs its own way to the
        // colour.
        auto fill = [map](int layer) {
            auto* features = static_cast<KFeatureLayer*>(map->getLayer(layer));
            auto* render = static_cast<KFeatureRenderSimple*>(features->getRender());
            return static_cast<kcp_solidbrush*>(render->getPaint()->m_brush.get())->m_color;
        };
        // The top byte of m_color is the opacity: 0xff after the shift means a solid fill, 0 means
        // nothing is painted.
        QCOMPARE(fill(0) >> 24, 0xffu);
        QVERIFY(fill(0) != fill(1));
        // The MapInfo table's brush says "no fill".
        QCOMPARE(fill(2) >> 24, 0u);
    }

    void anEmptyLayerNeverSetsTheView() {
        QTemporaryDir folder;
        const QString empty = folder.filePath("empty.shp");
        // Feature ids are not negative, so the condition matches no feature and ogr2ogr writes a
        // valid shapefile without records.
        QCOMPARE(RunProgram(QStringLiteral("ogr2ogr"),
                            {QStringLiteral("-where"), QStringLiteral("FID < 0"), empty,
                             TestDataPath("vector/nc.shp")}),
                 0);
        auto frame = MakeMainFrame();
        // The empty layer goes in first, when the map has no view yet. If it set one, the state
        // added next would not be what the view shows.
        QVERIFY(frame->addData(empty));
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        KMapControl_qt* control = frame->view()->control();
        // The view shows the state, not (0,0) and not a scale of nothing.
        QVERIFY(CCorvaneView::isUsableScale(control->m_mapscale));
        // North Carolina lies roughly between 84 and 75 degrees west. A centre left at 0 fails the
        // first half of the test.
        QVERIFY(control->getMapCenter().m_x < -75 && control->getMapCenter().m_x > -85);
        const double scale = control->m_mapscale;
        // Full extent must give the same scale as adding the state did, which shows that the empty
        // layer adds nothing to the extent. The tolerance is relative, since a scale in degrees is
        // a small number.
        frame->runCommand(ID_ZOOM_FULL_EXTENT);
        QVERIFY(std::fabs(control->m_mapscale - scale) <= 1e-9 * scale);
        // The wheel still zooms.
        frame->view()->zoomAbout(QPoint(100, 100), 2.0);
        // A zoom factor of 2 halves m_mapscale, say from 0.01 to 0.005, so smaller values mean a
        // closer view.
        QVERIFY(std::fabs(control->m_mapscale - scale / 2) <= 1e-9 * scale);
    }
};

// The constructor runs while the program's static objects are set up and hands over a factory; the
// test object itself is not built until the factory is called.
static CShellTestRegistration registration([]() -> QObject* { return new AddDataTest; });

#include "add_data_test.moc"
