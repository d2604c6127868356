// corvane --screenshot: the window drawn offscreen; its map area is the
// picture corvane-cli draws of the same document at the same size.
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "shell_tests.h"
#include "support/app_test_support.h"

// Runs the built programs as child processes and judges them by exit code, printed text and the
// pictures they write. One test cuts the map area out of a window picture and compares it with the
// command line render, pixel by pixel; the other checks that a named window changes the picture
// and that bad arguments make the run fail.
class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void mapAreaEqualsTheCommandLineRender() {
        QTemporaryDir folder;
        const QString shot = folder.filePath("window.png");
        // Both runs get the same environment, so their edges are drawn alike and an exact
        // comparison is possible.
        const QStringList environment{QStringLiteral("KCP_ANTIALIAS=NO")};
        QString out;
        QCOMPARE(RunProgram(CorvaneProgram(),
                            {"--screenshot", shot, "--size", "1000x700",
                             SamplesPath("sample-map.xml")},
                            &out, environment),
                 0);
        // The program prints where the map view lies. That rectangle gives both the size for the
        // second render and the area to cut out.
        const QRegularExpressionMatch where =
            QRegularExpression("map view at (\\d+),(\\d+) size (\\d+)x(\\d+)").match(out);
        QVERIFY2(where.hasMatch(), qPrintable(out));
        const QRect view(where.captured(1).toInt(), where.captured(2).toInt(),
                         where.captured(3).toInt(), where.captured(4).toInt());
        const QImage window(shot);
        QCOMPARE(window.size(), QSize(1000, 700));
        // The layer list sits left of the map.
        QVERIFY(view.left() > 150);

        const QString render = folder.filePath("cli.png");
        QCOMPARE(RunProgram(CorvaneCliProgram(),
                            {"render", SamplesPath("sample-map.xml"), "--size",
                             QStringLiteral("%1x%2").arg(view.width()).arg(view.height()), "-o",
                             render},
                            &out, environment),
                 0);
        // One common pixel format keeps differences in storage or alpha from counting as
        // differences in colour.
        const QImage expected = QImage(render).convertToFormat(QImage::Format_RGB32);
        const QImage mapArea = window.copy(view).convertToFormat(QImage::Format_RGB32);
        // Has to come before the loop, which reads both images with the bounds of the expected
        // one.
        QCOMPARE(mapArea.size(), expected.size());
        int different = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                different += mapArea.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
            }
        }
        QCOMPARE(different, 0);
    }

    void showOpensTheWindowOverTheMainWindow() {
        QTemporaryDir folder;
        const QString plain = folder.filePath("plain.png");
        const QString about = folder.filePath("about.png");
        QCOMPARE(RunProgram(CorvaneProgram(), {"--screenshot", plain, "--size", "640x480"}), 0);
        QCOMPARE(RunProgram(CorvaneProgram(),
                            {"--screenshot", about, "--size", "640x480", "--show", "about"}),
                 0);
        QVERIFY(QImage(plain) != QImage(about));
        QString out;
        // An unknown window name must fail the run and be repeated in its output.
        QVERIFY(RunProgram(CorvaneProgram(),
                           {"--screenshot", about, "--show", "no-such-window"}, &out) != 0);
        QVERIFY(out.contains(QLatin1String("no-such-window")));
        // A zero width is refused even though the height is valid.
        QVERIFY(RunProgram(CorvaneProgram(), {"--screenshot", about, "--size", "0x5"}) != 0);
        QVERIFY(RunProgram(CorvaneProgram(),
                           {"--screenshot", about, folder.filePath("missing.xml")}) != 0);
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new ScreenshotTest; });

#include "screenshot_test.moc"
