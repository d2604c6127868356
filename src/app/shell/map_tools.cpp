#include "shell/map_tools.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QRubberBand>
#include <algorithm>

#include "map/map_control_qt.h"
#include "shell/corvane_view.h"

namespace {

// The cursors of the tools, drawn for this program (resources).
QCursor toolCursor(const char* name, int hotX, int hotY) {
    return QCursor(QPixmap(QString::fromLatin1(":/icons/%1.xpm").arg(QLatin1String(name))), hotX,
                   hotY);
}

}  // namespace

CMapTool::~CMapTool() = default;
void CMapTool::OnLButtonDown(int, int, int) {}
void CMapTool::OnLButtonUp(int, int, int) {}
void CMapTool::OnMouseMove(int, int, int) {}
int CMapTool::OnSetCursor() {
    return 0;
}

// ---- Zoom tools ----

CZoomTool::CZoomTool(CCorvaneView* view, bool in) : CMapTool(view), m_in(in) {}
CZoomTool::~CZoomTool() = default;

void CZoomTool::OnLButtonDown(int, int x, int y) {
    m_anchor = QPoint(x, y);
    if (!m_band) m_band = std::make_unique<QRubberBand>(QRubberBand::Rectangle, m_view);
    m_band->setGeometry(QRect(m_anchor, QSize()));
    m_band->show();
}

void CZoomTool::OnMouseMove(int, int x, int y) {
    if (m_band && m_band->isVisible()) {
        m_band->setGeometry(QRect(m_anchor, QPoint(x, y)).normalized());
    }
}

void CZoomTool::OnLButtonUp(int, int x, int y) {
    if (!m_band || !m_band->isVisible()) return;
    m_band->hide();
    // A plain click (the mouse moved less than a drag) zooms by two about it.
    if ((QPoint(x, y) - m_anchor).manhattanLength() < QApplication::startDragDistance()) {
        m_view->zoomAbout(m_anchor, m_in ? 2.0 : 0.5);
        return;
    }
    // The rectangle between the two corners: a click without dragging has
    // neither width nor height.
    const QRect rectangle(QPoint(std::min(m_anchor.x(), x), std::min(m_anchor.y(), y)),
                          QPoint(std::max(m_anchor.x(), x) - 1, std::max(m_anchor.y(), y) - 1));
    zoomToRectangle(rectangle);
}

void CZoomTool::cancel() {
    if (m_band) m_band->hide();
}

int CZoomTool::OnSetCursor() {
    m_view->setCursor(m_in ? toolCursor("cursor-zoomin", 8, 8)
                           : toolCursor("cursor-zoomout", 8, 8));
    return 0;
}

void CZoomTool::zoomToRectangle(const QRect& rectangle) {
    // QRect's right and bottom are inclusive; the tracked rectangle's are not.
    const int left = rectangle.left();
    const int top = rectangle.top();
    const int right = rectangle.right() + 1;
    const int bottom = rectangle.bottom() + 1;
    const int w = right - left;
    const int h = bottom - top;
    const int cw = m_view->width();
    const int ch = m_view->height();
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return;

    KMapControl_qt* control = m_view->control();
    const double ratio = std::max(double(w) / cw, double(h) / ch);
    const double newScale = m_in ? control->m_mapscale * ratio : control->m_mapscale / ratio;
    // The centre pixel is taken with the old scale and centre.
    const KPoint center = control->screenToMap(kcp_point((left + right) / 2, (top + bottom) / 2));
    if (!m_view->isUsableScale(newScale)) return;
    control->setMapScale(newScale);
    control->setMapCenter(KPoint(center.m_x, center.m_y));
    m_view->redraw();
}

// ---- Pan tool ----

CPanTool::~CPanTool() {
    releaseSnapshot();
}

void CPanTool::OnLButtonDown(int, int x, int y) {
    releaseSnapshot();
    KMapControl_qt* control = m_view->control();
    m_start = QPoint(x, y);
    m_dragging = true;
    // The map image as it is now, moved around while the mouse drags it.
    m_snapshot.reset(createBitmap(int(control->m_width), int(control->m_height)));
    if (m_snapshot && control->m_bitmap) {
        if (KSurfaceContext* dc = createContext(m_snapshot.get())) {
            const KPixelBox whole{0, 0, int(control->m_width), int(control->m_height)};
            stretchBitmap(dc, control->m_bitmap, whole, whole);
            deleteContext(dc);
        }
    }
    OnSetCursor();
}

void CPanTool::OnMouseMove(int, int x, int y) {
    if (!m_dragging) return;
    KMapControl_qt* control = m_view->control();
    if (!control->m_hdc) return;
    // The uncovered area shows the map's background colour.
    fillSurface(control->m_hdc, control->m_bgcolor);
    if (m_snapshot) {
        const int w = int(control->m_width);
        const int h = int(control->m_height);
        stretchBitmap(control->m_hdc, m_snapshot.get(), KPixelBox{0, 0, w, h},
                      KPixelBox{x - m_start.x(), y - m_start.y(), w, h});
    }
    m_view->update();
}

void CPanTool::OnLButtonUp(int, int x, int y) {
    if (!m_dragging) return;
    KMapControl_qt* control = m_view->control();
    const int dx = x - m_start.x();
    const int dy = y - m_start.y();
    // The map point now under the middle of the view, moved with the mouse.
    const KPoint center = control->screenToMap(
        kcp_point(int(control->m_width) / 2 - dx, int(control->m_height) / 2 - dy));
    releaseSnapshot();
    control->setMapCenter(KPoint(center.m_x, center.m_y));
    m_view->redraw();
    OnSetCursor();
}

void CPanTool::cancel() {
    if (!m_dragging) return;
    releaseSnapshot();
    m_view->redraw();
    OnSetCursor();
}

int CPanTool::OnSetCursor() {
    m_view->setCursor(m_dragging ? toolCursor("cursor-hand-closed", 16, 18)
                                 : toolCursor("cursor-hand-open", 16, 14));
    return 0;
}

void CPanTool::releaseSnapshot() {
    m_snapshot.reset();
    m_dragging = false;
}
