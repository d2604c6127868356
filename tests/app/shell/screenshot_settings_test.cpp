// A picture made by the program leaves the user's settings alone: the
// document it opens does not join the user's recent files.
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include "shell_tests.h"
#include "support/app_test_support.h"

// Runs the program as a child process with its configuration folder pointed at a fresh temporary
// one, then lists the files that appeared there. The picture has to exist, which shows that the
// run did its work, and the list has to be empty.
class ScreenshotSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void aScreenshotWritesNoSettings() {
        QTemporaryDir settings;
        QTemporaryDir out;
        const QStringList environment = {QStringLiteral("XDG_CONFIG_HOME=") + settings.path()};
        QCOMPARE(RunProgram(CorvaneProgram(),
                            {QStringLiteral("--screenshot"), out.filePath("map.png"),
                             QStringLiteral("--size"), QStringLiteral("400x300"),
                             SamplesPath("sample-map.xml")},
                            nullptr, environment),
                 0);
        QVERIFY(QFile::exists(out.filePath("map.png")));
        QStringList written;
        // Hidden files and subfolders are included, so a settings file in a nested or dot-named
        // folder is found as well.
        QDirIterator files(settings.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) written << files.next();
        QVERIFY2(written.isEmpty(), qPrintable(written.join('\n')));
    }
};

static CShellTestRegistration registration([]() -> QObject* { return new ScreenshotSettingsTest; });

#include "screenshot_settings_test.moc"
