/*
 * Converts between packed 32-bit colours and QColor for the chooser, and paints a colour sample
 * through the same polygon preview that draws symbols. The swatch only reports a click; whoever
 * receives the signal has to edit the colour and call showColor again.
 */
#include "symbol_editor/color_swatch.h"

#include <QMouseEvent>

#include "common/symbol_preview.h"
#include "symbol_editor/editor_hooks.h"
#include "symbols/kcp_paint.h"

namespace {

constexpr int kSwatchWidth = 100;
constexpr int kSwatchHeight = 20;

// Red sits in the lowest byte, then green, then blue; the alpha byte is left out.
QColor toQColor(std::uint32_t color) {
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

// For example, 0x800000ff with red 0, green 128, blue 255 chosen becomes 0x80ff8000.
std::uint32_t withRgbOf(std::uint32_t color, const QColor& chosen) {
    return (color & 0xff000000u) | std::uint32_t(chosen.red()) |
           (std::uint32_t(chosen.green()) << 8) | (std::uint32_t(chosen.blue()) << 16);
}

}  // namespace

bool EditColor(QWidget* parent, std::uint32_t* color) {
    QColor chosen = toQColor(*color);
    if (!ChooseColor(parent, &chosen) || !chosen.isValid()) return false;
    *color = withRgbOf(*color, chosen);
    return true;
}

CColorSwatch::CColorSwatch(const QString& objectName, QWidget* parent) : QLabel(parent) {
    setObjectName(objectName);
    setFixedSize(kSwatchWidth, kSwatchHeight);
    setCursor(Qt::PointingHandCursor);
}

void CColorSwatch::showColor(std::uint32_t color) {
    kcp_paint paint;
    // The cast relies on a new kcp_paint starting with a solid brush.
    static_cast<kcp_solidbrush*>(paint.m_brush.get())->m_color = color;
    paint.m_pen->m_color = 0xff000000;
    const KBitmapPtr bitmap(CreatePolygonPreview(&paint, kSwatchWidth, kSwatchHeight, 0, 0, 0, 0));
    m_image = BitmapToImage(bitmap.get());
    setPixmap(QPixmap::fromImage(m_image));
}

void CColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QLabel::mousePressEvent(event);
}
