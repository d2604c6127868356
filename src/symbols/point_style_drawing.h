#pragma once
// drawPointStyle: the marker of a point feature, every symbol of the paint's
// point style in order, anchored at a screen point.

class kcp_paint;
class kcp_point;
struct KSurfaceContext;

// Element symbols take the paint's pen colour (lines) or brush colour (areas)
// unless they lock their own colours; bitmap symbols are centred on the
// anchor plus their offset (an odd size loses one pixel); glyph symbols draw
// their character centred the same way. A symbol without a bitmap, element
// or font draws nothing.
void drawPointStyle(KSurfaceContext* dc, const kcp_paint* paint, const kcp_point& point);
