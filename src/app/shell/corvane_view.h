#pragma once
// CCorvaneView: the map view. It owns the engine's map control for its whole
// life and the active map tool, shows the control's off-screen surface and
// hands mouse events to the tool. Every change of the map ends in redraw():
// one redrawMapNew of the control, then a repaint that only copies pixels.

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "identify/identify_query.h"
#include "identify/map_highlight.h"
#include "kcp/kref.h"
#include "map/map_control_qt.h"

class CMapTool;
class KLayer;

class CCorvaneView : public QWidget {
    Q_OBJECT

public:
    explicit CCorvaneView(QWidget* parent = nullptr);
    ~CCorvaneView() override;

    KMapControl_qt* control() const { return m_control.get(); }
    CMapTool* tool() const { return m_tool.get(); }

    // Makes the tool of the command (zoom in, zoom out, pan, identify) the
    // active one; the previous tool is destroyed.
    void selectTool(int command);
    // Gives the control a new empty map and redraws.
    void newMap();
    // Redraws the map into the control's surface and repaints the view.
    void redraw();
    // Fits the view to the rectangle (nothing for an empty or unusable one).
    void zoomToExtent(const KRect& extent);
    // Zooms by the factor (2 zooms in one step) about the view pixel, which
    // keeps showing the same map point.
    void zoomAbout(const QPoint& pixel, double factor);
    // Scales the view may take: positive and finite, within what the view
    // transform can turn into pixels.
    static bool isUsableScale(double scale);

    // Features drawn over the map image in the highlight colour; setting
    // them repaints the view without redrawing the map.
    void setHighlight(std::vector<CMapShape> shapes);
    void clearHighlight();
    const CMapHighlight& highlight() const { return m_highlight; }
    // What the identify tool found: highlighted, then passed on.
    void showIdentified(const std::vector<CIdentifiedFeature>& features);

    // The number of complete redraws so far (the screenshot mode waits for
    // the first one).
    int redrawCount() const { return m_redraws; }

    // Where the mouse is over the view; none when it is elsewhere.
    std::optional<QPoint> cursorPixel() const { return m_cursor; }

    // Moves the map by a quarter of the view in the direction (arrow keys).
    void panBy(int columns, int rows);

signals:
    // The cursor moved over the view: its map position and the scale.
    void cursorMoved(double x, double y, double scale);
    // A redraw has completed.
    void redrawn();
    // What went wrong in the last redraw (engine messages, layers with
    // records that could not be read); not sent when nothing did.
    void drawingProblems(const QStringList& messages);
    // Home: the user asks for the full extent.
    void fullExtentRequested();
    // The identify tool found these features (none: nothing there).
    void identified(const std::vector<CIdentifiedFeature>& features);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setCursorFromTool();

    KRef<KMapControl_qt> m_control;
    std::unique_ptr<CMapTool> m_tool;
    CMapHighlight m_highlight;
    // Wheel turns smaller than a notch (touchpads) add up to one.
    int m_wheelRemainder = 0;
    int m_redraws = 0;
    std::optional<QPoint> m_cursor;
};
