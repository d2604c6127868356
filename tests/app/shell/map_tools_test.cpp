// The zoom and pan tools and the wheel, driven by mouse events on the view.
#include "shell/map_tools.h"

#include <QAction>
#include <QCursor>
#include <QRubberBand>
#include <QTest>
#include <cmath>

#include "map/map_control_qt.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

namespace {

// Sends the press, one move and the release straight to the view, so a tool sees no position
// between the two ends. Points are in the view's own pixels and may lie outside it.
void drag(QWidget* view, QPoint from, QPoint to) {
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace

// Each slot builds its own frame, sends mouse or wheel events to its view and reads the scale and
// centre back from the map control. The scale is map units per pixel, so a smaller number means a
// closer view. A drag on a fresh frame zooms in; the other tools have to be chosen first through
// their action.
class MapToolsTest : public QObject {
    Q_OBJECT

private slots:
    void zoomInTakesTheLargerRatio() {
        auto frame = FrameOnNc();
        CCorvaneView* view = frame->view();
        KMapControl_qt* control = view->control();
        const int cw = view->width(), ch = view->height();
        const double scale = control->m_mapscale;
        // A rectangle half the view's width and a quarter of its height.
        const QPoint from(40, 30);
        const QPoint to(40 + cw / 2, 30 + ch / 4);
        // Read before the drag, because screenToMap answers for the current scale and centre, and
        // the drag changes both.
        const KPoint center =
            control->screenToMap(kcp_point((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        drag(view, from, to);
        // The larger ratio wins so that the whole rectangle stays visible: 1/2 across against 1/4
        // down leaves half the scale. The integer halves repeat those of the dragged corner, so an
        // odd width such as 801 gives 400/801 here too.
        const double ratio = std::max(double(cw / 2) / cw, double(ch / 4) / ch);
        QVERIFY(NearlyEqual(control->m_mapscale, scale * ratio));
        QVERIFY(NearlyEqual(control->getMapCenter().m_x, center.m_x));
        QVERIFY(NearlyEqual(control->getMapCenter().m_y, center.m_y));
    }

    void zoomOutDividesByTheRatio() {
        auto frame = FrameOnNc();
        frame->action(ID_ZOOM_OUT)->trigger();
        CCorvaneView* view = frame->view();
        const double scale = view->control()->m_mapscale;
        const int cw = view->width(), ch = view->height();
        drag(view, QPoint(10, 10), QPoint(10 + cw / 2, 10 + ch / 4));
        // Zooming out shrinks the old view into the rectangle, so the same half-width drag that
        // halves the scale when zooming in doubles it here.
        QVERIFY(NearlyEqual(view->control()->m_mapscale,
                            scale / std::max(double(cw / 2) / cw, double(ch / 4) / ch)));
    }

    void dragDirectionDoesNotMatter() {
        auto first = FrameOnNc();
        // A second frame is needed because the first drag already changes the scale and centre
        // that the reverse drag has to start from.
        auto second = FrameOnNc();
        drag(first->view(), QPoint(50, 60), QPoint(250, 200));
        drag(second->view(), QPoint(250, 200), QPoint(50, 60));
        QCOMPARE(first->view()->control()->m_mapscale, second->view()->control()->m_mapscale);
        QCOMPARE(first->view()->control()->getMapCenter().m_x,
                 second->view()->control()->getMapCenter().m_x);
        QCOMPARE(first->view()->control()->getMapCenter().m_y,
                 second->view()->control()->getMapCenter().m_y);
    }

    void thinRectangleIsNotDegenerate() {
        auto frame = FrameOnNc();
        CCorvaneView* view = frame->view();
        const double scale = view->control()->m_mapscale;
        const int cw = view->width(), ch = view->height();
        // One pixel wide but 100 high, this still counts as a rectangle. The height decides the
        // ratio: in a view 800 by 600 it is 100/600, far above 1/800.
        drag(view, QPoint(100, 100), QPoint(101, 200));
        QVERIFY(NearlyEqual(view->control()->m_mapscale, scale * std::max(1.0 / cw, 100.0 / ch)));
    }

    void aClickWithTheHandShakingIsStillAClick() {
        // A press and release a pixel apart zoom by two, not to a rectangle.
        auto frame = FrameOnNc();
        CCorvaneView* view = frame->view();
        const double scale = view->control()->m_mapscale;
        drag(view, QPoint(100, 100), QPoint(101, 101));
        // Taken as a rectangle, one pixel by one would divide the scale by hundreds instead of by
        // two.
        QVERIFY(NearlyEqual(view->control()->m_mapscale, scale / 2));
    }

    void escapeAndRightButtonCancelTheBand() {
        auto frame = FrameOnNc();
        CCorvaneView* view = frame->view();
        const double scale = view->control()->m_mapscale;
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseMove(view, QPoint(200, 150));
        // Escape arrives while the button is still down. The release that follows must neither
        // zoom to the 180 by 130 band nor count as a click, which would halve the scale.
        QTest::keyClick(view, Qt::Key_Escape);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
        QCOMPARE(view->control()->m_mapscale, scale);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseMove(view, QPoint(200, 150));
        // The right button goes down and up while the left one is held, so neither its own release
        // nor the later left release may zoom.
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(200, 150));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
        QCOMPARE(view->control()->m_mapscale, scale);
    }

    void panMovesTheMapWithTheMouse() {
        auto frame = FrameOnNc();
        frame->action(ID_PAN)->trigger();
        CCorvaneView* view = frame->view();
        KMapControl_qt* control = view->control();
        const int w = int(control->m_width), h = int(control->m_height);
        // The drag goes 30 right and 20 up, so the point that ends in the centre is the one that
        // lay 30 left of it and 20 below. It has to be looked up before the map moves.
        const KPoint expected = control->screenToMap(kcp_point(w / 2 - 30, h / 2 + 20));
        const double scale = control->m_mapscale;
        drag(view, QPoint(300, 300), QPoint(330, 280));
        QCOMPARE(control->getMapCenter().m_x, expected.m_x);
        QCOMPARE(control->getMapCenter().m_y, expected.m_y);
        QCOMPARE(control->m_mapscale, scale);
    }

    void panWithoutMovingRedrawsInPlace() {
        auto frame = FrameOnNc();
        frame->action(ID_PAN)->trigger();
        CCorvaneView* view = frame->view();
        const KPoint center = view->control()->getMapCenter();
        // Counted after the tool is chosen, so that only redraws caused by the click add to it.
        const int redraws = view->redrawCount();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        QVERIFY(NearlyEqual(view->control()->getMapCenter().m_x, center.m_x));
        QVERIFY(NearlyEqual(view->control()->getMapCenter().m_y, center.m_y));
        QCOMPARE(view->redrawCount(), redraws + 1);
    }

    void uncoveredAreaShowsTheBackground() {
        auto frame = FrameOnNc();
        frame->action(ID_PAN)->trigger();
        CCorvaneView* view = frame->view();
        KMapControl_qt* control = view->control();
        // The three channels differ, so a swapped red and blue would show up in the pixel
        // comparison.
        control->m_bgcolor = 0xff2040c0;  // red c0, green 40, blue 20
        view->redraw();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        QTest::mouseMove(view, QPoint(400, 350));
        // Taken with the button still held, since the release ends the drag and with it the
        // shifted picture.
        const QImage during = ViewImage(*frame);
        // The image moved by (100, 50): its old top-left corner is uncovered.
        for (const QPoint p : {QPoint(0, 0), QPoint(99, 10), QPoint(10, 49)}) {
            // Two of the points sit on the edge of the uncovered area: x = 99 is the last column
            // left of the 100 pixel shift, y = 49 the last row above the 50 pixel shift.
            QCOMPARE(QColor(during.pixel(p)), QColor(0xc0, 0x40, 0x20));
        }
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 350));
    }

    void panCursorClosesWhileDragging() {
        auto frame = FrameOnNc();
        frame->action(ID_PAN)->trigger();
        CCorvaneView* view = frame->view();
        const QImage open = view->cursor().pixmap().toImage();
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        const QImage closed = view->cursor().pixmap().toImage();
        // A standard cursor shape has no pixmap. Without this check a single null image would be
        // enough to make the two differ.
        QVERIFY(!open.isNull() && !closed.isNull());
        QVERIFY(open != closed);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(view->cursor().pixmap().toImage(), open);
        frame->action(ID_ZOOM_IN)->trigger();
        const QImage zoomIn = view->cursor().pixmap().toImage();
        frame->action(ID_ZOOM_OUT)->trigger();
        QVERIFY(zoomIn != view->cursor().pixmap().toImage());
        QVERIFY(zoomIn != open);
    }

    void wheelKeepsThePointUnderTheCursor() {
        auto frame = FrameOnNc();
        CCorvaneView* view = frame->view();
        KMapControl_qt* control = view->control();
        const QPoint at(123, 77);
        const KPoint before = control->screenToMap(kcp_point(at.x(), at.y()));
        const double scale = control->m_mapscale;
        // An angle of 120 is one notch of an ordinary wheel, and one notch towards zooming in
        // halves the scale.
        QWheelEvent up(QPointF(at), view->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &up);
        QVERIFY(NearlyEqual(control->m_mapscale, scale / 2));
        const KPoint after = control->screenToMap(kcp_point(at.x(), at.y()));
        // The tolerance is in map units, a tiny fraction of a pixel, so a zoom about any other
        // point would be noticed.
        QVERIFY(std::fabs(after.m_x - before.m_x) < 1e-9);
        QVERIFY(std::fabs(after.m_y - before.m_y) < 1e-9);
        QWheelEvent down(QPointF(at), view->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -240),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &down);
        // Two notches back multiply the halved scale by four, which ends at twice the starting
        // scale and not at the start.
        QVERIFY(NearlyEqual(control->m_mapscale, scale * 2));
    }

    void extremesDoNotBreakTheView() {
        auto frame = FrameOnNc();
        CCorvaneView* view = frame->view();
        KMapControl_qt* control = view->control();
        // Turning the wheel far beyond any use stops at the limits.
        for (int i = 0; i < 200; ++i) {
            // Each event is worth 100 notches, first 100 events inwards and then 100 outwards. At
            // a factor of two a notch, one direction alone would reach 2 to the power 10000,
            // beyond what a double holds, so the scale is checked after every event.
            QWheelEvent event(QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, i < 100 ? 120 * 100 : -120 * 100), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &event);
            QVERIFY(CCorvaneView::isUsableScale(control->m_mapscale));
        }
        // Drags far outside the view, in both tools.
        drag(view, QPoint(-100000, -100000), QPoint(100000, 100000));
        QVERIFY(CCorvaneView::isUsableScale(control->m_mapscale));
        frame->action(ID_PAN)->trigger();
        // Both ends stay just within the range of an int, as does the distance between them.
        drag(view, QPoint(10, 10), QPoint(2000000000, -2000000000));
        QVERIFY(std::isfinite(control->getMapCenter().m_x));
        // A window squeezed to nothing and blown up keeps drawing.
        frame->resize(0, 0);
        // Lets the pending resize and layout events run, so that the small size takes effect
        // before the large one replaces it.
        QApplication::processEvents();
        frame->resize(5000, 4000);
        QApplication::processEvents();
        view->redraw();
        QVERIFY(control->m_width > 0 && control->m_height > 0);
    }
};

// Being static, the name stays private to its file and other test files can use it too. The
// factory returns a heap object because main deletes each test after running it.
static CShellTestRegistration registration([]() -> QObject* { return new MapToolsTest; });

#include "map_tools_test.moc"
