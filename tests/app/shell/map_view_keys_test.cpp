// Moving the map from the keyboard and with plain clicks of the zoom tools,
// and the status bar's coordinates and scale that follow every move.
#include <QLabel>
#include <QTest>
#include <cmath>

#include "map/map_control_qt.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

class MapViewKeysTest : public QObject {
    Q_OBJECT

private slots:
    void keysPanZoomAndShowTheFullExtent() {
        auto frame = FrameOnNc();
        CCorvaneView* view = frame->view();
        KMapControl_qt* control = view->control();
        const struct {
            Qt::Key key;
            double dx, dy, zoom;
        } cases[] = {
            {Qt::Key_Right, 0.25 * view->width() * 0.01, 0, 1},
            {Qt::Key_Left, -0.25 * view->width() * 0.01, 0, 1},
            {Qt::Key_Up, 0, 0.25 * view->height() * 0.01, 1},
            {Qt::Key_Down, 0, -0.25 * view->height() * 0.01, 1},
            {Qt::Key_Plus, 0, 0, 2},
            {Qt::Key_Minus, 0, 0, 0.5},
        };
        for (const auto& c : cases) {
            control->setMapCenter(KPoint(-79.0, 35.5));
            control->setMapScale(0.01);
            QTest::keyClick(view, c.key);
            QVERIFY(NearlyEqual(control->getMapCenter().m_x, -79.0 + c.dx));
            QVERIFY(NearlyEqual(control->getMapCenter().m_y, 35.5 + c.dy));
            QVERIFY(NearlyEqual(control->m_mapscale, 0.01 / c.zoom));
        }
        QTest::keyClick(view, Qt::Key_Home);
        // The whole state fits: about 8.8 degrees wide in 900 pixels or less.
        QVERIFY(control->m_mapscale > 0.01);
    }

    void aPlainClickOfTheZoomToolsZoomsByTwoAboutThePoint() {
        for (const int tool : {ID_ZOOM_IN, ID_ZOOM_OUT}) {
            auto frame = FrameOnNc();
            frame->runCommand(tool);
            KMapControl_qt* control = frame->view()->control();
            const QPoint at(200, 150);
            const KPoint before = control->screenToMap(kcp_point(at.x(), at.y()));
            QTest::mouseClick(frame->view(), Qt::LeftButton, Qt::NoModifier, at);
            QVERIFY(NearlyEqual(control->m_mapscale, tool == ID_ZOOM_IN ? 0.005 : 0.02));
            const KPoint after = control->screenToMap(kcp_point(at.x(), at.y()));
            QVERIFY(std::fabs(after.m_x - before.m_x) <= control->m_mapscale);
            QVERIFY(std::fabs(after.m_y - before.m_y) <= control->m_mapscale);
        }
    }

    void statusPanesFollowEveryMoveAndStayEmptyForAnEmptyMap() {
        auto empty = MakeMainFrame();
        QCOMPARE(empty->coordinatePane()->text(), QString());
        QCOMPARE(empty->scalePane()->text(), QString());

        auto frame = FrameOnNc();
        // The view's centre while the mouse is elsewhere, in degrees.
        QVERIFY2(frame->coordinatePane()->text().endsWith(QStringLiteral(" degrees")),
                 qPrintable(frame->coordinatePane()->text()));
        QVERIFY(frame->coordinatePane()->text().startsWith(QStringLiteral("-79.0")));
        const QString scale = frame->scalePane()->text();
        QVERIFY2(scale.startsWith(QStringLiteral("1:")), qPrintable(scale));
        // 0.01 degrees a pixel at 35.5 N is about 906 m; a screen pixel at
        // the view's resolution is 0.0254/dpi m.
        const double expected = 0.01 * M_PI / 180 * 6378137.0 * std::cos(35.5 * M_PI / 180) /
                                (0.0254 / frame->view()->logicalDpiX());
        const double shown = QString(scale).remove(0, 2).remove(QLatin1Char(',')).toDouble();
        QVERIFY2(std::fabs(shown - expected) / expected < 0.01, qPrintable(scale));
        // A zoom without any mouse movement halves the scale shown.
        QTest::keyClick(frame->view(), Qt::Key_Plus);
        const double zoomed =
            frame->scalePane()->text().remove(0, 2).remove(QLatin1Char(',')).toDouble();
        QVERIFY(std::fabs(zoomed - shown / 2) <= 1);
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new MapViewKeysTest; });

#include "map_view_keys_test.moc"
