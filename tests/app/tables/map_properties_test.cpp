// The map properties dialog: the dodge-labels flag, the rotation shown
// truncated and written only when edited, the map's coordinate system.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "crs/coordinate_reference_system.h"
#include "crs/projection_file.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/paint_env.h"
#include "map_properties/map_crs_page.h"
#include "map_properties/map_general_page.h"
#include "map_properties/map_property.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "tables_tests.h"

namespace {

// Drives the map properties dialog the way a user would and checks what reaches the map. A typical
// case sets state on the control of a fresh main frame, builds and opens the dialog, edits its
// widgets and presses OK or Cancel by object name. The result is then read back from the control,
// its paint environment and the view's redraw count. Map state has to be set before the dialog is
// built, because the pages are expected to show it. A failed check inside pressButton returns from
// that helper only, so the calling test carries on with the failure recorded.
void pressButton(CMapProperty& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class MapPropertiesTest : public QObject {
    Q_OBJECT

private slots:
    void showsTwoPagesInOrder() {
        auto frame = MakeMainFrame();
        CMapProperty dialog(frame->view(), frame.get());
        dialog.open();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Map Properties"));
        QTabWidget* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tab1004"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Coordinate System"));
        QCOMPARE(tabs->currentIndex(), 0);
        // isVisible() needs the page and all its parents shown, so these checks depend on open()
        // above; the tab widget hides the page that is not current.
        QVERIFY(dialog.generalPage()->isVisible());
        QVERIFY(!dialog.crsPage()->isVisible());
        tabs->setCurrentIndex(1);
        QVERIFY(!dialog.generalPage()->isVisible());
        QVERIFY(dialog.crsPage()->isVisible());
        // The platform's own OK and Cancel, translated with it.
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        // standardButton() answers NoButton for a button it does not hold, so a missing or
        // misnamed button fails the comparison.
        QCOMPARE(buttons->standardButton(dialog.findChild<QPushButton*>(QStringLiteral("IDOK"))),
                 QDialogButtonBox::Ok);
        QCOMPARE(
            buttons->standardButton(dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL"))),
            QDialogButtonBox::Cancel);
    }

    // The rotation before, what the edit shows, what is typed (none: left
    // alone), the rotation after OK and whether the map was redrawn.
    void rotation_data() {
        QTest::addColumn<double>("before");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("after");
        QTest::addColumn<int>("redraws");
        // A null QString() means the edit is left untouched, while "" is empty but not null and
        // means the text is deleted.
        QTest::newRow("12.7 kept without edits") << 12.7 << "12" << QString() << 12.7 << 0;
        QTest::newRow("90 typed") << 0.0 << "0"
                                  << "90" << 90.0 << 1;
        QTest::newRow("negative kept with its sign") << -12.7 << "-12" << QString() << -12.7 << 0;
        // The empty edit counts as 0, which differs from the 5 shown, so 0.0 is written and the
        // map redrawn once.
        QTest::newRow("empty reads 0") << 5.0 << "5"
                                       << "" << 0.0 << 1;
        // 0.5 is shown as 0 and the empty edit also reads 0, so nothing counts as changed and the
        // fraction survives.
        QTest::newRow("empty inside (-1, 1) unchanged") << 0.5 << "0"
                                                        << "" << 0.5 << 0;
        // Truncation goes towards zero: -0.9 shows "0", without a sign, where rounding down would
        // give -1.
        QTest::newRow("empty at -0.9 unchanged") << -0.9 << "0"
                                                 << "" << -0.9 << 0;
        // The typed 45 equals the truncated 45.3, so the comparison is with the number shown;
        // writing it would lose the .3.
        QTest::newRow("same number retyped") << 45.3 << "45"
                                             << "45" << 45.3 << 0;
    }

    void rotation() {
        QFETCH(double, before);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(double, after);
        QFETCH(int, redraws);
        auto frame = MakeMainFrame();
        KMapControl_qt* control = frame->view()->control();
        control->m_rotation = before;
        CMapProperty dialog(frame->view(), frame.get());
        dialog.open();
        QLineEdit* edit = dialog.generalPage()->findChild<QLineEdit*>(QStringLiteral("edit1007"));
        QVERIFY(edit);
        QCOMPARE(edit->text(), shown);
        // isNull(), not isEmpty(): the rows with "" must still reach clear().
        if (!typed.isNull()) {
            edit->clear();
            QTest::keyClicks(edit, typed);
        }
        // Counted after opening and typing, so the difference covers only the redraws that OK
        // causes.
        const int redrawsBefore = frame->view()->redrawCount();
        pressButton(dialog, "IDOK");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(control->m_rotation, after);
        QCOMPARE(frame->view()->redrawCount() - redrawsBefore, redraws);
    }

    void rotationTakesDigitsOnly() {
        auto frame = MakeMainFrame();
        CMapProperty dialog(frame->view(), frame.get());
        dialog.open();
        QLineEdit* edit = dialog.generalPage()->rotationEdit();
        edit->clear();
        // Sent as key presses because setText() bypasses a line edit's validator. The minus, the
        // point and the x are dropped, which leaves 4, 5 and 7; a negative rotation can therefore
        // be shown but not typed.
        QTest::keyClicks(edit, QStringLiteral("-4.5x7"));
        QCOMPARE(edit->text(), QStringLiteral("457"));
    }

    void dodgeLabelsOnRedrawsOnce() {
        auto frame = MakeMainFrame();
        KPaintEnv* env = frame->view()->control()->getPaintEnv();
        // The click below toggles the box, so the test relies on the flag starting at 0.
        QCOMPARE(env->m_dodgelabel, 0);
        CMapProperty dialog(frame->view(), frame.get());
        dialog.open();
        QCheckBox* dodge = dialog.generalPage()->findChild<QCheckBox*>(QStringLiteral("check1043"));
        QVERIFY(dodge);
        QCOMPARE(dodge->text(), QStringLiteral("Dodge Labels"));
        QVERIFY(!dodge->isChecked());
        QTest::mouseClick(dodge, Qt::LeftButton);
        const int redrawsBefore = frame->view()->redrawCount();
        pressButton(dialog, "IDOK");
        QCOMPARE(env->m_dodgelabel, 1);
        QCOMPARE(frame->view()->redrawCount() - redrawsBefore, 1);
        // Opened again, the page shows the flag.
        CMapProperty again(frame->view(), frame.get());
        // This second dialog is never opened, so the page must already read the flag while it is
        // being constructed.
        QVERIFY(again.generalPage()->dodgeBox()->isChecked());
    }

    void cancelChangesNothing() {
        auto frame = MakeMainFrame();
        KMapControl_qt* control = frame->view()->control();
        control->m_rotation = 30.0;
        CMapProperty dialog(frame->view(), frame.get());
        dialog.open();
        // Both edits differ from the map's state (120 against 30, on against off), so anything
        // that Cancel let through would show in the comparisons below.
        dialog.generalPage()->rotationEdit()->setText(QStringLiteral("120"));
        dialog.generalPage()->dodgeBox()->setChecked(true);
        const int redrawsBefore = frame->view()->redrawCount();
        pressButton(dialog, "IDCANCEL");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(control->m_rotation, 30.0);
        QCOMPARE(control->getPaintEnv()->m_dodgelabel, 0);
        QCOMPARE(frame->view()->redrawCount(), redrawsBefore);
    }

    // A map without a coordinate system says so in words, not "NULL".
    void coordinateSystemTextSaysUnknownWithoutOne() {
        auto frame = MakeMainFrame();
        {
            // The block destroys this dialog before the map gets a coordinate system; the second
            // dialog below then reads the new state.
            CMapProperty dialog(frame->view(), frame.get());
            // The rotation edit on the general page is also named edit1007; the widget type and
            // the search from this page keep the two apart.
            QPlainTextEdit* wkt =
                dialog.crsPage()->findChild<QPlainTextEdit*>(QStringLiteral("edit1007"));
            QVERIFY(wkt);
            QCOMPARE(wkt->toPlainText(), QStringLiteral("Unknown"));
            QVERIFY(wkt->isReadOnly());
            QCOMPARE(wkt->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        const QString base = TestDataPath(QStringLiteral("vector/nc"));
        KRef<KCoordinateReferenceSystem> crs(KReadProjectionFile(base.toStdString()));
        QVERIFY(crs);
        frame->view()->control()->getMap()->setCRS(crs.get());
        CMapProperty dialog(frame->view(), frame.get());
        const QString text = dialog.crsPage()->wktEdit()->toPlainText();
        QCOMPARE(text, QString::fromStdString(crs->toWkt()));
        // Guards against the comparison above passing on two equally empty or meaningless texts.
        QVERIFY(text.startsWith(QStringLiteral("GEOGCS[")));
    }

    void openedByTheLayerListRootCommand() {
        auto frame = MakeMainFrame();
        bool seen = false;
        // The command runs the dialog modally: close it once it shows.
        QTimer::singleShot(0, frame.get(), [&seen] {
            // The command creates the dialog itself, so the test has no pointer to it and looks
            // through the top-level windows.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CMapProperty*>(window);
                    dialog && dialog->isVisible()) {
                    seen = true;
                    // Ends the modal loop, which lets runCommand() below return.
                    dialog->reject();
                }
            }
        });
        // Blocks until the dialog closes, so the timer must be queued first; it then fires inside
        // the dialog's own event loop.
        frame->runCommand(ID_MAP_PROPERTIES);
        QVERIFY(seen);
    }
};

// Constructed before main() runs; the test object is made with new because main() deletes each one
// after running it.
static CTablesTestRegistration registration([]() -> QObject* { return new MapPropertiesTest; });

#include "map_properties_test.moc"
