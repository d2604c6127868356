#pragma once
// Small pictures of a symbol, as the legend, the render pages and the symbol
// editor show them. Each helper returns a new bitmap of w x h pixels painted
// white (owned by the caller); l, t, r and b are insets in pixels.

#include <QImage>

#include "symbols/surface.h"

class kcp_paint;

// A rectangle filled with the brush colour, outlined with the pen.
KSurfaceBitmap* CreatePolygonPreview(const kcp_paint* paint, int w, int h, int l, int t, int r,
                                     int b);
// One horizontal segment drawn with the pen.
KSurfaceBitmap* CreateLinePreview(const kcp_paint* paint, int w, int h, int l, int t, int r,
                                  int b);
// The point symbol centred in the inset area.
KSurfaceBitmap* CreatePointPreview(const kcp_paint* paint, int w, int h, int l, int t, int r,
                                   int b);

// The preview that suits a layer's geometry type (polygons and rectangles,
// lines, points and multipoints); none for other types.
KSurfaceBitmap* CreatePreviewForGeometry(const kcp_paint* paint, int geometryType, int w, int h,
                                         int l, int t, int r, int b);

// A copy of the bitmap's pixels for Qt widgets; a null image for none.
QImage BitmapToImage(const KSurfaceBitmap* bitmap);
