// Print Preview shows the page: the preview plays the drawn page back after
// the drawing has ended, which must not read the map's freed pixels.
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include "shell/commands.h"
#include "shell/main_frame.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

class PrintPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void previewShowsThePageOfEmptyAndFullMaps() {
        for (const bool withMap : {false, true}) {
            auto frame = MakeMainFrame();
            if (withMap) QVERIFY(frame->openDocument(SamplesPath("sample-map.xml")));
            QImage page;
            // The preview runs modally: look at it, then close it, from the
            // event loop it runs.
            QTimer::singleShot(0, [&page] {
                auto* preview =
                    qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
                if (!preview) return;
                auto* widget = preview->findChild<QPrintPreviewWidget*>();
                if (widget) {
                    widget->updatePreview();
                    page = widget->grab().toImage();
                }
                preview->reject();
            });
            frame->runCommand(ID_FILE_PRINT_PREVIEW);
            QVERIFY(!page.isNull());
            QVERIFY(page.width() > 100 && page.height() > 100);
        }
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new PrintPreviewTest; });

#include "print_preview_test.moc"
