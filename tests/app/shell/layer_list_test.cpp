// The layer list: legends, visibility, context menus, reordering and the
// legend's symbol edits; the keys and drags that edit the map, and the
// signal that announces each change.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include "common/symbol_editing.h"
#include "common/user_messages.h"
#include "kcp/kdata.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/simple_render.h"
#include "map/unavailable_layer.h"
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

// The drag enters the tree and drops there; answers whether the drop was
// taken.
bool dropOn(QTreeWidget& tree, const QPoint& at, const QMimeData* data) {
    QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
    return drop.isAccepted();
}

// Drops the layer item of the row at the viewport position, as a drag of
// the tree delivers it; answers whether the drop was taken.
bool dropLayerItem(CMainFrame& frame, int row, const QPoint& at) {
    QTreeWidget* tree = frame.layerList()->tree();
    QAbstractItemModel* model = tree->model();
    const QModelIndex index = model->index(row, 0, model->index(0, 0));
    std::unique_ptr<QMimeData> data(model->mimeData({index}));
    if (!data) return false;
    return dropOn(*tree, at, data.get());
}

// A point in the upper or lower half of an item's row.
QPoint rowPoint(const CMainFrame& frame, QTreeWidgetItem* item, bool upper) {
    const QRect row = frame.layerList()->tree()->visualItemRect(item);
    return QPoint(row.center().x(), upper ? row.top() + 2 : row.bottom() - 2);
}

// Opens the in-place editor with F2, types the text and commits it.
void renameWithF2(CMainFrame& frame, const QString& text) {
    QTreeWidget* tree = frame.layerList()->tree();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(tree, Qt::Key_F2);
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(text);
    // The delegate commits the text and closes the editor through posted
    // calls.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lists an unavailable entry in the map and the tree, as opening a
// document whose data is gone does.
void addUnavailableEntry(CMainFrame& frame, const char* name) {
    KRef<KUnavailableLayer> entry(
        new KUnavailableLayer(name, std::string("/gone/") + name + ".shp", "<LAYER/>", ""));
    frame.view()->control()->getMap()->addUnavailableLayer(entry.get());
    frame.layerList()->AddUnavailableItem(entry.get());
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
        QCOMPARE(rightClickItem(*frame, layerItem(*frame, 0)->child(0)), nullptr);
    }

    // A raster layer is moved, removed and opened like a feature layer; only
    // the attribute table is not offered. Its legend tells how its bands
    // are shown, and a click on that legend opens no symbol editor.
    void rasterLayersHaveLayerCommandsAndALegend() {
        auto frame = frameWithThreeLayers();
        frame->addData(TestDataPath("raster/lux_elev.tif"));
        frame->addData(TestDataPath("raster/lux_elev_rgb.tif"));
        QMenu* raster = rightClickItem(*frame, layerItem(*frame, 3));
        QVERIFY(raster);
        QCOMPARE(raster->objectName(), QStringLiteral("layerlist_rasterlayer"));
        QCOMPARE(menuTexts(raster), QStringList({"Up", "Down", "-", "Remove", "-", "Properties",
                                                 "-", "Zoom to Layer"}));
        QList<int> ids;
        for (const QAction* action : raster->actions()) {
            if (!action->isSeparator()) ids << action->data().toInt();
        }
        QCOMPARE(ids, QList<int>({ID_LAYER_UP, ID_LAYER_DOWN, ID_LAYER_REMOVE, ID_LAYER_PROPERTIES,
                                  ID_ZOOM_TO_LAYER}));

        // One band: a grey ramp from dark to light; three: red, green, blue.
        QTreeWidgetItem* grey = layerItem(*frame, 3);
        QCOMPARE(childTexts(grey), QStringList{"Band 1"});
        QCOMPARE(childTexts(layerItem(*frame, 4)), QStringList{"RGB"});
        const QImage ramp = grey->child(0)->icon(0).pixmap(16, 16).toImage();
        QCOMPARE(QColor(ramp.pixel(1, 8)), QColor(Qt::black));
        QCOMPARE(QColor(ramp.pixel(14, 8)), QColor(Qt::white));
        QVERIFY(qGray(ramp.pixel(5, 8)) < qGray(ramp.pixel(10, 8)));
        const QImage colour = layerItem(*frame, 4)->child(0)->icon(0).pixmap(16, 16).toImage();
        QCOMPARE(QColor(colour.pixel(2, 8)), QColor(Qt::red));
        QCOMPARE(QColor(colour.pixel(8, 8)), QColor(Qt::green));
        QCOMPARE(QColor(colour.pixel(13, 8)), QColor(Qt::blue));
        int edits = 0;
        SetSymbolEditor([&edits](QWidget*, kcp_paint&, int, bool) { return ++edits > 0; });
        clickItem(*frame, grey->child(0), false);
        SetSymbolEditor(nullptr);
        QCOMPARE(edits, 0);
        QCOMPARE(rightClickItem(*frame, grey->child(0)), nullptr);

        // The commands act on it; the raster's visibility still switches
        // through its icon.
        KMap* map = frame->view()->control()->getMap();
        KLayer* elevation = map->getLayer(3);
        frame->layerList()->tree()->setCurrentItem(grey);
        frame->runCommand(ID_LAYER_UP);
        QCOMPARE(map->getLayer(2), elevation);
        QCOMPARE(childTexts(layerItem(*frame, 2)), QStringList{"Band 1"});
        clickItem(*frame, layerItem(*frame, 2), true);
        QCOMPARE(elevation->m_visible, 0);
        frame->layerList()->tree()->setCurrentItem(layerItem(*frame, 2));
        const int rampSlot = static_cast<CLayerTreeItem*>(layerItem(*frame, 2)->child(0))->m_image;
        frame->runCommand(ID_LAYER_REMOVE);
        QCOMPARE(map->getLayerCount(), 4u);
        QCOMPARE(childTexts(root(*frame)), mapLayerNames(*frame));
        QVERIFY(rampSlot >= 3);
        QVERIFY(!frame->layerList()->slotMap()[rampSlot]);
    }

    // Delete asks first and removes only on Yes; it leaves the root and the
    // legends alone.
    void deleteKeyRemovesTheLayerAfterAsking() {
        auto frame = frameWithThreeLayers();
        addUnavailableEntry(*frame, "Gone");
        QTreeWidget* tree = frame->layerList()->tree();
        const QStringList names = mapLayerNames(*frame);
        QStringList questions;
        QMessageBox::StandardButton answer = QMessageBox::No;
        SetUserAnswerer([&](const QString& text) {
            questions << text;
            return answer;
        });
        tree->setCurrentItem(layerItem(*frame, 1));
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(questions, QStringList{"Remove the layer " + names[1] + " from the map?"});
        QCOMPARE(mapLayerNames(*frame), names);
        answer = QMessageBox::Yes;
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(mapLayerNames(*frame), QStringList({names[0], names[2]}));
        QCOMPARE(childTexts(root(*frame)), QStringList({names[0], names[2], "Gone (unavailable)"}));
        // The unavailable entry is asked about by its name and leaves the map.
        tree->setCurrentItem(root(*frame)->child(2));
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(questions.last(), QStringLiteral("Remove the layer Gone from the map?"));
        QCOMPARE(frame->view()->control()->getMap()->getUnavailableLayerCount(), 0u);
        questions.clear();
        for (QTreeWidgetItem* item : {root(*frame), layerItem(*frame, 0)->child(0)}) {
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_Delete);
        }
        SetUserAnswerer(nullptr);
        QCOMPARE(questions, QStringList());
        QCOMPARE(mapLayerNames(*frame), QStringList({names[0], names[2]}));
    }

    // F2 edits the layer's name in place; an empty name is refused.
    void f2RenamesTheLayerInPlace() {
        auto frame = frameWithThreeLayers();
        QTreeWidget* tree = frame->layerList()->tree();
        KLayer* nc = frame->view()->control()->getMap()->getLayer(0);
        tree->setCurrentItem(layerItem(*frame, 0));
        renameWithF2(*frame, QStringLiteral("  North Carolina  "));
        QCOMPARE(QString::fromLocal8Bit(nc->getName()), QStringLiteral("North Carolina"));
        QCOMPARE(layerItem(*frame, 0)->text(0), QStringLiteral("North Carolina"));
        for (const QString& empty : {QString(), QStringLiteral("   ")}) {
            renameWithF2(*frame, empty);
            QCOMPARE(QString::fromLocal8Bit(nc->getName()), QStringLiteral("North Carolina"));
            QCOMPARE(layerItem(*frame, 0)->text(0), QStringLiteral("North Carolina"));
        }
        // Neither the root nor a legend is renamed.
        for (QTreeWidgetItem* item : {root(*frame), layerItem(*frame, 0)->child(0)}) {
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_F2);
            QVERIFY(!tree->viewport()->findChild<QLineEdit*>());
        }
    }

    // A dragged layer item goes where it is dropped among the layers, and
    // its layer to the same place in the map, with one redraw. Legends,
    // the root and unavailable entries stay where they are.
    void draggingReordersTheLayers() {
        auto frame = frameWithThreeLayers();
        addUnavailableEntry(*frame, "Gone");
        QTreeWidget* tree = frame->layerList()->tree();
        QCOMPARE(tree->dragDropMode(), QAbstractItemView::InternalMove);
        QVERIFY(layerItem(*frame, 0)->flags() & Qt::ItemIsDragEnabled);
        QVERIFY(!(layerItem(*frame, 0)->flags() & Qt::ItemIsDropEnabled));
        for (QTreeWidgetItem* fixed :
             {root(*frame), root(*frame)->child(3), layerItem(*frame, 0)->child(0)}) {
            QVERIFY(!(fixed->flags() & Qt::ItemIsDragEnabled));
        }
        const QStringList n = mapLayerNames(*frame);
        const auto order = [&](std::initializer_list<int> indexes) {
            QStringList names;
            for (const int i : indexes) names << n[i];
            return names;
        };
        const int redraws = frame->view()->redrawCount();
        // The first onto the lower half of the last: drawn last, on top.
        QVERIFY(dropLayerItem(*frame, 0, rowPoint(*frame, layerItem(*frame, 2), false)));
        QCOMPARE(mapLayerNames(*frame), order({1, 2, 0}));
        QCOMPARE(frame->view()->redrawCount(), redraws + 1);
        QCOMPARE(childTexts(root(*frame)), order({1, 2, 0}) << "Gone (unavailable)");
        QCOMPARE(childTexts(layerItem(*frame, 2)), QStringList{"default"});
        // The last onto the upper half of the second.
        QVERIFY(dropLayerItem(*frame, 2, rowPoint(*frame, layerItem(*frame, 1), true)));
        QCOMPARE(mapLayerNames(*frame), order({1, 0, 2}));
        // Onto the root: first; onto the unavailable entry: last of the layers.
        QVERIFY(dropLayerItem(*frame, 2, rowPoint(*frame, root(*frame), false)));
        QCOMPARE(mapLayerNames(*frame), order({2, 1, 0}));
        QVERIFY(dropLayerItem(*frame, 0, rowPoint(*frame, root(*frame)->child(3), true)));
        QCOMPARE(mapLayerNames(*frame), order({1, 0, 2}));
        QCOMPARE(root(*frame)->child(3)->text(0), QStringLiteral("Gone (unavailable)"));
        const int moved = frame->view()->redrawCount();
        // Refused: onto a legend, the unavailable entry or a legend dragged,
        // and an item of another list; nothing changes.
        QVERIFY(!dropLayerItem(*frame, 0, rowPoint(*frame, layerItem(*frame, 1)->child(0), true)));
        QVERIFY(!dropLayerItem(*frame, 3, rowPoint(*frame, root(*frame), false)));
        QMimeData foreign;
        foreign.setData(QStringLiteral("application/x-corvane-layer-item"), "{other} 0");
        QVERIFY(!dropOn(*tree, rowPoint(*frame, root(*frame), false), &foreign));
        QCOMPARE(mapLayerNames(*frame), order({1, 0, 2}));
        QCOMPARE(frame->view()->redrawCount(), moved);
    }

    // Each change the list makes to the map is announced once; selecting
    // and expanding are no changes.
    void mapChangedOncePerChange() {
        auto frame = frameWithThreeLayers();
        addUnavailableEntry(*frame, "Gone");
        CLayerList* list = frame->layerList();
        QTreeWidget* tree = list->tree();
        QSignalSpy changes(list, &CLayerList::mapChanged);
        const auto expect = [&](int count, const char* what) {
            if (changes.count() != count) {
                QFAIL(qPrintable(QStringLiteral("%1: %2 changes").arg(what).arg(changes.count())));
            }
            changes.clear();
        };
        tree->setCurrentItem(layerItem(*frame, 1));
        clickItem(*frame, layerItem(*frame, 0), false);
        layerItem(*frame, 0)->setExpanded(false);
        layerItem(*frame, 0)->setExpanded(true);
        tree->setCurrentItem(layerItem(*frame, 0));
        frame->runCommand(ID_LAYER_UP);
        renameWithF2(*frame, QString());
        expect(0, "selecting, expanding, Up on the first, an empty name");
        clickItem(*frame, layerItem(*frame, 0), true);
        expect(1, "visibility");
        tree->setCurrentItem(layerItem(*frame, 0));
        frame->runCommand(ID_LAYER_DOWN);
        expect(1, "down");
        frame->runCommand(ID_LAYER_UP);
        expect(1, "up");
        renameWithF2(*frame, QStringLiteral("Counties"));
        expect(1, "rename");
        dropLayerItem(*frame, 0, rowPoint(*frame, layerItem(*frame, 2), false));
        expect(1, "drag");
        KRef<kcp_paint> paint(new kcp_paint());
        list->applyLegendPaint(layerItem(*frame, 0)->child(0), *paint);
        expect(1, "legend paint");
        tree->setCurrentItem(layerItem(*frame, 0));
        frame->runCommand(ID_LAYER_REMOVE);
        expect(1, "remove");
        tree->setCurrentItem(root(*frame)->child(2));
        frame->runCommand(ID_LAYER_REMOVE);
        expect(1, "remove unavailable");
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
