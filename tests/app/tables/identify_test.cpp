// The identify tool: the fourth map tool; a click lists the features of the
// visible feature layers within 3 pixels, top layer first, the same
// features OGR finds around that spot, and highlights them without a
// redraw.
#include <QAction>
#include <QDockWidget>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "crs/coordinate_reference_system.h"
#include "crs/projection_file.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "identify/identify_panel.h"
#include "identify/identify_query.h"
#include "identify/identify_tool.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "tables_tests.h"

namespace {

// The scale of the identify views: a 3-pixel reach of 0.003 degrees.
constexpr double kScale = 0.001;

struct Frame {
    std::unique_ptr<CMainFrame> frame = MakeMainFrame();
    KFeatureLayer* countries = nullptr;
    KFeatureLayer* coastline = nullptr;
    KFeatureLayer* points = nullptr;
};

// Polygons underneath, the coastline over them, the points on top.
Frame worldFrame() {
    Frame world;
    world.countries =
        AddLayer(*world.frame, TestDataPath(QStringLiteral("vector/ne_countries_110m.shp")));
    world.coastline =
        AddLayer(*world.frame, TestDataPath(QStringLiteral("vector/ne_coastline_50m.shp")));
    world.points =
        AddLayer(*world.frame, TestDataPath(QStringLiteral("vector/ne_country_points_110m.shp")));
    return world;
}

// Centres the view on the map point at the identify scale; answers the
// centre pixel.
QPoint centreOn(CMainFrame& frame, double x, double y) {
    KMapControl_qt* control = frame.view()->control();
    control->setMapScale(kScale);
    control->setMapCenter(KPoint(x, y));
    frame.view()->redraw();
    return QPoint(int(control->m_width) >> 1, int(control->m_height) >> 1);
}

QString cellOf(const QJsonValue& value, int fieldType) {
    if (value.isNull() || value.isUndefined()) return QStringLiteral("null");
    if (value.isString()) return value.toString();
    if (fieldType == 1) return QString::asprintf("%d", int(value.toDouble()));
    return QString::asprintf("%f", value.toDouble());
}

// The rows OGR finds in the square of the reach around the map point, as
// "layer: values" texts in OGR's order.
QStringList ogrFinds(const KFeatureLayer& layer, const QString& file, const KPoint& at,
                     double reach) {
    const QJsonArray features = OgrFeatures(
        TestDataPath(file),
        {QStringLiteral("-spat"), QString::number(at.m_x - reach, 'f', 12),
         QString::number(at.m_y - reach, 'f', 12), QString::number(at.m_x + reach, 'f', 12),
         QString::number(at.m_y + reach, 'f', 12)});
    const KFeatureDataSet* set = layer.getFeatureDataSet();
    QStringList rows;
    for (const QJsonValue& feature : features) {
        const QJsonObject properties =
            feature.toObject().value(QStringLiteral("properties")).toObject();
        QStringList values;
        for (int i = 0; i < set->getFieldCount(); ++i) {
            values << cellOf(properties.value(QString::fromUtf8(set->getFieldName(i))),
                             set->getFieldType(i));
        }
        rows << QString::fromUtf8(layer.getName()) + QStringLiteral(": ") +
                    values.join(QLatin1Char('|'));
    }
    return rows;
}

// A map in longitude and latitude (the system of the countries), the
// countries on it.
std::unique_ptr<CMainFrame> geographicFrame() {
    auto frame = MakeMainFrame();
    const QString countries = TestDataPath(QStringLiteral("vector/ne_countries_110m"));
    KRef<KCoordinateReferenceSystem> crs(KReadProjectionFile(countries.toStdString()));
    frame->view()->control()->getMap()->setCRS(crs.get());
    AddLayer(*frame, countries + QStringLiteral(".shp"));
    return frame;
}

// What gdallocationinfo reads at the map point (-wgs84: a longitude and a
// latitude, else the file's own coordinates): "Pixel COLUMN, ROW" and the
// bands' values; empty outside the raster.
QStringList gdalPixel(const QString& file, const KPoint& at, bool wgs84) {
    QString out;
    RunProgram(QStringLiteral("gdallocationinfo"),
               {wgs84 ? QStringLiteral("-wgs84") : QStringLiteral("-geoloc"), file,
                QString::number(at.m_x, 'f', 12), QString::number(at.m_y, 'f', 12)},
               &out);
    static const QRegularExpression location(QStringLiteral("Location: \\((\\d+)P,(\\d+)L\\)"));
    static const QRegularExpression value(QStringLiteral("Value: (\\S+)"));
    const QRegularExpressionMatch where = location.match(out);
    if (!where.hasMatch() || out.contains(QStringLiteral("off this file"))) return {};
    QStringList pixel{QStringLiteral("Pixel %1, %2").arg(where.captured(1), where.captured(2))};
    for (const QRegularExpressionMatch& band : value.globalMatch(out)) pixel << band.captured(1);
    return pixel;
}

// A found raster pixel as gdalPixel gives it.
QStringList pixelOf(const CIdentifiedFeature& hit) {
    return QStringList{hit.title} + hit.values;
}

QStringList identified(const std::vector<CIdentifiedFeature>& features) {
    QStringList rows;
    for (const CIdentifiedFeature& feature : features) {
        rows << feature.layerName + QStringLiteral(": ") + feature.values.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

class IdentifyTest : public QObject {
    Q_OBJECT

private slots:
    void isTheFourthMapTool() {
        auto frame = MakeMainFrame();
        const QList<QAction*> tools = frame->mapToolBar()->actions();
        QVERIFY(tools.size() >= 4);
        QCOMPARE(tools[3], frame->action(ID_IDENTIFY));
        QCOMPARE(tools[3]->toolTip(), QStringLiteral("Identify"));
        tools[3]->trigger();
        QVERIFY(tools[3]->isChecked());
        QVERIFY(!frame->action(ID_ZOOM_IN)->isChecked());
        QVERIFY(dynamic_cast<CIdentifyTool*>(frame->view()->tool()));
    }

    // Inside a polygon (on a country's label point), on a coastline vertex,
    // and two pixels beside a point: what the tool lists is what OGR finds
    // in the reach around the spot, top layer first.
    void findsWhatOgrFinds_data() {
        QTest::addColumn<QString>("spot");
        QTest::newRow("inside a polygon") << "polygon";
        QTest::newRow("on a line") << "line";
        QTest::newRow("near a point") << "point";
    }

    void findsWhatOgrFinds() {
        QFETCH(QString, spot);
        Frame world = worldFrame();
        QVERIFY(world.countries && world.coastline && world.points);
        CMainFrame& frame = *world.frame;
        frame.selectTool(ID_IDENTIFY);
        QPointF target;
        QPoint offset;
        if (spot == QStringLiteral("line")) {
            // A vertex in the middle of a long coastline.
            KRef<KFeatureCursor> cursor(
                world.coastline->getFeatureDataSet()->query(nullptr, nullptr));
            cursor->seek(100);
            KRef<KFeature> line(cursor->nextFeature());
            const auto* polyline = dynamic_cast<const KPolyline*>(line->getGeometry());
            QVERIFY(polyline && polyline->m_partcount[0] > 4);
            target = QPointF(polyline->m_partx[0][2], polyline->m_party[0][2]);
        } else {
            // Brazil's label point lies inside Brazil.
            target = QPointF(-49.7125676434342, -14.073894684072);
            if (spot == QStringLiteral("point")) offset = QPoint(2, -1);
        }
        const QPoint centre = centreOn(frame, target.x(), target.y());
        const int redraws = frame.view()->redrawCount();
        std::vector<CIdentifiedFeature> found;
        connect(frame.view(), &CCorvaneView::identified, this,
                [&found](const std::vector<CIdentifiedFeature>& features) { found = features; });
        QTest::mouseClick(frame.view(), Qt::LeftButton, {}, centre + offset);
        disconnect(frame.view(), &CCorvaneView::identified, this, nullptr);

        const KPoint at = frame.view()->control()->screenToMap(
            kcp_point(centre.x() + offset.x(), centre.y() + offset.y()));
        const double reach = kIdentifyTolerance * kScale;
        const QStringList expected =
            ogrFinds(*world.points, QStringLiteral("vector/ne_country_points_110m.shp"), at,
                     reach) +
            ogrFinds(*world.coastline, QStringLiteral("vector/ne_coastline_50m.shp"), at, reach) +
            ogrFinds(*world.countries, QStringLiteral("vector/ne_countries_110m.shp"), at, reach);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(identified(found), expected);

        // Listed in the panel beside the layer list, highlighted in the view
        // without redrawing the map.
        QVERIFY(frame.identifyDock()->isVisible());
        QTreeWidget* tree =
            frame.identifyPanel()->findChild<QTreeWidget*>(QStringLiteral("treeIdentify"));
        int listed = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            listed += tree->topLevelItem(i)->childCount();
        QCOMPARE(listed, int(found.size()));
        QCOMPARE(frame.view()->highlight().shapes().size(), found.size());
        QCOMPARE(frame.view()->redrawCount(), redraws);
        const QImage shown = frame.view()->grab().toImage();
        bool cyan = false;
        for (int dy = -8; dy <= 8 && !cyan; ++dy) {
            for (int dx = -8; dx <= 8 && !cyan; ++dx) {
                const QColor p = shown.pixelColor(centre + QPoint(dx, dy));
                cyan = p.red() < 60 && p.green() > 200 && p.blue() > 200;
            }
        }
        QVERIFY(cyan);
    }

    void hiddenLayersAreNotSearched() {
        Frame world = worldFrame();
        world.points->m_visible = 0;
        const QPoint centre = centreOn(*world.frame, -49.7125676434342, -14.073894684072);
        const QStringList rows =
            identified(IdentifyAt(*world.frame->view()->control(), centre.x(), centre.y()));
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().contains(QStringLiteral("Brazil")));
        QVERIFY(rows.first().startsWith(QString::fromUtf8(world.countries->getName())));
    }

    // Lesotho lies in a hole of South Africa: a click there finds Lesotho
    // alone (OGR's box search would find both).
    void aClickInAHoleFindsOnlyWhatFillsIt() {
        Frame world = worldFrame();
        world.points->m_visible = 0;
        world.coastline->m_visible = 0;
        const QPoint centre = centreOn(*world.frame, 28.25, -29.6);
        const QStringList rows =
            identified(IdentifyAt(*world.frame->view()->control(), centre.x(), centre.y()));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().contains(QStringLiteral("Lesotho")), qPrintable(rows.first()));
    }

    void nothingThereClearsTheHighlight() {
        Frame world = worldFrame();
        CMainFrame& frame = *world.frame;
        frame.selectTool(ID_IDENTIFY);
        QPoint centre = centreOn(frame, -49.7125676434342, -14.073894684072);
        QTest::mouseClick(frame.view(), Qt::LeftButton, {}, centre);
        QVERIFY(!frame.view()->highlight().isEmpty());
        // Mid-Pacific: no country, coast or point within reach.
        centre = centreOn(frame, -140.0, -30.0);
        QTest::mouseClick(frame.view(), Qt::LeftButton, {}, centre);
        QVERIFY(frame.view()->highlight().isEmpty());
        QCOMPARE(frame.identifyPanel()->summary()->text(), QStringLiteral("No feature here."));
        QCOMPARE(frame.identifyPanel()->tree()->topLevelItemCount(), 0);
    }

    // The panel forgets what it showed (the shell clears it for a new map).
    void panelClearsForANewDocument() {
        Frame world = worldFrame();
        CMainFrame& frame = *world.frame;
        CIdentifyPanel* panel = frame.identifyPanel();
        const QString idle = panel->summary()->text();
        frame.selectTool(ID_IDENTIFY);
        const QPoint centre = centreOn(frame, -49.7125676434342, -14.073894684072);
        QTest::mouseClick(frame.view(), Qt::LeftButton, {}, centre);
        QVERIFY(panel->tree()->topLevelItemCount() > 0);
        panel->clear();
        QCOMPARE(panel->tree()->topLevelItemCount(), 0);
        QCOMPARE(panel->summary()->text(), idle);
    }

    // A click on a raster lists its pixel there, one value per band, as
    // gdallocationinfo reads it; the band's nodata value says "NoData".
    void rasterPixelValues_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Points inside pixels, away from their edges (1/120 degree apart).
        QTest::newRow("elevation") << "raster/lux_elev.tif" << 6.104 << 49.596;
        QTest::newRow("elevation, nodata corner") << "raster/lux_elev.tif" << 5.745 << 50.188;
        QTest::newRow("three bands") << "raster/lux_elev_rgb.tif" << 6.204 << 49.796;
        QTest::newRow("in another system") << "raster/lux_elev_utm32n.tif" << 6.104 << 49.596;
        QTest::newRow("beside the raster") << "raster/lux_elev.tif" << 6.6 << 49.596;
    }

    void rasterPixelValues() {
        QFETCH(QString, file);
        QFETCH(double, x);
        QFETCH(double, y);
        auto frame = geographicFrame();
        QVERIFY(frame->addData(TestDataPath(file)));
        frame->selectTool(ID_IDENTIFY);
        const QPoint click = centreOn(*frame, x, y);
        std::vector<CIdentifiedFeature> found;
        connect(frame->view(), &CCorvaneView::identified, this,
                [&found](const std::vector<CIdentifiedFeature>& features) { found = features; });
        QTest::mouseClick(frame->view(), Qt::LeftButton, {}, click);
        disconnect(frame->view(), &CCorvaneView::identified, this, nullptr);

        const KPoint at = frame->view()->control()->screenToMap(kcp_point(click.x(), click.y()));
        QStringList expected = gdalPixel(TestDataPath(file), at, true);
        if (file == QStringLiteral("raster/lux_elev.tif")) {
            expected.replaceInStrings(QRegularExpression(QStringLiteral("^-32768$")),
                                      QStringLiteral("NoData"));
        }
        QVERIFY(!found.empty());
        QCOMPARE(found.front().isPixel(), !expected.isEmpty());
        if (expected.isEmpty()) return;
        QCOMPARE(pixelOf(found.front()), expected);
        QStringList bands;
        for (int band = 1; band < expected.size(); ++band)
            bands << QStringLiteral("Band %1").arg(band);
        QCOMPARE(found.front().fieldNames, bands);

        // In the panel: the pixel under its layer, a row per band.
        const QTreeWidgetItem* pixel = frame->identifyPanel()->tree()->topLevelItem(0)->child(0);
        QCOMPARE(pixel->text(0), expected.first());
        QCOMPARE(pixel->childCount(), int(bands.size()));
        QCOMPARE(pixel->child(0)->text(1), expected.value(1));
        QVERIFY(
            frame->identifyPanel()->summary()->text().contains(QStringLiteral("1 raster pixel")));
    }

    // The engine's own tiled rasters: a KVR built from a three-band
    // raster of whole tiles (so the file's pixels are the raster's) shows
    // the raster's pixel.
    void kvrPixelValues() {
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("lux64.tif"));
        const QString kvr = folder.filePath(QStringLiteral("lux64.kvr"));
        QCOMPARE(RunProgram(QStringLiteral("gdal_translate"),
                            {QStringLiteral("-q"), QStringLiteral("-srcwin"), QStringLiteral("0"),
                             QStringLiteral("0"), QStringLiteral("64"), QStringLiteral("64"),
                             TestDataPath(QStringLiteral("raster/lux_elev_rgb.tif")), source}),
                 0);
        QCOMPARE(
            RunProgram(CorvaneCliProgram(), {QStringLiteral("kvr"), QStringLiteral("build"), source,
                                             kvr, QStringLiteral("--tile"), QStringLiteral("32")}),
            0);
        auto frame = geographicFrame();
        QVERIFY(frame->addData(kvr));
        for (const KPoint& spot : {KPoint(6.204, 49.796), KPoint(5.746, 49.67)}) {
            const QPoint click = centreOn(*frame, spot.m_x, spot.m_y);
            const KPoint at =
                frame->view()->control()->screenToMap(kcp_point(click.x(), click.y()));
            const std::vector<CIdentifiedFeature> found =
                IdentifyAt(*frame->view()->control(), click.x(), click.y());
            QVERIFY(!found.empty());
            QCOMPARE(pixelOf(found.front()), gdalPixel(source, at, false));
        }
    }
};

static CTablesTestRegistration registration([]() -> QObject* { return new IdentifyTest; });

#include "identify_test.moc"
