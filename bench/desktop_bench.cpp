// desktop_bench: times the desktop program's own work, offscreen, as a user
// meets it (desktop_vs_cli.sh runs it and compares with corvane-cli):
//
//   desktop_bench view FILE WIDTH HEIGHT
//     Open (a map document) or Add Data (a data file) until the view has
//     painted the map, then one wheel zoom about the view's centre, then one
//     pan by (100, 50) pixels, each until painted. Prints the milliseconds
//     of each step and the view it ended with (centre and scale), so the
//     same views can be drawn by corvane-cli.
//   desktop_bench startup
//     Starts the program to an empty painted window and exits (the script
//     times the whole process).
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <cstring>

#include "map/map_control_qt.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"

namespace {

// Counts the view's paint events, so a step ends when the screen shows it.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void waitForPaint(const PaintCounter& counter, int before) {
    while (counter.paints == before) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void printView(const char* step, double ms, const CCorvaneView& view) {
    const KMapControl_qt* control = view.control();
    const KPoint center = control->getMapCenter();
    std::printf("%s %.3f ms center %.17g,%.17g scale %.17g\n", step, ms, center.m_x, center.m_y,
                control->m_mapscale);
}

int viewBench(const char* file, int width, int height) {
    CMainFrame frame;
    frame.runCommand(ID_FILE_NEW);
    frame.show();
    CCorvaneView* view = frame.view();
    // The window grows until the view itself has the wanted size.
    frame.resize(width + 300, height + 120);
    QApplication::processEvents();
    frame.resize(frame.width() + width - view->width(), frame.height() + height - view->height());
    QApplication::processEvents();
    PaintCounter counter;
    view->installEventFilter(&counter);

    const QString path = QString::fromLocal8Bit(file);
    QElapsedTimer timer;
    int before = counter.paints;
    timer.start();
    const bool opened = path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
                            ? frame.openDocument(path)
                            : frame.addData(path);
    if (!opened) {
        std::fprintf(stderr, "desktop_bench: cannot open %s\n", file);
        return 1;
    }
    waitForPaint(counter, before);
    printView("open", timer.nsecsElapsed() / 1e6, *view);
    std::printf("view %dx%d\n", view->width(), view->height());

    const QPointF middle(view->width() / 2, view->height() / 2);
    QWheelEvent wheel(middle, view->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    before = counter.paints;
    timer.restart();
    QApplication::sendEvent(view, &wheel);
    waitForPaint(counter, before);
    printView("wheel", timer.nsecsElapsed() / 1e6, *view);

    frame.runCommand(ID_PAN);
    const QPoint from = middle.toPoint();
    const QPoint to = from + QPoint(100, 50);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, to);
    QApplication::processEvents();
    before = counter.paints;
    timer.restart();
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    waitForPaint(counter, before);
    printView("pan", timer.nsecsElapsed() / 1e6, *view);
    return 0;
}

int startupBench() {
    CMainFrame frame;
    frame.runCommand(ID_FILE_NEW);
    PaintCounter counter;
    frame.view()->installEventFilter(&counter);
    frame.resize(1024, 768);
    frame.show();
    waitForPaint(counter, 0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "view") == 0) {
        return viewBench(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (argc == 2 && std::strcmp(argv[1], "startup") == 0) return startupBench();
    std::fprintf(stderr, "usage: desktop_bench view FILE WIDTH HEIGHT | desktop_bench startup\n");
    return 2;
}
