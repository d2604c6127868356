// Start-up, New and Add Data of the main window.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "common/user_messages.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/simple_render.h"
#include "shell/commands.h"
#include "shell/corvane_doc.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "shell/map_tools.h"
#include "shell/message_bar.h"
#include "shell/status_texts.h"
#include "shell_tests.h"
#include "support/app_test_support.h"
#include "symbols/kcp_paint.h"

namespace {

KMap* mapOf(const CMainFrame& frame) {
    return frame.view()->control()->getMap();
}

// Reads the children of the tree's first top-level item, in tree order. That root must exist: an
// empty map still has its "Layers" item, so the result is then an empty list.
QStringList layerItemTexts(const CMainFrame& frame) {
    QStringList texts;
    const QTreeWidgetItem* root = frame.layerList()->tree()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) texts << root->child(i)->text(0);
    return texts;
}

// The casts are unchecked, so the layer must be a feature layer with a simple render and a solid
// brush; anything else is undefined behaviour. The callers expect alpha in the top byte.
std::uint32_t fillOf(KLayer* layer) {
    auto* render =
        static_cast<KFeatureRenderSimple*>(static_cast<KFeatureLayer*>(layer)->getRender());
    return static_cast<kcp_solidbrush*>(render->getPaint()->m_brush.get())->m_color;
}

}  // namespace

// Slots that need a window make their own frame, so none depends on the map, tool or messages
// another left behind. Qt Test calls a slot ending in _data first, to get the rows for the slot of
// the same name.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithEmptyMapAndZoomIn() {
        auto frame = MakeMainFrame();
        QCOMPARE(mapOf(*frame)->getLayerCount(), 0u);
        QTreeWidget* tree = frame->layerList()->tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Layers"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        // Three images with no layer in the map is the base count; newEmptiesMapAndList() expects
        // to come back to it.
        QCOMPARE(frame->layerList()->imageCount(), 3);
        QVERIFY(frame->action(ID_ZOOM_IN)->isChecked());
        QVERIFY(!frame->action(ID_ZOOM_OUT)->isChecked());
        // The cast gives null for a tool of another class, so this checks which tool is active and
        // not just which button is down.
        QVERIFY(dynamic_cast<CZoomInTool*>(frame->view()->tool()));
        // An empty map has nothing to measure: no placeholder, no pixels.
        QCOMPARE(frame->coordinatePane()->text(), QString());
        QCOMPARE(frame->scalePane()->text(), QString());
    }

    void statusPanesFollowTheMouse() {
        auto frame = MakeMainFrame();
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        QTest::mouseMove(frame->view(), QPoint(10, 20));
        KMapControl_qt* control = frame->view()->control();
        const KPoint at = control->screenToMap(kcp_point(10, 20));
        // The expected text is worked out from the same pixel through the control, so the test
        // holds for whatever view addData() has chosen.
        QCOMPARE(frame->coordinatePane()->text(),
                 CoordinateText(at.m_x, at.m_y, control->m_mapscale, MapUnitsOf(*control)));
        QVERIFY(frame->scalePane()->text().startsWith(QStringLiteral("1:")));
    }

    // The extension counts in all lower or all upper case, but not mixed. The "unknown" row names
    // a file that does exist, so it is refused for its extension and not for being missing.
    void addDataByExtensionAndCase_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("added");
        QTest::newRow("lower") << "nc.shp" << true;
        QTest::newRow("upper") << "NC.SHP" << true;
        QTest::newRow("mixed") << "nc.Shp" << false;
        QTest::newRow("unknown") << "nc.dbf" << false;
    }
    void addDataByExtensionAndCase() {
        QFETCH(QString, fileName);
        QFETCH(bool, added);
        // Declared before the frame and so destroyed after it: the folder outlives the window that
        // reads from it.
        QTemporaryDir folder;
        // The shapefile's three files, named with the case under test.
        const QString base = fileName.left(fileName.indexOf(QLatin1Char('.')));
        // "NC.SHP" splits into the base "NC" and the extension "SHP", and the three parts are then
        // copied as NC.SHP, NC.SHX and NC.DBF.
        const QString extension = fileName.mid(fileName.indexOf(QLatin1Char('.')) + 1);
        // True only if the whole extension is upper case: "SHP" equals its upper-case form, while
        // "Shp" does not, so the mixed row gets lower-case parts.
        const bool upper = extension == extension.toUpper();
        for (const char* part : {"shp", "shx", "dbf"}) {
            const QString target =
                base + QLatin1Char('.') +
                (upper ? QString::fromLatin1(part).toUpper() : QString::fromLatin1(part));
            QVERIFY(QFile::copy(TestDataPath(QStringLiteral("vector/nc.") + QLatin1String(part)),
                                folder.filePath(target)));
        }
        // Gives the mixed row a real nc.Shp beside nc.shp. QFile::copy() does not overwrite, so it
        // fails for nc.dbf, which the loop has already made, and for nc.Shp where the file system
        // ignores case. Either way the named file exists, which is why the result is not checked.
        if (!upper && extension != QLatin1String("shp")) {
            QFile::copy(TestDataPath("vector/nc.shp"), folder.filePath(fileName));
        }
        auto frame = MakeMainFrame();
        QCOMPARE(frame->addData(folder.filePath(fileName)), added);
        QCOMPARE(mapOf(*frame)->getLayerCount(), added ? 1u : 0u);
        QCOMPARE(layerItemTexts(*frame).size(), added ? 1 : 0);
        if (!added) {
            // value(0) gives an empty string if there is no message, so a missing message fails
            // the check instead of reading past the list.
            QVERIFY(
                frame->messageBar()->messages().value(0).startsWith(QLatin1String("Cannot add")));
        }
    }

    void firstLayerSetsTheViewAndLaterOnesKeepIt() {
        auto frame = MakeMainFrame();
        KMapControl_qt* control = frame->view()->control();
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        const KRect extent = mapOf(*frame)->getLayer(0)->getEnvelope();
        const KRect bounds = control->getMapBounds();
        // The whole extent is visible and fills one axis of the view.
        QVERIFY(bounds.m_left <= extent.m_left + 1e-9 && bounds.m_right >= extent.m_right - 1e-9);
        // The tolerance of 1e-9 allows for rounding where an edge of the extent falls on the edge
        // of the view.
        QVERIFY(bounds.m_bottom <= extent.m_bottom + 1e-9 && bounds.m_top >= extent.m_top - 1e-9);
        // Taken after the first layer has set the view, so the checks below compare with the
        // fitted view and not with the one the window started with.
        const double scale = control->m_mapscale;
        const KPoint center = control->getMapCenter();
        QVERIFY(frame->addData(TestDataPath("vector/ne_countries_110m.shp")));
        QCOMPARE(control->m_mapscale, scale);
        QCOMPARE(control->getMapCenter().m_x, center.m_x);
        QCOMPARE(control->getMapCenter().m_y, center.m_y);
    }

    void firstLayerWithoutExtentKeepsTheView() {
        // nc.shp with the header's x range turned inside out (xmin > xmax).
        QTemporaryDir folder;
        const QString path = CopyDataSet(TestDataPath("vector/nc.shp"), folder.path());
        // Both files start with the same header layout, so both are changed and agree. Each QFile
        // is flushed and closed as it goes out of scope, before addData() reads the data.
        for (const char* extension : {"shp", "shx"}) {
            QFile file(folder.filePath(QStringLiteral("nc.") + QLatin1String(extension)));
            QVERIFY(file.open(QIODevice::ReadWrite));
            const double xmin = 1.0, xmax = 0.0;
            // In the shapefile header xmin is the double at byte 36 and xmax the one at byte 52;
            // ymin lies between them at 44 and is left alone. The format stores them
            // little-endian, which the raw bytes match on a little-endian host.
            file.seek(36);
            file.write(reinterpret_cast<const char*>(&xmin), 8);
            file.seek(52);
            file.write(reinterpret_cast<const char*>(&xmax), 8);
        }
        auto frame = MakeMainFrame();
        KMapControl_qt* control = frame->view()->control();
        // A scale and centre set by hand, so that a view fitted to the layer could not be mistaken
        // for the one kept.
        control->setMapScale(7.0);
        control->setMapCenter(KPoint(1.0, 2.0));
        QVERIFY(frame->addData(path));
        const KRect extent = mapOf(*frame)->getLayer(0)->getEnvelope();
        // Makes sure the layer really reports the reversed extent; without this the test could
        // pass on a layer with an ordinary one.
        QVERIFY(extent.m_left > extent.m_right);
        QCOMPARE(control->m_mapscale, 7.0);
        QCOMPARE(control->getMapCenter().m_x, 1.0);
        QCOMPARE(control->getMapCenter().m_y, 2.0);
    }

    void sameDataTwiceGetsUniqueNames() {
        auto frame = MakeMainFrame();
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        // The first layer keeps the plain file name, and the number starts at 1 with the second.
        QCOMPARE(layerItemTexts(*frame),
                 QStringList({QStringLiteral("nc"), QStringLiteral("nc1"), QStringLiteral("nc2")}));
    }

    void polygonLayersGetAnOpaqueRandomFill() {
        auto frame = MakeMainFrame();
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        QVERIFY(frame->addData(TestDataPath("vector/ne_countries_110m.shp")));
        QVERIFY(frame->addData(TestDataPath("vector/ne_country_points_110m.shp")));
        KMap* map = mapOf(*frame);
        // The shift leaves the top byte, the alpha: 0xff336699 >> 24 is 0xff, fully opaque.
        QCOMPARE(fillOf(map->getLayer(0)) >> 24, 0xffu);
        QCOMPARE(fillOf(map->getLayer(1)) >> 24, 0xffu);
        // Layers added in the same second still get colours of their own.
        QVERIFY(fillOf(map->getLayer(0)) != fillOf(map->getLayer(1)));
        // Points keep the fill their render was made with.
        KRef<kcp_paint> fresh(new kcp_paint());
        // Compares with the brush of a newly made paint instead of a fixed colour, so the test
        // follows the default if that changes.
        QCOMPARE(fillOf(map->getLayer(2)),
                 static_cast<kcp_solidbrush*>(fresh->m_brush.get())->m_color);
    }

    void damagedDataChangesNothing() {
        QTemporaryDir folder;
        QFile shp(folder.filePath("broken.shp"));
        QVERIFY(shp.open(QIODevice::WriteOnly));
        // Twenty bytes of text, shorter than the 100-byte header every shapefile starts with.
        shp.write("this is no shapefile");
        shp.close();
        auto frame = MakeMainFrame();
        // A good layer goes in first, so there is a map, a list and a view that the failed
        // addData() could disturb.
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        const double scale = frame->view()->control()->m_mapscale;
        QVERIFY(!frame->addData(shp.fileName()));
        QCOMPARE(mapOf(*frame)->getLayerCount(), 1u);
        QCOMPARE(layerItemTexts(*frame).size(), 1);
        QCOMPARE(frame->view()->control()->m_mapscale, scale);
        // The messages are joined because only the file's name matters, not which message carries
        // it.
        QVERIFY(frame->messageBar()->messages().join('\n').contains(QLatin1String("broken.shp")));
    }

    void choosingTheSameToolTwiceKeepsOneButton() {
        auto frame = MakeMainFrame();
        frame->action(ID_PAN)->trigger();
        // A checkable action on its own flips at each trigger, so a second one would leave no tool
        // button down.
        frame->action(ID_PAN)->trigger();
        QVERIFY(frame->action(ID_PAN)->isChecked());
        QVERIFY(!frame->action(ID_ZOOM_IN)->isChecked());
        QVERIFY(!frame->action(ID_ZOOM_OUT)->isChecked());
        QVERIFY(dynamic_cast<CPanTool*>(frame->view()->tool()));
    }

    void newEmptiesMapAndList() {
        auto frame = MakeMainFrame();
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        // Moves away from the start-up tool, so that the zoom-in tool checked below must have been
        // put back by New.
        frame->action(ID_PAN)->trigger();
        // The added layer has modified the map, so New asks about saving. The answer has to be in
        // place before the trigger, or a message box would wait for a user.
        SetUserAnswerer([](const QString&) { return QMessageBox::Discard; });
        frame->action(ID_FILE_NEW)->trigger();
        // The answerer is not tied to this frame, so it is cleared for the tests that follow.
        SetUserAnswerer(nullptr);
        QCOMPARE(mapOf(*frame)->getLayerCount(), 0u);
        QCOMPARE(layerItemTexts(*frame).size(), 0);
        QCOMPARE(frame->layerList()->imageCount(), 3);
        QVERIFY(dynamic_cast<CZoomInTool*>(frame->view()->tool()));
        QVERIFY(frame->action(ID_ZOOM_IN)->isChecked());
    }

    void layerListCommandTogglesThePanel() {
        auto frame = MakeMainFrame();
        QAction* toggle = frame->action(ID_VIEW_LAYERLIST);
        QVERIFY(toggle->isChecked());
        toggle->trigger();
        QVERIFY(!toggle->isChecked());
        QVERIFY(!frame->layerList()->isVisible());
        toggle->trigger();
        QVERIFY(toggle->isChecked());
        QVERIFY(frame->layerList()->isVisible());
    }

    void droppedFilesOpenOrAdd() {
        auto frame = MakeMainFrame();
        auto drop = [&frame](const QString& path) {
            frame->openDroppedFiles({QUrl::fromLocalFile(path)});
        };
        // The document comes first, while the map is unmodified and opening asks nothing. The two
        // data files then add to its four layers, giving five and six.
        drop(SamplesPath("sample-map.xml"));
        QCOMPARE(mapOf(*frame)->getLayerCount(), 4u);
        drop(TestDataPath("vector/nc.shp"));
        QCOMPARE(mapOf(*frame)->getLayerCount(), 5u);
        QCOMPARE(layerItemTexts(*frame).last(), QStringLiteral("nc"));
        drop(TestDataPath("vector/mapinfo/nc.tab"));
        QCOMPARE(mapOf(*frame)->getLayerCount(), 6u);
    }

    void helpAndVersionNeedNoDisplay() {
        // A display that does not exist: the window could not open.
        const QStringList noDisplay = {QStringLiteral("QT_QPA_PLATFORM=xcb"),
                                       QStringLiteral("DISPLAY=:999")};
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
            QString out;
            QCOMPARE(RunProgram(CorvaneProgram(), {option}, &out, noDisplay), 0);
            // Each option has a text of its own to look for; the output is printed if it is not
            // there.
            QVERIFY2(out.contains(option == "--help" ? "--screenshot" : "1.0"), qPrintable(out));
        }
    }
};

// Only the function is stored during static initialisation. The QObject itself is made when the
// tests are collected to run.
static CShellTestRegistration registration([]() -> QObject* { return new StartupTest; });

#include "startup_test.moc"
