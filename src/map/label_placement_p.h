#pragma once
// Helpers shared by the placement rules of the three feature kinds and by
// the label stage.

#include <string>

#include "map/label_cache.h"

// A label text with the cache's reference to its paint and its size in
// that paint's font.
struct KMeasuredLabel {
    int paint = -1;
    int width = 0;
    int height = 0;
};

// False when nothing can be placed: no cache, no text, or a paint without
// a font.
bool KMeasureLabel(KLabelCache* cache, const char* text, const kcp_paint* paint,
                   KMeasuredLabel& label);
// The size of a text in the font of the cache's paint reference.
void KMeasureLabelText(KLabelCache* cache, const char* text, KMeasuredLabel& label);

// Writes a label of one piece.
void KWriteLabel(KLabelCache* cache, int paint, int x, int y, int angle, const std::string& text);

// A line placed at once by its style (normal, along, character-along).
void KPlaceLineByStyle(KLabelCache* cache, const kcp_point* points, int n, const char* text,
                       int style, int paint);
// Joins the line with the pending lines of the same text (link-same rule).
void KLinkLine(KLabelCache* cache, const kcp_point* points, int n, const char* text, int style,
               int paint);
// Places every pending line that was not joined into another, then forgets
// them all.
void KPlacePendingLines(KLabelCache* cache);
