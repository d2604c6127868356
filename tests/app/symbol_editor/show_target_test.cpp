// `corvane --screenshot OUT.png --show symbol-editor:LAYER[:KIND[:FACE[:GLYPH]]]`
// opens the editor on a copy of the layer's default symbol.
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "editor_test_support.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/simple_render.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "shell/show_targets.h"
#include "support/app_test_support.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbols/kcp_paint.h"

namespace {

// Checks the text form that opens the symbol editor on a layer, first inside the process through
// OpenShowTarget() and then by running the whole program. The paint of the layer, read by its
// position in the map, is the yardstick: the editor must start from equal values but work on a
// copy. Names that match nothing have to be refused with a reason, and the program has to turn
// that refusal into a failing exit status.
const kcp_paint* defaultPaintOf(const CMainFrame& frame, int layer) {
    auto* feature = static_cast<KFeatureLayer*>(frame.view()->control()->getMap()->getLayer(layer));
    return static_cast<const KFeatureRenderSimple*>(feature->getRender())->getPaint();
}

}  // namespace

class ShowTargetTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheEditorOnTheLayersDefaultSymbol() {
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(SamplesPath("sample-map.xml")));
        QString why;
        // The cast gives null both for a refused target and for some other window, so one check
        // covers the two; the reason is printed if it fails.
        auto* editor = qobject_cast<CSymbolDlg*>(
            OpenShowTarget(frame.get(), QStringLiteral("symbol-editor:Coastline"), &why));
        QVERIFY2(editor, qPrintable(why));
        QCOMPARE(editor->geometryType(), 2);
        QVERIFY(editor->fontPage());
        const kcp_paint* layerPaint = defaultPaintOf(*frame, 2);
        // Different addresses with equal colour and width show that the editor holds a copy, so
        // its changes can't reach the layer directly.
        QVERIFY(&editor->paint() != layerPaint);
        QCOMPARE(editor->paint().m_pen->m_color, layerPaint->m_pen->m_color);
        QCOMPARE(editor->paint().m_pen->m_width, layerPaint->m_pen->m_width);
        editor->close();

        // The parts after the layer are the marker kind, the face and the glyph code, split at the
        // colons, so spaces within a name need no quoting.
        editor = qobject_cast<CSymbolDlg*>(OpenShowTarget(
            frame.get(), QStringLiteral("symbol-editor:Country points:Font Marker:DejaVu Serif:65"),
            &why));
        QVERIFY2(editor, qPrintable(why));
        const auto& glyph = static_cast<const kcp_pointsymbolfont&>(
            *editor->paint().m_pointstyle->m_symbols.front());
        QCOMPARE(glyph.m_charcode, 65);
        QCOMPARE(glyph.m_font->m_name, std::string("DejaVu Serif"));
        // The layer keeps its own marker.
        QCOMPARE(defaultPaintOf(*frame, 3)->m_pointstyle->m_symbols.front()->getSymbolType(),
                 int(KCP_SYMBOL_ELEMENT));
        editor->close();
    }

    void namesThatFitNothingAreRefused() {
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(SamplesPath("sample-map.xml")));
        // Each text goes wrong at another point: no layer, an unknown layer, a layer that offers
        // no symbol to edit, a marker kind on a line layer, an unknown kind and an unknown face.
        for (const char* what :
             {"symbol-editor", "symbol-editor:Nowhere", "symbol-editor:Luxembourg relief",
              "symbol-editor:Coastline:Font Marker", "symbol-editor:Country points:Star Marker",
              "symbol-editor:Country points:Font Marker:No Such Face"}) {
            QString why;
            QVERIFY2(!OpenShowTarget(frame.get(), QString::fromUtf8(what), &why), what);
            // A refusal must also say why, as the caller has nothing else to show.
            QVERIFY2(!why.isEmpty(), what);
        }
    }

    void theProgramTakesTheScreenshot() {
        QTemporaryDir folder;
        const QString shot = folder.filePath("editor.png");
        // The list ends in --show so that the target added next becomes its value, followed by the
        // document.
        const QStringList common = {"--screenshot", shot, "--size", "900x640", "--show"};
        QString out;
        QCOMPARE(RunProgram(
                     CorvaneProgram(),
                     common + QStringList{"symbol-editor:Countries", SamplesPath("sample-map.xml")},
                     &out),
                 0);
        QVERIFY2(QFileInfo(shot).size() > 0, qPrintable(out));
        // The picture from the first run is still in the folder, so only the exit status can tell
        // that this target was refused.
        QVERIFY(
            RunProgram(CorvaneProgram(),
                       common + QStringList{"symbol-editor:Nowhere", SamplesPath("sample-map.xml")},
                       &out) != 0);
    }
};

static CEditorTestRegistration registration([]() -> QObject* { return new ShowTargetTest; });

#include "show_target_test.moc"
