#pragma once
// The paint an OGR feature style gives a layer. OGR keeps each feature's look
// as a style string of drawing tools ("PEN(c:#000000,w:1px);BRUSH(...)"),
// which MapInfo and DXF files fill from their own styles. What maps cleanly
// onto the engine's paint is taken over; everything else keeps the default
// paint's value:
// - PEN: colour (alpha byte included) and width in pixels (at least 1); a
//   dashed pen ("ogr-pen-2") draws dashed.
// - BRUSH: the fore colour fills (alpha byte included); the null brush
//   ("ogr-brush-1", MapInfo's pattern 1) fills nothing: white of alpha 0,
//   whatever colours it names. A hatch fills with its fore colour.
// - SYMBOL: colour and size of the point marker; the colour also fills
//   markers when the style has no brush (markers are filled with the
//   paint's brush).
// A style naming an entry of the layer's style table ("@name") is read
// from the table.

#include <ogr_api.h>

class kcp_paint;

// A new paint, owned by the caller; the default paint when the style is
// none or says nothing the paint can hold.
kcp_paint* paintFromOGRStyle(const char* style, OGRStyleTableH table);
