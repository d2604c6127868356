// Symbols of every kind edited in the editor survive saving and reopening
// the map document, and draw the same afterwards.
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "common/symbol_preview.h"
#include "editor_test_support.h"
#include "map/feature_layer.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "symbol_editor/color_swatch.h"
#include "symbol_editor/marker_bmp.h"
#include "symbol_editor/marker_font.h"
#include "symbol_editor/marker_simple.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

namespace {

using DialogEdit = std::function<void(CSymbolDlg*)>;

// Edits one layer for each kind of symbol through the legend, then checks that the edits outlive
// saving and reopening. The edit functions act as the user inside an open dialog, while
// defaultPaints(), previewOf() and render() turn the result into pictures that can be compared.
// Control passes from a click on the legend to a dialog answer, which picks the edit for that
// layer and accepts. Pictures are compared at three levels: the single symbols, the map view, and
// the output of the command-line renderer. The edits and the layers are matched by position, so
// both must keep the same order.
QComboBox* typeList(CSymbolDlg* dialog) {
    return dialog->symbolPage()->findChild<QComboBox*>(QStringLiteral("combo1013"),
                                                       Qt::FindDirectChildrenOnly);
}

// The answer must be alive during the click, because the colour dialog opens and closes inside it.
void clickSwatch(QWidget* page, const char* name, const QColor& color) {
    CColorAnswer answer(color);
    QTest::mouseClick(Control<CColorSwatch>(page, name), Qt::LeftButton);
}

void editLine(CSymbolDlg* dialog) {
    clickSwatch(dialog, "swatch1025", QColor(0, 90, 200));
    Control<QLineEdit>(dialog, "edit1007")->setText(QStringLiteral("3"));
}

// Used twice: for the polygon layer itself and for the nested editor that a simple marker opens
// for its fill and outline.
void editPolygon(CSymbolDlg* dialog) {
    clickSwatch(dialog, "swatch1024", QColor(250, 200, 60));
    clickSwatch(dialog, "swatch1025", QColor(120, 0, 0));
    Control<QLineEdit>(dialog, "edit1007")->setText(QStringLiteral("2"));
}

// A 9 x 7 rectangle; its fill and outline come from the nested editor.
void editSimpleMarker(CSymbolDlg* dialog) {
    auto* page = dialog->findChild<CMarkerSimple*>();
    // Entry 1 is the rect. The style comes first, since the size fields that follow belong to the
    // page of the chosen shape.
    Control<QComboBox>(page, "combo1013")->setCurrentIndex(1);
    Control<QLineEdit>(page, "edit1011")->setText(QStringLiteral("9"));
    Control<QLineEdit>(page, "edit1012")->setText(QStringLiteral("7"));
    Control<QPushButton>(page, "button1015")->click();  // runs editPolygon
}

void editFontMarker(CSymbolDlg* dialog) {
    typeList(dialog)->setCurrentIndex(2);
    auto* page = dialog->findChild<CMarkerFont*>();
    auto* faces = Control<QComboBox>(page, "combo1013");
    // Picking a face only redraws the glyph list; the marker takes the face when a glyph is
    // clicked, so the click has to follow.
    faces->setCurrentIndex(faces->findText(QStringLiteral("DejaVu Sans")));
    QListView* list = page->glyphList();
    // The signal is sent directly instead of by a mouse click, so the item need not be scrolled
    // into view. Code 66 is only a step on the way: the code typed next replaces it, and in the
    // other order the click would undo it.
    emit list->clicked(list->model()->index(66, 0));
    Control<QLineEdit>(page, "edit1011")->setText(QStringLiteral("9650"));  // a triangle
    Control<QLineEdit>(page, "edit1007")->setText(QStringLiteral("18"));
}

// The picture of a paint by geometry type, as the legend draws it but larger.
QImage previewOf(const kcp_paint* paint, int geometryType) {
    const KBitmapPtr bitmap(CreatePreviewForGeometry(paint, geometryType, 64, 64, 4, 4, 4, 4));
    return BitmapToImage(bitmap.get());
}

// The paint is borrowed from its layer, so it is valid only while the frame it was read from is
// alive.
struct LayerPaint {
    const kcp_paint* paint;
    int geometryType;
};

// Returns the paints in the order of the layer list. Under the one top-level item each child is a
// layer, and the layer's first child is its legend entry. The casts are unchecked, so every layer
// must be a feature layer with a legend.
std::vector<LayerPaint> defaultPaints(const CMainFrame& frame) {
    std::vector<LayerPaint> paints;
    QTreeWidgetItem* root = frame.layerList()->tree()->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem* legend = root->child(i)->child(0);
        auto* node =
            static_cast<CLayerTreeRenderNode*>(static_cast<CLayerTreeItem*>(legend)->node());
        paints.push_back({frame.layerList()->legendPaint(legend),
                          static_cast<KFeatureLayer*>(node->m_layer)->getGeometryType()});
    }
    return paints;
}

QImage render(const QString& document, const QString& png, const QStringList& view = {}) {
    // Converting to RGB32 drops the alpha channel, so that later comparisons look at the colours
    // alone. The offscreen platform lets the program run without a display.
    QString out;
    const int status = RunProgram(
        CorvaneCliProgram(), QStringList{"render", document, "-o", png, "--size", "500x300"} + view,
        &out, {"KCP_ANTIALIAS=NO", "QT_QPA_PLATFORM=offscreen"});
    if (status != 0) qWarning("%s", qPrintable(out));
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class RoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void editedSymbolsOfEveryKindSurviveSaveAndReopen() {
        QTemporaryDir folder;
        const QString marker = folder.filePath("marker.bmp");
        {
            // A 12 x 12 red square on a white border of 2 pixels.
            const KBitmapPtr bitmap(createBitmap(12, 12));
            // Columns and rows 2 to 9 are red, so the red part is 8 pixels across; 0, 1, 10 and 11
            // form the white border. Each pixel adds three bytes, red, green and blue, which makes
            // 36 for a row.
            for (int y = 0; y < 12; ++y) {
                std::vector<unsigned char> row;
                for (int x = 0; x < 12; ++x) {
                    const bool border = x < 2 || y < 2 || x > 9 || y > 9;
                    row.insert(row.end(), {255, static_cast<unsigned char>(border ? 255 : 0),
                                           static_cast<unsigned char>(border ? 255 : 0)});
                }
                setBitmapRow(bitmap.get(), y, row.data(), 12);
            }
            QVERIFY(saveBitmapFile(bitmap.get(), marker.toLocal8Bit().constData()));
        }
        auto frame = MakeMainFrame();
        QVERIFY(frame->addData(
            CopyDataSet(TestDataPath("vector/ne_coastline_50m.shp"), folder.path())));
        QVERIFY(frame->addData(CopyDataSet(TestDataPath("vector/nc.shp"), folder.path())));
        const QString cities = CopyDataSet(TestDataPath("vector/esri_cities.shp"), folder.path());
        // The same cities are added three times to give one point layer for each marker kind:
        // simple, bitmap and font. With the coastline and the polygons that makes five layers, one
        // for each edit.
        for (int i = 0; i < 3; ++i) QVERIFY(frame->addData(cities));
        // Saved before any edit, as the picture that the edited documents must differ from at the
        // end.
        const QString untouched = folder.filePath("untouched.xml");
        QVERIFY(frame->saveDocument(untouched));

        // One edit per layer, in the layers' order; nested editors (Edit
        // Brush) get the polygon edit.
        const std::vector<DialogEdit> edits = {
            editLine, editPolygon, editSimpleMarker,
            [&](CSymbolDlg* dialog) {
                // The kind is chosen first because that brings up the bitmap page searched for
                // below. The file answer must also be in place before the button is clicked.
                typeList(dialog)->setCurrentIndex(1);
                CBmpFileAnswer file(marker);
                auto* page = dialog->findChild<CMarkerBmp*>();
                Control<QPushButton>(page, "button1015")->click();
                clickSwatch(page, "swatch1024", QColor(255, 255, 255));
            },
            editFontMarker};
        CLayerList* list = frame->layerList();
        QTreeWidgetItem* root = list->tree()->topLevelItem(0);
        for (int i = 0; i < int(edits.size()); ++i) {
            CDialogAnswer answer([&](QDialog* dialog) {
                auto* editor = static_cast<CSymbolDlg*>(dialog);
                // The same answer serves the layer's editor and the nested one, and only the first
                // has a font page. For the simple marker it runs twice: first with
                // editSimpleMarker, then, inside its button click, with editPolygon.
                if (editor->fontPage()) {
                    edits[std::size_t(i)](editor);
                } else {
                    editPolygon(editor);
                }
                return int(QDialog::Accepted);
            });
            QTreeWidgetItem* legend = root->child(i)->child(0);
            // The entry is scrolled into view first, so that its rectangle gives a point that can
            // be clicked.
            list->tree()->scrollToItem(legend);
            list->clickAt(list->tree()->visualItemRect(legend).center());
            QVERIFY(answer.runs >= 1);
        }
        const auto edited = defaultPaints(*frame);
        // Makes sure the kinds really changed; otherwise the round trip could pass with plain
        // default markers.
        QCOMPARE(edited[3].paint->m_pointstyle->m_symbols.front()->getSymbolType(),
                 int(KCP_SYMBOL_BITMAP));
        QCOMPARE(edited[4].paint->m_pointstyle->m_symbols.front()->getSymbolType(),
                 int(KCP_SYMBOL_FONT));
        const QString saved = folder.filePath("edited.xml");
        QVERIFY(frame->saveDocument(saved));
        const QImage view = ViewImage(*frame);

        // The first frame stays open beside this one, because the edited paints still point into
        // its layers.
        auto reopened = MakeMainFrame();
        QVERIFY(reopened->openDocument(saved));
        const auto read = defaultPaints(*reopened);
        // Checked before the loop, which uses one index for both lists.
        QCOMPARE(read.size(), edited.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            const QImage before = previewOf(edited[i].paint, edited[i].geometryType);
            // Two blank pictures would be equal, so the first must show something before the
            // comparison means anything.
            QVERIFY2(HasInk(before), qPrintable(QString::number(i)));
            QVERIFY2(previewOf(read[i].paint, read[i].geometryType) == before,
                     qPrintable(QString::number(i)));
        }
        QCOMPARE(ViewImage(*reopened), view);

        // The command-line renderer draws the saved and the re-saved document
        // alike, over the world and over North Carolina, and unlike the
        // document saved before the edits.
        const QString resaved = folder.filePath("resaved.xml");
        // Saving what was read shows that reading kept everything the first save had written.
        QVERIFY(reopened->saveDocument(resaved));
        for (const QStringList& extent :
             {QStringList(), QStringList{"--extent", "-84.5,33.5,-75.5,37"}}) {
            const QImage first = render(saved, folder.filePath("saved.png"), extent);
            const QImage second = render(resaved, folder.filePath("resaved.png"), extent);
            const QImage original = render(untouched, folder.filePath("untouched.png"), extent);
            // Null images compare equal, so a renderer that wrote nothing would otherwise pass the
            // next check.
            QVERIFY(!first.isNull());
            QCOMPARE(second, first);
            // Without this the test would also pass if the edits never reached the saved document.
            QVERIFY(original != first);
        }
    }
};

// Being static, the name stays private to its file, and so each test file can use the same one.
static CEditorTestRegistration registration([]() -> QObject* { return new RoundTripTest; });

#include "round_trip_test.moc"
