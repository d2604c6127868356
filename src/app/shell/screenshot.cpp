#include "shell/screenshot.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include <cstdio>

#include "shell/commands.h"
#include "shell/corvane_app.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "shell/show_targets.h"

namespace {

// Lets Qt finish what is queued: layout, resizes and the redraws they cause.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

bool TakeScreenshot(CMainFrame& frame, const CStartOptions& options, QString* why) {
    frame.runCommand(ID_FILE_NEW);
    frame.resize(options.width, options.height);
    frame.show();
    settle();
    if (!options.document.isEmpty() && !frame.openDocument(options.document)) {
        if (why) *why = QStringLiteral("cannot open %1").arg(options.document);
        return false;
    }
    settle();
    if (frame.view()->redrawCount() == 0) frame.view()->redraw();

    QImage picture = frame.grab().toImage();
    if (!options.show.isEmpty()) {
        QWidget* shown = OpenShowTarget(&frame, options.show, why);
        if (!shown) return false;
        settle();
        const QImage over = shown->grab().toImage();
        // The window sits where a dialog opens: centred over the main window.
        QPainter painter(&picture);
        painter.drawImage((picture.width() - over.width()) / 2,
                          (picture.height() - over.height()) / 2, over);
    }
    if (!picture.save(options.screenshot, "PNG")) {
        if (why) *why = QStringLiteral("cannot write %1").arg(options.screenshot);
        return false;
    }
    const QPoint at = frame.view()->mapTo(&frame, QPoint(0, 0));
    std::printf("corvane: map view at %d,%d size %dx%d\n", at.x(), at.y(), frame.view()->width(),
                frame.view()->height());
    return true;
}
