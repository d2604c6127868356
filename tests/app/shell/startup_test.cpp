// Start-up, New, and the commands of the main window.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "map/map.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "shell/map_tools.h"
#include "shell_tests.h"
#include "support/app_test_support.h"

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithEmptyMapAndZoomIn() {
        auto frame = MakeMainFrame();
        QCOMPARE(frame->view()->control()->getMap()->getLayerCount(), 0u);
        QTreeWidget* tree = frame->layerList()->tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Layers"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        QCOMPARE(frame->layerList()->imageCount(), 3);
        QVERIFY(frame->action(ID_ZOOM_IN)->isChecked());
        QVERIFY(!frame->action(ID_ZOOM_OUT)->isChecked());
        QVERIFY(dynamic_cast<CZoomInTool*>(frame->view()->tool()));
        QCOMPARE(frame->coordinatePane()->text(), QStringLiteral("????"));
        QCOMPARE(frame->scalePane()->text(), QStringLiteral("????"));
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new StartupTest; });

#include "startup_test.moc"
