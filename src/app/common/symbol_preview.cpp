/*
 * Draws small samples of a paint into off-screen bitmaps. Each drawing function makes a
 * PreviewPainter, which creates the white bitmap and its context, draws inside the insets and
 * passes the bitmap to the caller through take(). A null paint leaves the bitmap plain white.
 * BitmapToImage then copies such a bitmap for Qt and leaves its ownership with the caller.
 */
#include "common/symbol_preview.h"

#include "symbols/kcp_element.h"
#include "symbols/kcp_paint.h"
#include "symbols/point_style_drawing.h"

namespace {

constexpr std::uint32_t kWhite = 0xffffffff;

// A white bitmap with a context drawing into it; the context is deleted
// when the painter goes, the bitmap is handed out by take().
class PreviewPainter {
public:
    PreviewPainter(int w, int h) : m_bitmap(createBitmap(w, h)) {
        if (m_bitmap) m_dc = createContext(m_bitmap.get());
        if (m_dc) fillSurface(m_dc, kWhite);
    }
    ~PreviewPainter() {
        // This runs before m_bitmap is destroyed, so the context does not outlive the bitmap it
        // draws into.
        if (m_dc) deleteContext(m_dc);
    }
    PreviewPainter(const PreviewPainter&) = delete;
    PreviewPainter& operator=(const PreviewPainter&) = delete;

    KSurfaceContext* dc() const { return m_dc; }
    // The context must go before the bitmap is handed out, and clearing m_dc keeps the destructor
    // from deleting it a second time. The answer is null when no bitmap could be made.
    KSurfaceBitmap* take() {
        if (m_dc) deleteContext(m_dc);
        m_dc = nullptr;
        return m_bitmap.release();
    }

private:
    KBitmapPtr m_bitmap;
    KSurfaceContext* m_dc = nullptr;
};

}  // namespace

KSurfaceBitmap* CreatePolygonPreview(const kcp_paint* paint, int w, int h, int l, int t, int r,
                                     int b) {
    PreviewPainter painter(w, h);
    if (!painter.dc() || !paint) return painter.take();
    // With w = 20 and r = 2 the outline's right side runs along column 18, and the fill's box ends
    // at 19 so that it reaches that column too.
    const int right = w - r;
    const int bottom = h - b;
    // The fill covers its edge too: the surface's boxes leave out the right
    // column and the bottom row.
    fillRect(paint, painter.dc(), kcp_rect(l, t, right + 1, bottom + 1));
    const kcp_point outline[5] = {kcp_point(l, t), kcp_point(right, t), kcp_point(right, bottom),
                                  kcp_point(l, bottom), kcp_point(l, t)};
    drawPolyline(paint, 5, outline, painter.dc());
    return painter.take();
}

KSurfaceBitmap* CreateLinePreview(const kcp_paint* paint, int w, int h, int l, int t, int r,
                                  int b) {
    PreviewPainter painter(w, h);
    if (!painter.dc() || !paint) return painter.take();
    // The middle of the inset height, measured from the top edge itself.
    const int y = (h - t - b) / 2;
    const kcp_point segment[2] = {kcp_point(l, y), kcp_point(w - r, y)};
    drawPolyline(paint, 2, segment, painter.dc());
    return painter.take();
}

KSurfaceBitmap* CreatePointPreview(const kcp_paint* paint, int w, int h, int l, int t, int r,
                                   int b) {
    PreviewPainter painter(w, h);
    if (!painter.dc() || !paint) return painter.take();
    // The left inset is added back after halving: w = 20, l = 4 and r = 2 give 4 + 14 / 2 = 11.
    drawPointStyle(painter.dc(), paint, kcp_point(l + (w - l - r) / 2, t + (h - t - b) / 2));
    return painter.take();
}

KSurfaceBitmap* CreatePreviewForGeometry(const kcp_paint* paint, int geometryType, int w, int h,
                                         int l, int t, int r, int b) {
    // Other types get no bitmap at all, not a white one, so callers must expect null;
    // BitmapToImage turns that into a null image.
    switch (geometryType) {
    case 3:
    case 5:
        return CreatePolygonPreview(paint, w, h, l, t, r, b);
    case 2:
        return CreateLinePreview(paint, w, h, l, t, r, b);
    case 1:
    case 4:
        return CreatePointPreview(paint, w, h, l, t, r, b);
    default:
        return nullptr;
    }
}

QImage BitmapToImage(const KSurfaceBitmap* bitmap) {
    if (!bitmap) return QImage();
    const KPixelSize size = getBitmapSize(bitmap);
    int bytesPerLine = 0;
    const unsigned char* rows = getBitmapRows(bitmap, &bytesPerLine);
    if (!rows) return QImage();
    // This QImage constructor only wraps the bitmap's rows. The copy() gives the image its own
    // pixels, so the bitmap may be deleted afterwards.
    return QImage(rows, size.width, size.height, bytesPerLine, QImage::Format_RGB32).copy();
}
