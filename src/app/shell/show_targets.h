#pragma once
// The windows `corvane --screenshot --show WHAT` opens over the main window:
// WHAT is a name, then arguments separated by colons
// ("layer-properties:roads:Label"). Each dialog family registers its name
// in show_targets.cpp.

#include <QString>
#include <QStringList>

class CMainFrame;
class QWidget;

// Opens the window (non-modally) and answers it; none with why set when the
// name is unknown or its arguments name nothing that exists.
QWidget* OpenShowTarget(CMainFrame* frame, const QString& what, QString* why);

// The names known, for the program's help text.
QStringList ShowTargetNames();
