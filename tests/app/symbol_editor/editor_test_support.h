#pragma once
// What the symbol editor's tests share: their registration, answers to the
// editor's colour and file questions, and pixel measures of previews.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/app_test_registry.h"

class QDialog;

using CEditorTestRegistration = CAppTestRegistration;

// The control with the object name under the widget; none when missing.
template <class T>
T* Control(const QWidget* root, const char* name) {
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Answers every colour question with the colour while it lives (Cancel for
// an invalid colour), and counts the questions.
class CColorAnswer {
public:
    explicit CColorAnswer(const QColor& answer);
    ~CColorAnswer();
    int asked = 0;
    QColor offered;  // the colour the chooser was opened on, last time

private:
    QColor m_answer;
};

// Answers the bitmap file question with the path while it lives.
class CBmpFileAnswer {
public:
    explicit CBmpFileAnswer(const QString& path);
    ~CBmpFileAnswer();
};

// Runs every editor dialog through the function while it lives (it edits
// the dialog and answers Accepted or Rejected), and counts the runs.
class CDialogAnswer {
public:
    explicit CDialogAnswer(std::function<int(QDialog*)> answer);
    ~CDialogAnswer();
    int runs = 0;

private:
    std::function<int(QDialog*)> m_answer;
};

// The engine colour 0xAABBGGRR as the 0xffRRGGBB of a Qt pixel.
QRgb PixelOf(std::uint32_t engineColor);
// Pixels that are not white in one row (or column) of the image.
int InkInRow(const QImage& image, int y);
int InkInColumn(const QImage& image, int x);
// The first and last non-white x of a row (-1, -1 for a white row).
std::pair<int, int> InkSpanInRow(const QImage& image, int y);
std::pair<int, int> InkSpanInColumn(const QImage& image, int x);
// Whether the image has any non-white pixel.
bool HasInk(const QImage& image);
