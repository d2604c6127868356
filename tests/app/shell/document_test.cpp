// Map documents in the desktop: open, change, save, reopen; bad documents.
#include <QAction>
#include <QPrinter>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include "map/layer.h"
#include "map/map.h"
#include "shell/commands.h"
#include "shell/corvane_doc.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "shell/map_printing.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

namespace {

// The tree as text: every item with its depth and picture slot kind.
QStringList treeDump(const CMainFrame& frame) {
    // One line per item, parents before their children, with one space for each level: the root
    // has none, a layer one, a legend entry two. Two trees with the same texts in a different
    // nesting therefore compare unequal.
    QStringList lines;
    // A std::function rather than auto, because the lambda calls itself by name and captures that
    // name by reference.
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item,
                                                                 int depth) {
        lines << QString(depth, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    walk(frame.layerList()->tree()->topLevelItem(0), 0);
    return lines;
}

// Reads the map, not the tree, and gives entries such as "nc+" for a visible layer and "nc-" for a
// hidden one. Together with treeDump() it shows whether list and map agree.
QStringList visibility(const CMainFrame& frame) {
    QStringList states;
    const KMap* map = frame.view()->control()->getMap();
    for (int i = 0; i < int(map->getLayerCount()); ++i) {
        states << QString::fromLocal8Bit(map->getLayer(i)->getName()) +
                      (map->getLayer(i)->m_visible ? "+" : "-");
    }
    return states;
}

// The sample map and its data in a scratch folder.
QString copySampleMap(const QTemporaryDir& folder) {
    // QFile::copy() does not create folders, so this has to exist before the loop. The name
    // matches the samples' own layout, which keeps relative paths in the map working.
    QDir(folder.path()).mkdir(QStringLiteral("data"));
    const QDir data(SamplesPath("data"));
    for (const QString& file : data.entryList(QDir::Files)) {
        QFile::copy(data.filePath(file), folder.filePath(QStringLiteral("data/") + file));
    }
    QFile::copy(SamplesPath("sample-map.xml"), folder.filePath("map.xml"));
    return folder.filePath("map.xml");
}

}  // namespace

// Tests that save or delete work on a scratch copy made by copySampleMap(), so the shared samples
// stay as they are for the others.
class DocumentTest : public QObject {
    Q_OBJECT

private slots:
    void changedMapSavesAndReopensTheSame() {
        QTemporaryDir folder;
        const QString document = copySampleMap(folder);
        CopyDataSet(TestDataPath("vector/nc.shp"), folder.filePath("data"));
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(document));
        QVERIFY(frame->addData(folder.filePath("data/nc.shp")));
        CLayerList* list = frame->layerList();
        QTreeWidgetItem* root = list->tree()->topLevelItem(0);
        // The sample map has four layers, so the added nc is child 4, and Up takes it to 3. The
        // commands act on the tree's current item, which is why it is set before each one.
        list->tree()->setCurrentItem(root->child(4));
        frame->runCommand(ID_LAYER_UP);
        // Removing child 2 moves the later rows up by one, so nc now sits at 2 and four layers are
        // left.
        list->tree()->setCurrentItem(root->child(2));
        frame->runCommand(ID_LAYER_REMOVE);
        frame->layerList()->tree()->setCurrentItem(root->child(0));
        // The click has to land on the icon, as that is what switches visibility. It hides the
        // first layer, so the saved file has a hidden layer to bring back.
        QTest::mouseClick(list->tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->iconRect(root->child(0)).center());
        const QString saved = folder.filePath("saved.xml");
        QVERIFY(frame->saveDocument(saved));
        // The [*] is Qt's placeholder for the modified mark. windowTitle() returns it as it was
        // set, whether or not the mark is showing.
        QCOMPARE(frame->windowTitle(), QStringLiteral("saved.xml[*] - Corvane"));
        QVERIFY(!frame->isWindowModified());

        // A second frame starts with nothing from the first, so whatever matches below must have
        // come through the file.
        auto reopened = MakeMainFrame();
        QVERIFY(reopened->openDocument(saved));
        QCOMPARE(visibility(*reopened), visibility(*frame));
        QCOMPARE(treeDump(*reopened), treeDump(*frame));
        QCOMPARE(ViewImage(*reopened), ViewImage(*frame));
        // The hidden layer shows the hidden picture after opening.
        QCOMPARE(reopened->layerList()->tree()->topLevelItem(0)->child(0)->icon(0).pixmap(16, 16).toImage(),
                 reopened->layerList()->imageAt(2));
        QCOMPARE(reopened->recentFiles().value(0), saved);
    }

    // A layer whose data is gone is listed greyed after the layers, saved
    // back with the map, and leaves the map only when the user removes it.
    void unavailableLayersAreListedKeptAndRemovable() {
        QTemporaryDir folder;
        const QString document = copySampleMap(folder);
        // A shapefile is several files with one base name; the pattern takes them all, leaving
        // nothing to open the layer from.
        for (const QString& file : QDir(folder.filePath("data"))
                                       .entryList({QStringLiteral("ne_coastline_50m.*")})) {
            QVERIFY(QFile::remove(folder.filePath("data/") + file));
        }
        CopyDataSet(TestDataPath("vector/nc.shp"), folder.filePath("data"));
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(document));
        QVERIFY(frame->addData(folder.filePath("data/nc.shp")));
        QTreeWidgetItem* root = frame->layerList()->tree()->topLevelItem(0);
        QStringList names;
        for (int i = 0; i < root->childCount(); ++i) names << root->child(i)->text(0);
        // nc was added after the document was opened, yet it is listed before the unavailable
        // entry, which stays last.
        QCOMPARE(names, QStringList({"Countries", "Luxembourg relief", "Country points", "nc",
                                     "Coastline (unavailable)"}));
        QTreeWidgetItem* gone = root->child(4);
        QVERIFY(gone->toolTip(0).contains(QStringLiteral("ne_coastline_50m")));
        // A layer cannot move down past the layers into the unavailable ones.
        frame->layerList()->tree()->setCurrentItem(root->child(3));
        frame->runCommand(ID_LAYER_DOWN);
        QCOMPARE(root->child(3)->text(0), QStringLiteral("nc"));

        // Answers an empty array if saving or reading fails, so a check that the text contains
        // something fails too.
        const auto savedText = [&](const QString& name) {
            const QString path = folder.filePath(name);
            if (!frame->saveDocument(path)) return QByteArray();
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QVERIFY(savedText("kept.xml").contains("ne_coastline_50m"));
        // The entry is selected first because the remove command takes the current item, here an
        // entry that is no layer of the map.
        frame->layerList()->tree()->setCurrentItem(gone);
        frame->runCommand(ID_LAYER_REMOVE);
        QCOMPARE(root->childCount(), 4);
        const QByteArray removed = savedText("removed.xml");
        // Guards the next check: an empty text from a failed save would also lack the coastline's
        // name.
        QVERIFY(removed.contains("nc"));
        QVERIFY(!removed.contains("ne_coastline_50m"));
    }

    void badDocumentsLeaveEverythingAsItWas_data() {
        QTest::addColumn<QByteArray>("content");
        // Empty content stands for no file at all; the test writes nothing in that case.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not XML") << QByteArray("\x89PNG not a map at all");
        // Cut off inside an attribute name, so the root element with its right name and version
        // has been read before the error shows.
        QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><CVDOC VERSION=\"1.0\"><MAP CENT");
        QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><svg><MAP/></svg>");
        // Well formed and with the right root, so the version alone sets it apart from a document
        // that opens.
        QTest::newRow("wrong version") << QByteArray("<CVDOC VERSION=\"2.0\"><MAP/></CVDOC>");
    }
    void badDocumentsLeaveEverythingAsItWas() {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        const QString path = folder.filePath("bad.xml");
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        auto frame = MakeMainFrame();
        // A good document is opened first, so there is a tree, a title, a picture and a path that
        // a failed open could damage.
        QVERIFY(frame->openDocument(copySampleMap(folder)));
        const QStringList tree = treeDump(*frame);
        const QString title = frame->windowTitle();
        const QImage image = ViewImage(*frame);
        // Created after the good document is open, so the single message counted below belongs to
        // the bad one.
        CMessageCatcher messages;
        QVERIFY(!frame->openDocument(path));
        QCOMPARE(messages.messages.size(), 1);
        QVERIFY(messages.messages[0].contains(path));
        QCOMPARE(treeDump(*frame), tree);
        QCOMPARE(frame->windowTitle(), title);
        QCOMPARE(ViewImage(*frame), image);
        // The path must stay too: if it changed, a later save would go to the bad file instead of
        // map.xml.
        QCOMPARE(frame->document()->path(), folder.filePath("map.xml"));
    }

    void exportWritesTheViewAndPrintingDrawsThePage() {
        QTemporaryDir folder;
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(SamplesPath("sample-map.xml")));
        const QString png = folder.filePath("view.png");
        QVERIFY(frame->exportMapImage(png));
        // PNG loses nothing, so the pixels can be compared exactly. The conversion is there
        // because images of different formats may compare unequal.
        QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), ViewImage(*frame));
        CMessageCatcher messages;
        // The parent folder does not exist. The export has to answer false and tell the user once,
        // not fail in silence.
        QVERIFY(!frame->exportMapImage(folder.filePath("no/such/folder/view.png")));
        QCOMPARE(messages.messages.size(), 1);

        // Print to PDF: the map drawn for the page at the printer's resolution.
        QPrinter printer(QPrinter::HighResolution);
        // PDF output needs no printer on the machine that runs the test.
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = folder.filePath("map.pdf");
        printer.setOutputFileName(pdf);
        QString why;
        QVERIFY(PrintMap(&printer, *frame->view()->control(), &why));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("%PDF"));
        // One page image far larger than the screen's.
        QVERIFY(content.contains("/Subtype /Image"));
        // A floor rather than an exact size, since the bytes vary with the Qt build; an empty page
        // or a small picture would stay well below it.
        QVERIFY(content.size() > 100000);
    }

    void failedSaveSaysWhyAndKeepsTheFile() {
        QTemporaryDir folder;
        const QString document = copySampleMap(folder);
        QFile original(document);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        // Closed so that it can be opened again at the end: open() fails on a file that is already
        // open, and a new open reads from the start.
        original.close();
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(document));
        CMessageCatcher messages;
        // The target folder is missing, so nothing can be written, and the one message is counted
        // before the second attempt adds to it.
        QVERIFY(!frame->saveDocument(folder.filePath("no/such/folder/x.xml")));
        QCOMPARE(messages.messages.size(), 1);
        // A folder where the document should go cannot be replaced.
        QVERIFY(QDir(folder.path()).mkdir("taken.xml"));
        QVERIFY(!frame->saveDocument(folder.filePath("taken.xml")));
        QVERIFY(QFileInfo(folder.filePath("taken.xml")).isDir());
        // After two failed saves the document still belongs to its old file, and the bytes read
        // below must equal those from before it was opened.
        QCOMPARE(frame->document()->path(), document);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), before);
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new DocumentTest; });

#include "document_test.moc"
