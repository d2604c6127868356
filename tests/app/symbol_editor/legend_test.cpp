// The legend of the layer list opens the editor: OK changes the drawn map
// and the legend's picture, Cancel changes neither.
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "editor_test_support.h"
#include "map/feature_layer.h"
#include "map/unique_render.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "symbol_editor/color_swatch.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbols/kcp_paint.h"

namespace {

// Holds its own images, so a later redraw cannot alter a shot taken earlier.
struct LegendShot {
    QImage view;
    QImage legend;
};

// The tree item carries only m_image, by which the layer list finds the picture, so legend must be
// a CLayerTreeItem.
LegendShot shotOf(const CMainFrame& frame, QTreeWidgetItem* legend) {
    return {ViewImage(frame),
            frame.layerList()->imageAt(static_cast<CLayerTreeItem*>(legend)->m_image)};
}

void clickLegend(CLayerList* list, QTreeWidgetItem* legend) {
    // Scrolled into view first, since an item out of sight has a rectangle outside the visible
    // area and the click would miss.
    list->tree()->scrollToItem(legend);
    list->clickAt(list->tree()->visualItemRect(legend).center());
}

// Counts exact matches, alpha included; blended edge pixels do not count.
int pixelsOfColor(const QImage& image, QRgb color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == color ? 1 : 0;
    }
    return count;
}

}  // namespace

class LegendTest : public QObject {
    Q_OBJECT

private slots:
    void aLineLegendEditChangesMapAndPreview() {
        QTemporaryDir folder;
        auto frame = MakeMainFrame();
        // Works on a copy of the data set, so nothing gets written beside the shared test data.
        QVERIFY(frame->addData(
            CopyDataSet(TestDataPath("vector/ne_coastline_50m.shp"), folder.path())));
        CLayerList* list = frame->layerList();
        QTreeWidgetItem* legend = list->tree()->topLevelItem(0)->child(0)->child(0);
        QCOMPARE(legend->text(0), QStringLiteral("default"));
        const kcp_paint* paint = list->legendPaint(legend);
        const LegendShot before = shotOf(*frame, legend);
        const QRgb red = qRgb(255, 0, 0);
        QCOMPARE(pixelsOfColor(before.view, red), 0);

        // Cancel runs before OK on the same window, so the first pass can compare with the
        // untouched shots and the second still starts from that state.
        for (const int result : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
            CColorAnswer answer(QColor(255, 0, 0));
            CDialogAnswer editor([&](QDialog* dialog) {
                auto* symbols = static_cast<CSymbolDlg*>(dialog);
                // An unexpected dialog is cancelled, so the OK pass then fails at its width check.
                if (symbols->geometryType() != 2 || !symbols->fontPage())
                    return int(QDialog::Rejected);
                QTest::mouseClick(Control<CColorSwatch>(dialog, "swatch1025"), Qt::LeftButton);
                Control<QLineEdit>(dialog, "edit1007")->setText(QStringLiteral("5"));
                return result;
            });
            clickLegend(list, legend);
            QCOMPARE(editor.runs, 1);
            const LegendShot after = shotOf(*frame, legend);
            // Asked for again, because an edit may put a new paint in place of the old one.
            paint = list->legendPaint(legend);
            if (result == QDialog::Rejected) {
                QCOMPARE(paint->m_pen->m_width, 1);
                // Images compare by their pixels, so even one changed pixel after Cancel fails the
                // test.
                QCOMPARE(after.view, before.view);
                QCOMPARE(after.legend, before.legend);
                continue;
            }
            QCOMPARE(paint->m_pen->m_width, 5);
            QCOMPARE(paint->m_pen->m_color, 0xff0000ffu);
            QVERIFY(pixelsOfColor(after.view, red) > 1000);
            // The 16 x 16 legend: a 5-pixel red stroke around y = 7.
            QCOMPARE(after.legend.size(), QSize(16, 16));
            // Five pixels centred on 7 reach from 7 - 2 = 5 to 7 + 2 = 9.
            QCOMPARE(InkSpanInColumn(after.legend, 8), std::make_pair(5, 9));
            QCOMPARE(after.legend.pixel(8, 7), red);
        }
    }

    void aValueLegendEditChangesOnlyItsValue() {
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(SamplesPath("sample-map.xml")));
        CLayerList* list = frame->layerList();
        QTreeWidgetItem* countries = list->tree()->topLevelItem(0)->child(0);
        // France: large in the view and not under the relief raster.
        QTreeWidgetItem* france = countries->child(4);
        QCOMPARE(france->text(0), QStringLiteral("法国"));
        // The casts follow the tree item to its layer and on to that layer's renderer; they hold
        // only for a layer drawn by unique values.
        const auto* render = static_cast<const KFeatureRenderUnique*>(
            static_cast<KFeatureLayer*>(
                static_cast<CLayerTreeLayerNode*>(static_cast<CLayerTreeItem*>(countries)->node())
                    ->m_layer)
                ->getRender());
        // Read before the edit, to show afterwards that the paint for all other values kept its
        // fill.
        const std::uint32_t defaultFill =
            static_cast<const kcp_solidbrush&>(*render->getPaint()->m_brush).m_color;
        const LegendShot before = shotOf(*frame, france);

        CColorAnswer answer(QColor(0, 0, 255));
        CDialogAnswer editor([](QDialog* dialog) {
            QTest::mouseClick(Control<CColorSwatch>(dialog, "swatch1024"), Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        clickLegend(list, france);
        QCOMPARE(editor.runs, 1);
        // The tree counts one further than the renderer: item 4 there is paint 3 here. Blue in
        // engine order is 0xffff0000.
        QCOMPARE(static_cast<const kcp_solidbrush&>(*render->getPaintAt(3)->m_brush).m_color,
                 0xffff0000u);
        QCOMPARE(static_cast<const kcp_solidbrush&>(*render->getPaint()->m_brush).m_color,
                 defaultFill);
        const LegendShot after = shotOf(*frame, france);
        QCOMPARE(after.legend.pixel(8, 8), qRgb(0, 0, 255));
        // The map may hold this blue already, so the test asks for a gain of over 1000 pixels
        // instead of a bare count.
        QVERIFY(pixelsOfColor(after.view, qRgb(0, 0, 255)) >
                pixelsOfColor(before.view, qRgb(0, 0, 255)) + 1000);
    }
};

static CEditorTestRegistration registration([]() -> QObject* { return new LegendTest; });

#include "legend_test.moc"
