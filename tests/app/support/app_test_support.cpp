/*
 * Builds the surroundings the desktop tests run in. Data paths start from folders fixed at build
 * time, and a data set can be copied to a folder of the test's choice. The settings path is
 * redirected before the main window is built, and that order must stay. Message boxes are answered
 * through one global hook, held while a catcher lives.
 */
#include "support/app_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "common/user_messages.h"
#include "map/map_control_qt.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"

namespace {

// Settings (recent files) of the tests go to a scratch folder, never to
// the user's.
QTemporaryDir& settingsFolder() {
    // Made on first use and kept until the process ends, so the windows of one test program share
    // one settings folder.
    static QTemporaryDir folder;
    return folder;
}

}  // namespace

QString TestDataPath(const QString& relative) {
    return QDir(QStringLiteral(CORVANE_TEST_DATA)).filePath(relative);
}

QString SamplesPath(const QString& relative) {
    return QDir(QStringLiteral(CORVANE_SAMPLES)).filePath(relative);
}

QString CopyDataSet(const QString& mainFile, const QString& folder) {
    const QFileInfo main(mainFile);
    const QDir source = main.dir();
    for (const QFileInfo& file : source.entryInfoList(QDir::Files)) {
        // Drops the last extension only: for roads.shp, roads.dbf matches but roads.shp.xml, with
        // base name roads.shp, does not.
        if (file.completeBaseName() == main.completeBaseName()) {
            QFile::copy(file.filePath(), QDir(folder).filePath(file.fileName()));
        }
    }
    return QDir(folder).filePath(main.fileName());
}

std::unique_ptr<CMainFrame> MakeMainFrame(int width, int height) {
    qputenv("XDG_CONFIG_HOME", settingsFolder().path().toLocal8Bit());
    auto frame = std::make_unique<CMainFrame>();
    frame->runCommand(ID_FILE_NEW);
    frame->resize(width, height);
    frame->show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return frame;
}

CMessageCatcher::CMessageCatcher() {
    // The hook holds this object's address, so the destructor must clear it.
    SetUserAnswerer([this](const QString& text) {
        messages << text;
        return QMessageBox::Ok;
    });
}

CMessageCatcher::~CMessageCatcher() { SetUserAnswerer(nullptr); }

QImage ViewImage(const CMainFrame& frame) {
    const KMapControl_qt* control = frame.view()->control();
    int bytesPerLine = 0;
    const unsigned char* rows = control->getImageRows(&bytesPerLine);
    if (!rows) return QImage();
    // The inner image only borrows the control's rows; the copy stays valid after a redraw.
    return QImage(rows, int(control->m_width), int(control->m_height), bytesPerLine,
                  QImage::Format_RGB32)
        .copy();
}

int RunProgram(const QString& program, const QStringList& arguments, QString* out,
               const QStringList& environment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment) {
        // Splits at the first equals sign, so A=b=c sets A to b=c.
        const int equals = entry.indexOf(QLatin1Char('='));
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits five minutes at most; a program that cannot start also ends here, with out untouched.
    if (!process.waitForFinished(300000)) return -1;
    if (out) *out = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString CorvaneProgram() { return QStringLiteral(CORVANE_BINARY_DIR "/bin/corvane"); }
QString CorvaneCliProgram() { return QStringLiteral(CORVANE_BINARY_DIR "/tools/cli/corvane-cli"); }
