#pragma once
// The placement rules: where a labelled feature's text goes on the screen.
// The drawing operations call them with screen coordinates that are already
// clipped to the view; each rule measures the text in the paint's font and
// writes a label record into the layer's label cache, or nothing when the
// label cannot be placed (a zero-length line, too short a line, a
// degenerate polygon). Null or empty texts and a null cache place nothing.

class KLabelCache;
class KLineLabelRender;
class kcp_paint;
class kcp_point;

// Centred above the point.
void placePointLabel(KLabelCache* cache, const kcp_point& point, const char* text,
                     const kcp_paint* paint);

// One clipped piece of a polyline or ring outline. With the render's
// link-same flag the piece waits in the cache to be joined with pieces of
// the same text; otherwise it is placed at once by the render's style
// (normal, along or character-along).
void placeLineLabel(KLabelCache* cache, const kcp_point* points, int n, const char* text,
                    const KLineLabelRender* render, const kcp_paint* paint);

// A screen ring of n points (without a closing point): at the centroid of a
// convex ring, on the longest horizontal chord of a concave one.
void placePolygonLabel(KLabelCache* cache, const kcp_point* points, int n, const char* text,
                       const kcp_paint* paint);
