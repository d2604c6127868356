#pragma once
// CCorvaneApp: start-up of the desktop program.
//
//   corvane [DOC.xml]
//   corvane --screenshot OUT.png [--size WxH] [--show WHAT] [DOC.xml]
//
// The first opens the map document named (or starts with a new map). The
// second lays the window out offscreen, waits for the first complete
// redraw, saves a picture of the window (with the window --show opened over
// it) and exits.

#include <QList>
#include <QSize>
#include <QString>

class QLocale;
class QScreen;
class QTranslator;

struct CStartOptions {
    QString document;
    QString screenshot;
    int width = 1024;
    int height = 768;
    QString show;
};

// The main window's first size: 1024x768 where the screen has room for
// it, else what fits.
QSize FirstWindowSize(const QScreen* screen);

// Installs the program's translation for the locale and Qt's own, owned by
// the application object; none when the program has no translation for it
// (English is the texts in the code). Answers the translators installed.
QList<QTranslator*> InstallTranslations(const QLocale& locale);

class CCorvaneApp {
public:
    // Runs the program; answers its exit code.
    static int run(int argc, char** argv);
};
