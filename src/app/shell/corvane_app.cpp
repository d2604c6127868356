/*
 * Starts the program, either with a window and an event loop or to save one picture and end. The
 * raw arguments are scanned first because the Qt platform must be chosen before QApplication
 * exists; the full parse into CStartOptions needs the application and comes after it. Settings are
 * redirected before the main frame is built. The exit code is 2 for a wrong command line, 1 when
 * the document or the picture fails, and otherwise 0 for a picture or the event loop's own result.
 */
#include "shell/corvane_app.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "common/user_messages.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/main_frame.h"
#include "shell/screenshot.h"
#include "shell/show_targets.h"

namespace {

// Recognises both spellings, "--screenshot OUT.png" and "--screenshot=OUT.png"; 13 is the length
// of the second prefix with its equals sign. Only the presence of the option matters here, as
// parseOptions reads the value later.
bool wantsScreenshot(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 ||
            std::strncmp(argv[i], "--screenshot=", 13) == 0) {
            return true;
        }
    }
    return false;
}

// --help or --version: the program prints and ends without a window.
bool wantsOnlyText(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // These are the spellings the parser's help and version options answer to. An option added
        // to one side needs adding here too if it is to work without a display.
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) return true;
        }
    }
    return false;
}

// Parses the command line; answers false (after saying why) when it is wrong.
bool parseOptions(const QApplication& app, CStartOptions& options) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CCorvaneApp", "Corvane, a map viewer"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("document"),
        QCoreApplication::translate("CCorvaneApp", "The map document to open (.xml)."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QCoreApplication::translate("CCorvaneApp", "Save a picture of the window and exit."),
        QStringLiteral("OUT.png"));
    const QCommandLineOption size(
        QStringLiteral("size"),
        QCoreApplication::translate("CCorvaneApp", "The window's size (default 1024x768)."),
        QStringLiteral("WxH"));
    const QCommandLineOption show(
        QStringLiteral("show"),
        QCoreApplication::translate("CCorvaneApp", "A window to open over the main window: %1.")
            .arg(ShowTargetNames().join(QStringLiteral(", "))),
        QStringLiteral("WHAT"));
    parser.addOptions({screenshot, size, show});
    // process prints and ends the program itself for help, version and unknown options, so the
    // code below sees only options the parser knows.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        std::fprintf(stderr, "corvane: one map document at most\n");
        return false;
    }
    if (!positional.isEmpty()) options.document = positional.first();
    options.screenshot = parser.value(screenshot);
    options.show = parser.value(show);
    // Both options matter only to the picture, so without a file name for it they are refused
    // rather than ignored.
    if ((parser.isSet(size) || parser.isSet(show)) && options.screenshot.isEmpty()) {
        std::fprintf(stderr, "corvane: --size and --show go with --screenshot\n");
        return false;
    }
    if (parser.isSet(size)) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(parser.value(size));
        // A value that does not match the pattern becomes 0 and fails the range check below, so
        // one message covers both kinds of mistake. "800x600" gives 800 and 600; "800" does not
        // match; "99999x600" matches but is above 16384. At most five digits also keeps toInt from
        // overflowing.
        const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
        if (width < 1 || height < 1 || width > 16384 || height > 16384) {
            std::fprintf(stderr, "corvane: --size wants WxH, each from 1 to 16384\n");
            return false;
        }
        options.width = width;
        options.height = height;
    }
    return true;
}

}  // namespace

// On a screen with 1366x728 available, nine tenths is 1229x655, so the window becomes 1024x655.
// The lower bound of 320x240 is applied last and wins even on a screen with less room than that.
QSize FirstWindowSize(const QScreen* screen) {
    const QSize wanted(1024, 768);
    if (!screen) return wanted;
    // Room for the window's frame and the desktop's panels.
    const QSize room = screen->availableGeometry().size() * 0.9;
    return wanted.boundedTo(room).expandedTo(QSize(320, 240));
}

int CCorvaneApp::run(int argc, char** argv) {
    const bool screenshotMode = wantsScreenshot(argc, argv);
    // Pictures are made offscreen, whatever display there is; the help and
    // the version need no display at all.
    if (screenshotMode || wantsOnlyText(argc, argv)) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The organization and application names decide where a default QSettings stores its data, so
    // they are set before the main frame is built.
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/corvane.xpm")));

    CStartOptions options;
    if (!parseOptions(app, options)) return 2;

    // A picture leaves the user's settings (the recent files) as they were.
    QTemporaryDir scratchSettings;
    // scratchSettings is declared before the frame and therefore destroyed after it, so settings
    // written while the frame closes still find the temporary directory.
    if (screenshotMode) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratchSettings.path());
    }
    CMainFrame frame;
    if (screenshotMode) {
        // Messages go to the terminal: nobody is there to close a box.
        SetUserAnswerer([](const QString& text) {
            std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
            return QMessageBox::Ok;
        });
        QString why;
        if (!TakeScreenshot(frame, options, &why)) {
            std::fprintf(stderr, "corvane: %s\n", why.toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }

    if (options.document.isEmpty()) {
        frame.runCommand(ID_FILE_NEW);
    } else {
        // The view gets an empty map before the document is loaded. If opening fails, the program
        // ends without having shown the window.
        frame.view()->newMap();
        if (!frame.openDocument(options.document)) return 1;
    }
    frame.resize(FirstWindowSize(frame.screen()));
    frame.show();
    return app.exec();
}
