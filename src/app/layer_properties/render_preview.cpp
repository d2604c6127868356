/*
 * Turns a paint into a pixmap for the render pages and provides a label that emits a signal when
 * clicked.
 */
#include "layer_properties/render_preview.h"

#include <QMouseEvent>

#include "common/symbol_preview.h"

QPixmap RenderPreview(const kcp_paint* paint, int geometryType, int w, int h) {
    const KBitmapPtr bitmap(CreatePreviewForGeometry(paint, geometryType, w, h, 10, 2, 10, 2));
    if (!bitmap) {
        QPixmap white(w, h);
        white.fill(Qt::white);
        return white;
    }
    return QPixmap::fromImage(BitmapToImage(bitmap.get()));
}

CClickablePicture::CClickablePicture(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void CClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    // The click counts on release and only inside the picture, so dragging off before letting go
    // abandons it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}
