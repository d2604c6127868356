#pragma once
// What the desktop tests share: a main window with its settings kept in a
// scratch folder, copies of test data, and answers to the program's
// message boxes.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class CMainFrame;

// The test data folder (tests/data) and the samples folder.
QString TestDataPath(const QString& relative);
QString SamplesPath(const QString& relative);

// Copies the data set's files (every file of the folder whose name without
// extension is the set's) into the folder; answers the copied main file.
QString CopyDataSet(const QString& mainFile, const QString& folder);

// A main window as the program makes it, shown offscreen at a fixed size,
// after New. Settings live in a scratch folder for the test's life.
std::unique_ptr<CMainFrame> MakeMainFrame(int width = 900, int height = 640);

// Collects what the program would show in message boxes and answers them
// (OK unless an answer is given).
class CMessageCatcher {
public:
    CMessageCatcher();
    ~CMessageCatcher();
    QStringList messages;
};

// The view's current picture (the control's surface).
QImage ViewImage(const CMainFrame& frame);

// Runs a program and answers its exit code; its output goes to out.
int RunProgram(const QString& program, const QStringList& arguments, QString* out = nullptr,
               const QStringList& environment = {});

// Paths of the built programs.
QString CorvaneProgram();
QString CorvaneCliProgram();
