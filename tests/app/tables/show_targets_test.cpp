// corvane --screenshot OUT.png --show map-properties[:TAB] and
// attribute-table:LAYER open the dialogs over the main window;
// identify:X,Y clicks the identify tool there.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "support/app_test_support.h"
#include "tables_tests.h"

// Runs the application as a separate process on the sample map, one run per data row, and judges
// it from outside by exit status and picture file. A target that can be shown must leave a picture
// of the requested size; one that cannot must end in failure and leave no file.
class ShowTargetsTest : public QObject {
    Q_OBJECT

private slots:
    void opensTheDialogs_data() {
        QTest::addColumn<QString>("show");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("map properties") << "map-properties" << 0;
        QTest::newRow("map properties, second page") << "map-properties:Coordinate System" << 0;
        QTest::newRow("map properties, page by number") << "map-properties:1" << 0;
        QTest::newRow("attribute table") << "attribute-table:Countries" << 0;
        QTest::newRow("identify at a map point") << "identify:6.1,49.6" << 0;
        QTest::newRow("identify without a point") << "identify:Luxembourg" << 1;
        QTest::newRow("no such page") << "map-properties:Colours" << 1;
        QTest::newRow("no such layer") << "attribute-table:Rivers" << 1;
        QTest::newRow("a raster layer has no table") << "attribute-table:Luxembourg relief" << 1;
    }

    void opensTheDialogs() {
        QFETCH(QString, show);
        QFETCH(int, exitCode);
        // A fresh folder for each row, so a picture from an earlier run cannot satisfy or upset
        // the file checks.
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("shot.png"));
        QString out;
        const int code =
            RunProgram(CorvaneProgram(),
                       {QStringLiteral("--screenshot"), picture, QStringLiteral("--size"),
                        QStringLiteral("900x640"), QStringLiteral("--show"), show,
                        SamplesPath(QStringLiteral("sample-map.xml"))},
                       &out, {QStringLiteral("QT_QPA_PLATFORM=offscreen")});
        // Folds every non-zero status into 1, so the rows tell only success from failure, not
        // which code was returned.
        QCOMPARE(code == 0 ? 0 : 1, exitCode);
        if (exitCode != 0) {
            QVERIFY2(!QFile::exists(picture), qPrintable(out));
            return;
        }
        const QImage image(picture);
        // An image that is missing or unreadable loads as null with size 0x0, so this also proves
        // that the picture was written.
        QCOMPARE(image.size(), QSize(900, 640));
    }
};

static CTablesTestRegistration registration([]() -> QObject* { return new ShowTargetsTest; });

#include "show_targets_test.moc"
