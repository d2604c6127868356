/*
 * Shows the map control's off-screen image in a widget and turns mouse, wheel and keyboard input
 * into changes of the map's centre and scale. Panning and zooming set the control's state first
 * and then call redraw(), which renders the map, schedules a repaint and tells listeners by
 * signal. paintEvent later copies the finished rows and draws the highlight on top. Left-button
 * and move events go to the tool selectTool() made last.
 */
#include "shell/corvane_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "common/engine_errors.h"
#include "identify/identify_tool.h"
#include "map/map.h"
#include "map/paint_env.h"
#include "shell/commands.h"
#include "shell/map_tools.h"

namespace {

// One notch of the wheel halves or doubles the scale.
constexpr int kWheelNotch = 120;
// Scales beyond these make pixel positions meaningless (or overflow the
// view transform's integer pixels).
constexpr double kSmallestScale = 1e-9;
constexpr double kLargestScale = 1e12;

}  // namespace

CCorvaneView::CCorvaneView(QWidget* parent) : QWidget(parent), m_control(new KMapControl_qt()) {
    setObjectName(QStringLiteral("CCorvaneView"));
    // Without tracking, moves would arrive just while a button is held, and cursorMoved would not
    // follow a free mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the background, so paintEvent has to cover the whole widget itself,
    // including any part the image does not reach.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(1, 1);
}

// Defined here because the unique_ptr needs the complete CMapTool to delete it, and the header
// only forward-declares that class.
CCorvaneView::~CCorvaneView() = default;

void CCorvaneView::selectTool(int command) {
    // The old tool goes before the new one is built, so the view never owns two at once; an
    // unknown command leaves it without a tool.
    m_tool.reset();
    switch (command) {
        case ID_ZOOM_IN:
            m_tool = std::make_unique<CZoomInTool>(this);
            break;
        case ID_ZOOM_OUT:
            m_tool = std::make_unique<CZoomOutTool>(this);
            break;
        case ID_PAN:
            m_tool = std::make_unique<CPanTool>(this);
            break;
        case ID_IDENTIFY:
            m_tool = std::make_unique<CIdentifyTool>(this);
            break;
        default:
            break;
    }
    setCursorFromTool();
}

void CCorvaneView::newMap() {
    m_highlight.clear();
    KRef<KMap> map(new KMap());
    m_control->setMap(map.get());
    redraw();
}

void CCorvaneView::redraw() {
    QStringList problems;
    {
        // errors exists just around the rendering; its messages are copied out before the block
        // ends, so slots run by the signals below are outside its lifetime.
        CEngineErrors errors;
        m_control->redrawMapNew();
        problems = errors.messages();
    }
    if (const KPaintEnv* env = m_control->getPaintEnv()) {
        for (const auto& [layer, count] : env->m_stats.unreadableByLayer) {
            problems << tr("Layer \"%1\": records unreadable: %2")
                            .arg(QString::fromLocal8Bit(layer.c_str()))
                            .arg(count);
        }
    }
    ++m_redraws;
    update();
    emit redrawn();
    if (!problems.isEmpty()) emit drawingProblems(problems);
}

// The scale is map units per pixel: at scale 2 in a view 800 pixels wide, one column moves the
// centre by 1 * 2 * 800 / 4 = 400 units, or 200 pixels.
void CCorvaneView::panBy(int columns, int rows) {
    const double scale = m_control->m_mapscale;
    if (!isUsableScale(scale)) return;
    const KPoint center = m_control->getMapCenter();
    // Screen rows grow downwards, map y upwards.
    m_control->setMapCenter(KPoint(center.m_x + columns * scale * width() / 4.0,
                                   center.m_y - rows * scale * height() / 4.0));
    redraw();
}

void CCorvaneView::zoomToExtent(const KRect& extent) {
    // The negated form refuses NaN sides as well as a reversed rectangle, since these comparisons
    // are false for NaN. Infinite sides can pass it and are caught next.
    if (!(extent.m_left <= extent.m_right && extent.m_bottom <= extent.m_top)) return;
    if (!std::isfinite(extent.m_left) || !std::isfinite(extent.m_right) ||
        !std::isfinite(extent.m_bottom) || !std::isfinite(extent.m_top)) {
        return;
    }
    if (extent.m_left == extent.m_right && extent.m_bottom == extent.m_top) {
        // A single point: centre on it at the current scale.
        m_control->setMapCenter(KPoint(extent.m_left, extent.m_bottom));
    } else {
        m_control->setMapBounds(extent);
    }
    redraw();
}

void CCorvaneView::zoomAbout(const QPoint& pixel, double factor) {
    const double oldScale = m_control->m_mapscale;
    const double newScale = oldScale / factor;
    // Both scales are checked before the control is touched, so a refused zoom changes nothing; a
    // factor of 0 gives a non-finite scale and ends here too.
    if (!isUsableScale(oldScale) || !isUsableScale(newScale)) return;
    const kcp_point at(pixel.x(), pixel.y());
    const KPoint before = m_control->screenToMap(at);
    m_control->setMapScale(newScale);
    // The same pixel now shows another point; move the centre by the
    // difference so it shows the old one again.
    const KPoint after = m_control->screenToMap(at);
    const KPoint center = m_control->getMapCenter();
    // Example: with centre x 0 and scale 10, a pixel 10 to the right of the centre shows x 100. At
    // scale 5 it shows 50, so the centre moves to 0 + 100 - 50 = 50 and the pixel shows 100 again.
    m_control->setMapCenter(
        KPoint(center.m_x + before.m_x - after.m_x, center.m_y + before.m_y - after.m_y));
    redraw();
}

void CCorvaneView::setHighlight(std::vector<CMapShape> shapes) {
    m_highlight.setShapes(std::move(shapes));
    update();
}

void CCorvaneView::clearHighlight() {
    if (m_highlight.isEmpty()) return;
    m_highlight.clear();
    update();
}

void CCorvaneView::showIdentified(const std::vector<CIdentifiedFeature>& features) {
    std::vector<CMapShape> shapes;
    for (const CIdentifiedFeature& feature : features) {
        if (feature.shape) shapes.push_back(*feature.shape);
    }
    setHighlight(std::move(shapes));
    emit identified(features);
}

bool CCorvaneView::isUsableScale(double scale) {
    return std::isfinite(scale) && scale >= kSmallestScale && scale <= kLargestScale;
}

void CCorvaneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int bytesPerLine = 0;
    const unsigned char* rows = m_control->getImageRows(&bytesPerLine);
    if (!rows) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // QImage wraps the control's rows without copying them, so they must stay valid until
    // drawImage is done.
    const QImage image(rows, int(m_control->m_width), int(m_control->m_height), bytesPerLine,
                       QImage::Format_RGB32);
    painter.drawImage(0, 0, image);
    // The highlight lies over the map's pixels; the map is not redrawn.
    m_highlight.paint(painter, *m_control);
    // A view larger than the surface (a failed resize) shows white beyond it.
    if (image.width() < width()) {
        painter.fillRect(image.width(), 0, width() - image.width(), height(), Qt::white);
    }
    if (image.height() < height()) {
        painter.fillRect(0, image.height(), width(), height() - image.height(), Qt::white);
    }
}

void CCorvaneView::resizeEvent(QResizeEvent*) {
    if (width() > 0 && height() > 0) {
        m_control->resize(std::uint32_t(width()), std::uint32_t(height()));
        redraw();
    }
}

void CCorvaneView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (m_tool) m_tool->OnLButtonDown(int(event->modifiers()), at.x(), at.y());
    } else if (event->button() == Qt::RightButton) {
        if (m_tool) m_tool->cancel();
    }
    setCursorFromTool();
}

void CCorvaneView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_tool) {
        m_tool->OnLButtonUp(int(event->modifiers()), at.x(), at.y());
    }
    setCursorFromTool();
}

void CCorvaneView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_cursor = at;
    if (m_tool) m_tool->OnMouseMove(int(event->modifiers()), at.x(), at.y());
    const KPoint point = m_control->screenToMap(kcp_point(at.x(), at.y()));
    // Position and scale are read after the tool has handled the move, so they match the map as
    // the tool left it.
    emit cursorMoved(point.m_x, point.m_y, m_control->m_mapscale);
}

void CCorvaneView::wheelEvent(QWheelEvent* event) {
    m_wheelRemainder += event->angleDelta().y();
    // Division truncates towards zero and the rest is kept: three turns of 50 give 0, 0 and then 1
    // notch, leaving 30. Turning back works the same with negative values.
    const int notches = m_wheelRemainder / kWheelNotch;
    m_wheelRemainder -= notches * kWheelNotch;
    event->accept();
    if (notches == 0) return;
    // Far beyond any useful zoom a turn only reaches the limit.
    const int steps = notches > 64 ? 64 : notches < -64 ? -64 : notches;
    // Two notches forward give a factor of 4, one back gives 0.5.
    zoomAbout(event->position().toPoint(), std::ldexp(1.0, steps));
}

void CCorvaneView::keyPressEvent(QKeyEvent* event) {
    const QPoint middle(width() / 2, height() / 2);
    switch (event->key()) {
        case Qt::Key_Escape:
            // With no tool to cancel, Escape goes on to the base class like an unhandled key.
            if (!m_tool) break;
            m_tool->cancel();
            setCursorFromTool();
            return;
        case Qt::Key_Left:
            panBy(-1, 0);
            return;
        case Qt::Key_Right:
            panBy(1, 0);
            return;
        case Qt::Key_Up:
            panBy(0, -1);
            return;
        case Qt::Key_Down:
            panBy(0, 1);
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomAbout(middle, 2.0);
            return;
        case Qt::Key_Minus:
            zoomAbout(middle, 0.5);
            return;
        case Qt::Key_Home:
            emit fullExtentRequested();
            return;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void CCorvaneView::leaveEvent(QEvent* event) {
    m_cursor.reset();
    QWidget::leaveEvent(event);
}

void CCorvaneView::setCursorFromTool() {
    if (m_tool) {
        m_tool->OnSetCursor();
    } else {
        unsetCursor();
    }
}
