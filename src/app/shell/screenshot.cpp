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

// Offscreen windows have no frame: the picture gets a title bar and a
// border drawn around the window, centred over the main window as a dialog
// opens.
void drawWindowOver(QImage& picture, QWidget& window) {
    const QImage content = window.grab().toImage();
    const int titleHeight = 26;
    const QRect frame((picture.width() - content.width()) / 2 - 1,
                      (picture.height() - content.height() - titleHeight) / 2 - 1,
                      content.width() + 2, content.height() + titleHeight + 2);
    QPainter painter(&picture);
    painter.fillRect(frame, QColor(0x3c, 0x3f, 0x45));
    painter.setPen(Qt::white);
    painter.drawText(QRect(frame.left() + 8, frame.top() + 1, frame.width() - 16, titleHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    painter.drawImage(frame.left() + 1, frame.top() + 1 + titleHeight, content);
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
        // A target that changes the main window itself is the picture.
        if (shown == &frame) {
            picture = frame.grab().toImage();
        } else {
            drawWindowOver(picture, *shown);
        }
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
