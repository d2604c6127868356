// A MapInfo layer, whose features carry MapInfo's own styles, is edited as a
// shapefile's: its legend shows the file's look and opens the editor on the
// page of its polygons.
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "data/data_set.h"
#include "document/open_data_file.h"
#include "editor_test_support.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "symbol_editor/color_swatch.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbol_editor/symbol_pages.h"
#include "symbols/kcp_paint.h"

class MapInfoLayerTest : public QObject {
    Q_OBJECT

private slots:
    void aNoFillLayerOpensThePolygonPage() {
        auto frame = MakeMainFrame();
        // Added as Add Data adds a layer, but with the paint the file gives
        // it (Add Data would give a polygon layer a fill of its own).
        std::string error;
        const KOpenedDataFile opened =
            openDataFile(TestDataPath("vector/mapinfo/nc.tab").toStdString(), error);
        QVERIFY2(opened.dataSet, error.c_str());
        const KRef<KLayer> layer(opened.dataSet->createLayer());
        QVERIFY(static_cast<KFeatureLayer*>(layer.get())->isStyledByData());
        frame->view()->control()->getMap()->addLayer(layer.get());
        CLayerList* list = frame->layerList();
        list->AddLayerItem(layer.get());
        QTreeWidgetItem* legend = list->tree()->topLevelItem(0)->child(0)->child(0);
        QVERIFY(legend);
        // A polygon swatch of the file's look: a black outline around
        // nothing filled.
        const QImage swatch = list->imageAt(static_cast<CLayerTreeItem*>(legend)->m_image);
        QCOMPARE(swatch.size(), QSize(16, 16));
        QVERIFY(HasInk(swatch));
        QCOMPARE(swatch.pixel(8, 8), qRgb(255, 255, 255));

        int geometryType = 0;
        QString tab;
        std::uint32_t fill = 1;
        CDialogAnswer editor([&](QDialog* dialog) {
            auto* symbols = static_cast<CSymbolDlg*>(dialog);
            geometryType = symbols->geometryType();
            auto* page = qobject_cast<CPolygonSymbolPage*>(symbols->symbolPage());
            if (page) tab = page->tabs()->tabText(0);
            fill = static_cast<const kcp_solidbrush&>(*symbols->paint().m_brush).m_color;
            return int(QDialog::Rejected);
        });
        list->tree()->scrollToItem(legend);
        list->clickAt(list->tree()->visualItemRect(legend).center());
        QCOMPARE(editor.runs, 1);
        QCOMPARE(geometryType, 3);
        QCOMPARE(tab, QStringLiteral("Solid Brush"));
        // MapInfo's "no fill": alpha 0.
        QCOMPARE(fill, 0x00ffffffu);
    }
};

static CEditorTestRegistration registration([]() -> QObject* { return new MapInfoLayerTest; });

#include "mapinfo_layer_test.moc"
