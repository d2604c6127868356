/*
 * Puts scripted answers in place of the editor's dialogs and measures ink, meaning pixels that are
 * not pure white, in its previews. Each answer object installs a global hook in its constructor
 * and resets it to none in its destructor, so two of the same kind must not overlap. The row and
 * column measures share one ink test, and the whole-image check is built on the row count.
 */
#include "editor_test_support.h"

#include "symbol_editor/editor_hooks.h"

namespace {

bool isInk(const QImage& image, int x, int y) {
    return image.pixel(x, y) != qRgb(255, 255, 255);
}

}  // namespace

CColorAnswer::CColorAnswer(const QColor& answer) : m_answer(answer) {
    SetColorChooser([this](QWidget*, QColor* color) {
        ++asked;
        // Noted before the answer, so a cancelled question is counted and recorded too.
        offered = *color;
        if (!m_answer.isValid()) return false;
        *color = m_answer;
        return true;
    });
}

CColorAnswer::~CColorAnswer() {
    SetColorChooser(nullptr);
}

CBmpFileAnswer::CBmpFileAnswer(const QString& path) {
    SetBmpFileChooser([path](QWidget*) { return path; });
}

CBmpFileAnswer::~CBmpFileAnswer() {
    SetBmpFileChooser(nullptr);
}

CDialogAnswer::CDialogAnswer(std::function<int(QDialog*)> answer) : m_answer(std::move(answer)) {
    SetEditorDialogRunner([this](QDialog* dialog) {
        ++runs;
        return m_answer(dialog);
    });
}

CDialogAnswer::~CDialogAnswer() {
    SetEditorDialogRunner(nullptr);
}

QRgb PixelOf(std::uint32_t engineColor) {
    // Swaps red and blue and sets alpha to 255: 0x80112233 becomes 0xff332211.
    return qRgb(int(engineColor & 0xff), int((engineColor >> 8) & 0xff),
                int((engineColor >> 16) & 0xff));
}

int InkInRow(const QImage& image, int y) {
    int ink = 0;
    for (int x = 0; x < image.width(); ++x) ink += isInk(image, x, y) ? 1 : 0;
    return ink;
}

int InkInColumn(const QImage& image, int x) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) ink += isInk(image, x, y) ? 1 : 0;
    return ink;
}

std::pair<int, int> InkSpanInRow(const QImage& image, int y) {
    std::pair<int, int> span(-1, -1);
    for (int x = 0; x < image.width(); ++x) {
        if (!isInk(image, x, y)) continue;
        // Set once, while second follows every later ink pixel, so gaps inside the span go unseen.
        if (span.first < 0) span.first = x;
        span.second = x;
    }
    return span;
}

std::pair<int, int> InkSpanInColumn(const QImage& image, int x) {
    std::pair<int, int> span(-1, -1);
    for (int y = 0; y < image.height(); ++y) {
        if (!isInk(image, x, y)) continue;
        if (span.first < 0) span.first = y;
        span.second = y;
    }
    return span;
}

bool HasInk(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        if (InkInRow(image, y) > 0) return true;
    }
    return false;
}
