// A modified map is never thrown away without asking: New, Open, a recent
// file, a dropped document and closing the window ask "Save changes to
// NAME?", and Cancel keeps the map as it was.
#include <QCloseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "common/user_messages.h"
#include "map/map.h"
#include "shell/commands.h"
#include "shell/corvane_doc.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

namespace {

unsigned layerCount(const CMainFrame& frame) {
    return frame.view()->control()->getMap()->getLayerCount();
}

// Answers every question with the button and keeps the texts asked.
class CScriptedAnswer {
public:
    explicit CScriptedAnswer(QMessageBox::StandardButton button) {
        // The lambda keeps a pointer to this object, so the object must stay where it is while the
        // answerer is set. A copy would leave the texts going to the original.
        SetUserAnswerer([this, button](const QString& text) {
            asked << text;
            return button;
        });
    }
    // Runs before asked is destroyed, so no question can reach a list that is gone.
    ~CScriptedAnswer() { SetUserAnswerer(nullptr); }
    QStringList asked;
};

// The ways a user replaces the map or ends the program.
const struct {
    // Printed when a check fails, to tell which of the ways it was.
    const char* name;
    std::function<void(CMainFrame&)> act;
} kReplacements[] = {
    {"New", [](CMainFrame& frame) { frame.runCommand(ID_FILE_NEW); }},
    {"drop",
     [](CMainFrame& frame) {
         frame.openDroppedFiles({QUrl::fromLocalFile(SamplesPath("sample-map.xml"))});
     }},
    {"close", [](CMainFrame& frame) { frame.close(); }},
};

}  // namespace

class UnsavedChangesTest : public QObject {
    Q_OBJECT

private slots:
    void changesMarkTheTitleAndSavingClearsIt() {
        QTemporaryDir folder;
        auto frame = MakeMainFrame();
        QVERIFY(!frame->isWindowModified());
        // "[*]" is where Qt puts the mark of a modified window; windowTitle() returns it as
        // written, whether or not the mark is shown.
        QCOMPARE(frame->windowTitle(), QStringLiteral("Untitled[*] - Corvane"));
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        QVERIFY(frame->isWindowModified());
        QVERIFY(frame->saveDocument(folder.filePath("nc-map.xml")));
        QVERIFY(!frame->isWindowModified());
        QCOMPARE(frame->windowTitle(), QStringLiteral("nc-map.xml[*] - Corvane"));
        // Zooming is not a change a save would keep.
        frame->view()->zoomAbout(QPoint(10, 10), 2.0);
        QVERIFY(!frame->isWindowModified());
    }

    void cancelKeepsTheMapWhateverReplacesIt() {
        for (const auto& replacement : kReplacements) {
            // A new frame for each way, since the one before may have been emptied or closed.
            auto frame = MakeMainFrame();
            QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
            CScriptedAnswer answer(QMessageBox::Cancel);
            replacement.act(*frame);
            // Comparing the whole list also checks that the question came exactly once.
            QCOMPARE(answer.asked, QStringList{QStringLiteral("Save changes to Untitled?")});
            QVERIFY2(layerCount(*frame) == 1, replacement.name);
            // This is what counts for "close": the map would keep its layer even if the window had
            // gone.
            QVERIFY2(frame->isVisible(), replacement.name);
            QVERIFY(frame->isWindowModified());
        }
    }

    void discardGoesOnWithoutSaving() {
        for (const auto& replacement : kReplacements) {
            auto frame = MakeMainFrame();
            QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
            CScriptedAnswer answer(QMessageBox::Discard);
            replacement.act(*frame);
            QCOMPARE(answer.asked.size(), 1);
            // New leaves no layer and the dropped sample map brings four, so neither count is 1.
            // Closing may leave the one layer in place but hides the window.
            QVERIFY2(layerCount(*frame) != 1 || !frame->isVisible(), replacement.name);
        }
    }

    void saveWritesTheDocumentBeforeItGoes() {
        QTemporaryDir folder;
        auto frame = MakeMainFrame();
        const QString path = folder.filePath("kept.xml");
        QVERIFY(frame->addData(TestDataPath("vector/nc.shp")));
        // Gives the document a path, so that answering Save later needs no file dialog.
        QVERIFY(frame->saveDocument(path));
        // Modifies the map again after the save, with a layer the file doesn't have yet.
        QVERIFY(frame->addData(TestDataPath("vector/us_state_outlines.shp")));
        CScriptedAnswer answer(QMessageBox::Save);
        frame->runCommand(ID_FILE_NEW);
        QCOMPARE(answer.asked, QStringList{QStringLiteral("Save changes to kept.xml?")});
        QCOMPARE(layerCount(*frame), 0u);
        auto reopened = MakeMainFrame();
        QVERIFY(reopened->openDocument(path));
        // Two layers show that the answer wrote the file anew; the first save held only one.
        QCOMPARE(layerCount(*reopened), 2u);
    }

    void anUnchangedMapGoesWithoutAQuestion() {
        auto frame = MakeMainFrame();
        QVERIFY(frame->openDocument(SamplesPath("sample-map.xml")));
        // If New did ask, Cancel would keep the sample map's layers, so both checks below would
        // fail.
        CScriptedAnswer answer(QMessageBox::Cancel);
        frame->runCommand(ID_FILE_NEW);
        QVERIFY(answer.asked.isEmpty());
        QCOMPARE(layerCount(*frame), 0u);
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new UnsavedChangesTest; });

#include "unsaved_changes_test.moc"
