// The layer list: legends, visibility, context menus, reordering and the
// legend's symbol edits.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include "common/symbol_editing.h"
#include "kcp/kdata.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "shell_tests.h"
#include "support/app_test_support.h"
#include "symbols/kcp_paint.h"

namespace {

QTreeWidgetItem* root(const CMainFrame& frame) {
    return frame.layerList()->tree()->topLevelItem(0);
}

QTreeWidgetItem* layerItem(const CMainFrame& frame, int i) { return root(frame)->child(i); }

QStringList childTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) texts << item->child(i)->text(0);
    return texts;
}

QStringList mapLayerNames(const CMainFrame& frame) {
    QStringList names;
    const KMap* map = frame.view()->control()->getMap();
    for (int i = 0; i < int(map->getLayerCount()); ++i) {
        names << QString::fromLocal8Bit(map->getLayer(i)->getName());
    }
    return names;
}

QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

void clickItem(CMainFrame& frame, QTreeWidgetItem* item, bool onIcon) {
    CLayerList* list = frame.layerList();
    const QRect icon = list->iconRect(item);
    const QRect row = list->tree()->visualItemRect(item);
    const QPoint at = onIcon ? icon.center() : QPoint(icon.right() + 12, row.center().y());
    QTest::mouseClick(list->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QMenu* rightClickItem(CMainFrame& frame, QTreeWidgetItem* item) {
    CLayerList* list = frame.layerList();
    QTest::mouseClick(list->tree()->viewport(), Qt::RightButton, Qt::NoModifier,
                      list->tree()->visualItemRect(item).center());
    QMenu* menu = list->contextMenu();
    if (menu) menu->hide();
    return menu;
}

// Three layers: nc (polygons), the country points, the coastline (lines).
std::unique_ptr<CMainFrame> frameWithThreeLayers() {
    auto frame = MakeMainFrame();
    frame->addData(TestDataPath("vector/nc.shp"));
    frame->addData(TestDataPath("vector/ne_country_points_110m.shp"));
    frame->addData(TestDataPath("vector/ne_coastline_50m.shp"));
    return frame;
}

// Gives the layer a unique-value render of n values and rebuilds its legend.
void giveUniqueRender(CMainFrame& frame, int index, int n) {
    auto* layer = static_cast<KFeatureLayer*>(frame.view()->control()->getMap()->getLayer(index));
    KRef<KFeatureRenderUnique> render(new KFeatureRenderUnique("NAME"));
    for (int i = 0; i < n; ++i) {
        KRef<kcp_paint> paint(new kcp_paint());
        KRef<KData> value(new KDataInt(i));
        render->setValuePaint(paint.get(), value.get());
    }
    KRef<KFeatureRender> old(layer->setRender(render.get()));
    frame.layerList()->tree()->setCurrentItem(layerItem(frame, index));
    frame.layerList()->RebuildLegend();
}

}  // namespace

class LayerListTest : public QObject {
    Q_OBJECT

private slots:
    void layersShowInMapOrderWithLegends() {
        auto frame = frameWithThreeLayers();
        QCOMPARE(childTexts(root(*frame)), mapLayerNames(*frame));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(childTexts(layerItem(*frame, i)), QStringList{QStringLiteral("default")});
            QVERIFY(layerItem(*frame, i)->isExpanded());
        }
        giveUniqueRender(*frame, 0, 4);
        QCOMPARE(childTexts(layerItem(*frame, 0)),
                 QStringList({"default", "0", "1", "2", "3"}));
    }

    void legendPreviewsShowTheSymbols() {
        auto frame = frameWithThreeLayers();
        CLayerList* list = frame->layerList();
        // The polygon preview: the fill inside, the outline pen on the inset edge.
        auto* nc = static_cast<KFeatureLayer*>(frame->view()->control()->getMap()->getLayer(0));
        const auto* paint = static_cast<KFeatureRenderSimple*>(nc->getRender())->getPaint();
        const std::uint32_t fill = static_cast<kcp_solidbrush*>(paint->m_brush.get())->m_color;
        const QImage polygon = list->imageAt(3);
        QCOMPARE(polygon.size(), QSize(16, 16));
        QCOMPARE(QColor(polygon.pixel(8, 8)), QColor(fill & 0xff, (fill >> 8) & 0xff, (fill >> 16) & 0xff));
        QCOMPARE(QColor(polygon.pixel(1, 8)), QColor(Qt::black));
        QCOMPARE(QColor(polygon.pixel(0, 8)), QColor(Qt::white));
        // The line preview: one black row at y = (16 - 1 - 1) / 2 = 7.
        const QImage line = list->imageAt(5);
        QCOMPARE(QColor(line.pixel(8, 7)), QColor(Qt::black));
        QCOMPARE(QColor(line.pixel(8, 9)), QColor(Qt::white));
    }

    void clickOnIconTogglesVisibilityAndTextDoesNot() {
        auto frame = frameWithThreeLayers();
        KLayer* nc = frame->view()->control()->getMap()->getLayer(0);
        QTreeWidgetItem* item = layerItem(*frame, 0);
        const QImage visible = frame->layerList()->imageAt(1);
        clickItem(*frame, item, false);
        QCOMPARE(nc->m_visible, 1);
        const int redraws = frame->view()->redrawCount();
        clickItem(*frame, item, true);
        QCOMPARE(nc->m_visible, 0);
        QCOMPARE(item->icon(0).pixmap(16, 16).toImage(), frame->layerList()->imageAt(2));
        QVERIFY(frame->view()->redrawCount() > redraws);
        clickItem(*frame, item, true);
        QCOMPARE(nc->m_visible, 1);
        QCOMPARE(item->icon(0).pixmap(16, 16).toImage(), visible);
    }

    void contextMenusByItemKind() {
        auto frame = frameWithThreeLayers();
        frame->addData(TestDataPath("raster/lux_elev.tif"));
        QMenu* feature = rightClickItem(*frame, layerItem(*frame, 0));
        QVERIFY(feature);
        QCOMPARE(menuTexts(feature),
                 QStringList({"Open Attributes Table", "-", "Up", "Down", "-", "Remove", "-",
                              "Properties", "-", "Zoom to Layer"}));
        QMenu* layers = rightClickItem(*frame, root(*frame));
        QCOMPARE(menuTexts(layers), QStringList{"Properties"});
        QMenu* raster = rightClickItem(*frame, layerItem(*frame, 3));
        QCOMPARE(menuTexts(raster), QStringList{"Zoom to Layer"});
        QCOMPARE(rightClickItem(*frame, layerItem(*frame, 0)->child(0)), nullptr);
        // The raster's visibility still switches through its icon.
        clickItem(*frame, layerItem(*frame, 3), true);
        QCOMPARE(frame->view()->control()->getMap()->getLayer(3)->m_visible, 0);
    }

    void upDownKeepTreeAndMapInStep() {
        auto frame = frameWithThreeLayers();
        const QStringList names = mapLayerNames(*frame);
        CLayerList* list = frame->layerList();
        // Up on the first and Down on the last change nothing.
        list->tree()->setCurrentItem(layerItem(*frame, 0));
        frame->runCommand(ID_LAYER_UP);
        list->tree()->setCurrentItem(layerItem(*frame, 2));
        frame->runCommand(ID_LAYER_DOWN);
        QCOMPARE(mapLayerNames(*frame), names);
        // Up on the second swaps it with the first, legend pictures and all.
        QTreeWidgetItem* second = layerItem(*frame, 1);
        const QImage legend = second->child(0)->icon(0).pixmap(16, 16).toImage();
        list->tree()->setCurrentItem(second);
        frame->runCommand(ID_LAYER_UP);
        QCOMPARE(mapLayerNames(*frame), QStringList({names[1], names[0], names[2]}));
        QCOMPARE(childTexts(root(*frame)), mapLayerNames(*frame));
        QCOMPARE(layerItem(*frame, 0)->child(0)->icon(0).pixmap(16, 16).toImage(), legend);
        list->tree()->setCurrentItem(layerItem(*frame, 0));
        frame->runCommand(ID_LAYER_DOWN);
        frame->runCommand(ID_LAYER_DOWN);
        QCOMPARE(mapLayerNames(*frame), QStringList({names[0], names[2], names[1]}));
        QCOMPARE(childTexts(root(*frame)), mapLayerNames(*frame));
    }

    void removeFreesLegendSlotsForTheNextLayer() {
        auto frame = frameWithThreeLayers();
        giveUniqueRender(*frame, 1, 4);  // five legend items
        CLayerList* list = frame->layerList();
        const int images = list->imageCount();
        list->tree()->setCurrentItem(layerItem(*frame, 1));
        frame->runCommand(ID_LAYER_REMOVE);
        QCOMPARE(frame->view()->control()->getMap()->getLayerCount(), 2u);
        QCOMPARE(root(*frame)->childCount(), 2);
        int freeSlots = 0;
        for (const bool used : list->slotMap()) freeSlots += used ? 0 : 1;
        QCOMPARE(freeSlots, 5);
        // The next legend takes the lowest free slots before the list grows.
        frame->addData(TestDataPath("vector/nc.shp"));
        giveUniqueRender(*frame, 2, 5);  // six legend items: five reused, one new
        QCOMPARE(list->imageCount(), images + 1);
        for (const bool used : list->slotMap()) QVERIFY(used);
    }

    void legendEditChangesRenderPreviewAndMap() {
        auto frame = frameWithThreeLayers();
        auto* nc = static_cast<KFeatureLayer*>(frame->view()->control()->getMap()->getLayer(0));
        QTreeWidgetItem* legend = layerItem(*frame, 0)->child(0);
        const QImage before = ViewImage(*frame);
        const QImage preview = legend->icon(0).pixmap(16, 16).toImage();
        // The editor answers Cancel: nothing changes.
        SetSymbolEditor([](QWidget*, kcp_paint& paint, int, bool) {
            static_cast<kcp_solidbrush*>(paint.m_brush.get())->m_color = 0xff0000ff;
            return false;
        });
        clickItem(*frame, legend, false);
        QCOMPARE(legend->icon(0).pixmap(16, 16).toImage(), preview);
        QCOMPARE(ViewImage(*frame), before);
        // OK: the render, the legend picture and the map show the new fill.
        int geometryType = 0;
        SetSymbolEditor([&geometryType](QWidget*, kcp_paint& paint, int type, bool fontPage) {
            geometryType = type;
            paint.m_brush = KRef<kcp_brush>(new kcp_solidbrush(0xff0000ff));
            return fontPage;
        });
        clickItem(*frame, legend, false);
        SetSymbolEditor(nullptr);
        QCOMPARE(geometryType, int(KLG_Polygon));
        const auto* paint = static_cast<KFeatureRenderSimple*>(nc->getRender())->getPaint();
        QCOMPARE(static_cast<kcp_solidbrush*>(paint->m_brush.get())->m_color, 0xff0000ffu);
        QCOMPARE(QColor(legend->icon(0).pixmap(16, 16).toImage().pixel(8, 8)), QColor(Qt::red));
        QVERIFY(ViewImage(*frame) != before);
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new LayerListTest; });

#include "layer_list_test.moc"
