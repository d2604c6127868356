// What OK changes is what the program saves: the map document holds the
// new settings and reads back to the same map. And the screenshot mode
// shows the dialog.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "kcp/kdata.h"
#include "layer_properties/feature_render_page.h"
#include "layer_properties/layer_property.h"
#include "layer_properties/unique_render_page.h"
#include "layer_properties_tests.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/unique_render.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"

namespace {

// Checks that what the dialog changes survives a save: edits are made through its controls and
// accepted, the map is written to a document, and a second main frame opens that document. The
// reloaded layer is compared partly with fixed values and partly with the layer still held by the
// first frame, so the fixture has to live until the last comparison. The other test starts the
// program as a separate process and judges it by exit code, picture file and output.
std::uint32_t brushColour(const kcp_paint* paint) {
    // No paint, no brush and a brush that is not solid all give 0, so two such paints count as
    // equal here.
    const auto* brush = paint ? dynamic_cast<const kcp_solidbrush*>(paint->m_brush.get()) : nullptr;
    return brush ? brush->m_color : 0;
}

}  // namespace

class DocumentRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void savedAndReloaded() {
        CLayerFixture fixture(QStringLiteral("vector/us_state_outlines.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        Control<QLineEdit>(dialog->page(0), "edit1031")->setText(QStringLiteral("states"));
        Control<QRadioButton>(dialog->page(0), "radio1010")->setChecked(true);
        Control<QLineEdit>(dialog->page(0), "edit1032")->setText(QStringLiteral("0.001"));
        // Nine significant digits: a document that kept only six would read back 12345700, far
        // outside the tiny relative difference QCOMPARE allows for doubles.
        Control<QLineEdit>(dialog->page(0), "edit1033")->setText(QStringLiteral("12345678.9"));
        auto* label = dialog->page(2);
        auto* field = Control<QComboBox>(label, "combo1013");
        field->setCurrentIndex(field->findText(QStringLiteral("NAME")));
        Control<QComboBox>(label, "combo1036")->setCurrentIndex(2);
        Control<QRadioButton>(label, "radio1010")->setChecked(true);
        Control<QLineEdit>(label, "edit1032")->setText(QStringLiteral("0.5"));
        Control<QLineEdit>(label, "edit1033")->setText(QStringLiteral("2.5"));
        auto* render = static_cast<CFeatureRenderPage*>(dialog->page(3));
        render->renderTypes()->setCurrentRow(1);
        CUniqueRenderPage* unique = render->uniquePage();
        unique->fieldList()->setCurrentIndex(
            unique->fieldList()->findText(QStringLiteral("STATEFP")));
        unique->AddAllValues();
        dialog->accept();
        // Set after OK, so the dialog's own visibility box cannot write over it, and 0 differs
        // from the 1 a visible layer has.
        fixture.layer->m_visible = 0;

        const QString document = QDir(fixture.folder.path()).filePath(QStringLiteral("map.xml"));
        QVERIFY(fixture.frame->saveDocument(document));
        const auto* saved = static_cast<KFeatureRenderUnique*>(fixture.layer->getRender());
        // The fixed count keeps the comparisons below from passing on two empty renders.
        QCOMPARE(saved->getEntryCount(), 56u);

        auto reloaded = MakeMainFrame();
        QVERIFY(reloaded->openDocument(document));
        KMap* map = reloaded->view()->control()->getMap();
        // A failed QCOMPARE returns from the test, so layer 0 is only fetched when it exists.
        QCOMPARE(map->getLayerCount(), 1u);
        auto* layer = static_cast<KFeatureLayer*>(map->getLayer(0));
        QCOMPARE(QString::fromLatin1(layer->getName()), QStringLiteral("states"));
        QCOMPARE(layer->m_visible, 0);
        QCOMPARE(layer->m_scalemin, 0.001);
        QCOMPARE(layer->m_scalemax, 12345678.9);
        QCOMPARE(QString::fromLatin1(layer->getLabelExpression()), QStringLiteral("NAME"));
        QCOMPARE(layer->getLineLabelRender()->m_style, 2);
        QCOMPARE(layer->m_labelscalemin, 0.5);
        QCOMPARE(layer->m_labelscalemax, 2.5);
        // Has to come before the cast below, which does no check of its own.
        QCOMPARE(layer->getRender()->getType(), int(KFRT_Unique));
        const auto* read = static_cast<KFeatureRenderUnique*>(layer->getRender());
        QCOMPARE(QString::fromLatin1(read->getFieldName()), QStringLiteral("STATEFP"));
        QCOMPARE(read->getEntryCount(), saved->getEntryCount());
        QCOMPARE(brushColour(read->getPaint()), brushColour(saved->getPaint()));
        for (int i = 0; i < int(saved->getEntryCount()); ++i) {
            // Entries are compared by position, so the document has to keep their order as well as
            // their values and colours.
            QVERIFY(read->getValueAt(i)->isEqual(saved->getValueAt(i)));
            QCOMPARE(brushColour(read->getPaintAt(i)), brushColour(saved->getPaintAt(i)));
        }
    }

    void screenshotShowsTheDialog() {
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("label.png"));
        QString out;
        const int code = RunProgram(
            CorvaneProgram(),
            {"--screenshot", picture, "--size", "900x640", "--show",
             "layer-properties:Countries:Label", SamplesPath(QStringLiteral("sample-map.xml"))},
            &out, {"QT_QPA_PLATFORM=offscreen"});
        QCOMPARE(code, 0);
        QVERIFY(QFile::exists(picture));
        // The picture already exists from the first run, so this run is judged by its exit code
        // and message alone.
        const int unknown =
            RunProgram(CorvaneProgram(),
                       {"--screenshot", picture, "--show", "layer-properties:Countries:Nothing",
                        SamplesPath(QStringLiteral("sample-map.xml"))},
                       &out, {"QT_QPA_PLATFORM=offscreen"});
        QVERIFY(unknown != 0);
        QVERIFY(out.contains(QStringLiteral("no page \"Nothing\"")));
    }
};

// Runs during static initialisation, so it passes on a factory; the test object is built when that
// is called.
static CLayerPropertiesTestRegistration registration([]() -> QObject* {
    return new DocumentRoundTripTest;
});

#include "document_round_trip_test.moc"
