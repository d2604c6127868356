#pragma once
// The map tools: the view hands its mouse events to one active tool, which
// ends in the same engine calls (scale, centre, redraw) as every other way
// of moving the map.
//
// The zoom tools track a rubber band from the press until the release
// (Escape or the right button cancel it); the pan tool drags a snapshot of
// the map image and recentres the map on release.

#include <QPoint>
#include <QRect>
#include <memory>

#include "symbols/surface.h"

class CCorvaneView;
class QRubberBand;

class CMapTool {
public:
    explicit CMapTool(CCorvaneView* view) : m_view(view) {}
    virtual ~CMapTool();
    virtual void OnLButtonDown(int flags, int x, int y);
    virtual void OnLButtonUp(int flags, int x, int y);
    virtual void OnMouseMove(int flags, int x, int y);
    // Sets the tool's cursor on the view; answers the reply to the request.
    virtual int OnSetCursor();
    // Escape or the right button: gives up a gesture in progress.
    virtual void cancel() {}

protected:
    CCorvaneView* m_view;
};

// Zooming by a dragged rectangle; in zooms in, out zooms out.
class CZoomTool : public CMapTool {
public:
    CZoomTool(CCorvaneView* view, bool in);
    ~CZoomTool() override;
    void OnLButtonDown(int flags, int x, int y) override;
    void OnLButtonUp(int flags, int x, int y) override;
    void OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor() override;
    void cancel() override;

    // The zoom of a finished rectangle (normalised, in view pixels): nothing
    // for a rectangle without width or height.
    void zoomToRectangle(const QRect& rectangle);

private:
    bool m_in;
    std::unique_ptr<QRubberBand> m_band;
    QPoint m_anchor;
};

class CZoomInTool : public CZoomTool {
public:
    explicit CZoomInTool(CCorvaneView* view) : CZoomTool(view, true) {}
};

class CZoomOutTool : public CZoomTool {
public:
    explicit CZoomOutTool(CCorvaneView* view) : CZoomTool(view, false) {}
};

class CPanTool : public CMapTool {
public:
    explicit CPanTool(CCorvaneView* view) : CMapTool(view) {}
    ~CPanTool() override;
    void OnLButtonDown(int flags, int x, int y) override;
    void OnLButtonUp(int flags, int x, int y) override;
    void OnMouseMove(int flags, int x, int y) override;
    int OnSetCursor() override;
    void cancel() override;

    bool isDragging() const { return m_dragging; }

private:
    void releaseSnapshot();

    bool m_dragging = false;
    QPoint m_start;
    KBitmapPtr m_snapshot;
};
