#pragma once
// Pictures the render pages show: a symbol's preview at the pages' sizes,
// and a picture that answers clicks.

#include <QLabel>
#include <QPixmap>

class kcp_paint;

// The preview of the paint for the layer's geometry type, w x h pixels,
// inset 10 pixels left and right and 2 top and bottom; a white picture for
// geometry types without a preview.
QPixmap RenderPreview(const kcp_paint* paint, int geometryType, int w, int h);

// A bordered picture that reports a click (the simple render's symbol).
class CClickablePicture : public QLabel {
    Q_OBJECT

public:
    explicit CClickablePicture(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
