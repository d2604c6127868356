// Documents of many layers, or of layers with enormous names, open in time
// linear in their size: the layer list is laid out once, not once a layer.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "map/layer.h"
#include "map/map.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

namespace {

// A document of count layers over nc.shp, the first named name.
QString writeDocument(const QTemporaryDir& folder, int count, const QString& name) {
    // The data goes beside the document because each layer names its source with DIR=".".
    CopyDataSet(TestDataPath("vector/nc.shp"), folder.path());
    QString layers;
    QString renders;
    for (int i = 1; i <= count; ++i) {
        // Counting starts at 1, so the names after the first run from nc2 to nc followed by count.
        // The name is put into an attribute as it is, so it must not hold quotes, ampersands or
        // angle brackets.
        const QString layerName = i == 1 ? name : QStringLiteral("nc%1").arg(i);
        // Layers are written hidden, which keeps drawing the map out of a test about the list.
        // arg(i) fills every %1 at once, so the element, its closing tag and its RENDER reference
        // share one number.
        layers += QStringLiteral("<LAYER%1 NAME=\"%2\" VISIBLE=\"FALSE\" SCALEMIN=\"0\" "
                                 "SCALEMAX=\"0\" RENDER=\"RENDER%1\"><DATASET NAME=\"nc\">"
                                 "<DATASOURCE DIR=\".\" DRIVER=\"SHAPE\"/></DATASET></LAYER%1>\n")
                      .arg(i)
                      .arg(layerName);
        renders += QStringLiteral("<RENDER%1 TYPE=\"SIMPLE\"><PAINT1><PEN STYLE=\"SOLID\" "
                                  "WIDTH=\"1\" COLOR=\"255,0,0,0\"/></PAINT1></RENDER%1>\n")
                       .arg(i);
    }
    const QString path = folder.filePath("many.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The two texts are filled in by one arg() call; with two calls in a row, a percent mark and
    // digit inside the first text could be taken for a place to fill.
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CVDOC VERSION=\"1.0\">"
                              "<MAP CENTER=\"-79,35\" SCALE=\"0.01\" DODGELABEL=\"FALSE\">\n%1"
                              "</MAP><RENDER>\n%2</RENDER></CVDOC>\n")
                   .arg(layers, renders)
                   .toUtf8());
    // The file is closed as the function returns, so the whole text is on disk before a frame
    // opens it.
    return path;
}

}  // namespace

class LargeDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void theLayerListIsLaidOutOnceForAWholeDocument() {
        QTemporaryDir folder;
        const QString document = writeDocument(folder, 400, QStringLiteral("first"));
        auto frame = MakeMainFrame();
        // Watches from before the document is opened, as the selections in question happen during
        // the opening.
        QSignalSpy selections(frame->layerList()->tree(), &QTreeWidget::currentItemChanged);
        QVERIFY(frame->openDocument(document));
        QCOMPARE(frame->view()->control()->getMap()->getLayerCount(), 400u);
        QCOMPARE(frame->layerList()->tree()->topLevelItem(0)->childCount(), 400);
        // Each selection scrolls the tree to the item, laying all of it out.
        QVERIFY2(selections.count() <= 2, qPrintable(QString::number(selections.count())));
        // The layer numbers start at 1 and the rows at 0, so row 399 is nc400: the last layer is
        // in place, not just the count.
        QCOMPARE(frame->layerList()->tree()->topLevelItem(0)->child(399)->text(0),
                 QStringLiteral("nc400"));
    }

    void anEnormousNameIsShortenedOnDisplayAndKeptWhole() {
        QTemporaryDir folder;
        // One plain ASCII letter repeated, so the name needs no escaping in the XML and comes
        // through the local 8-bit conversion below unchanged.
        const QString name(300000, QLatin1Char('n'));
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(writeDocument(folder, 1, name)));
        const QString shown = frame->layerList()->tree()->topLevelItem(0)->child(0)->text(0);
        QVERIFY(shown.size() <= 200);
        // The last character shown may be a mark for the cut, so it is dropped first: of 200
        // characters shown, 199 must be the start of the name.
        QVERIFY(name.startsWith(shown.chopped(1)));
        // Only the display is shortened. The map keeps all 300000 characters, so a save does not
        // lose any of the name.
        QCOMPARE(QString::fromLocal8Bit(frame->view()->control()->getMap()->getLayer(0)->getName()),
                 name);
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new LargeDocumentTest; });

#include "large_document_test.moc"
