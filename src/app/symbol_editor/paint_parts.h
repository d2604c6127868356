#pragma once
// The parts of a paint as the editor's pages change them. A paint read from
// a document may lack its pen or brush: the part is made when the user first
// edits it, never merely by opening a page (a paint without a brush must
// keep filling nothing).

#include <cstdint>

class kcp_paint;
class kcp_pen;
class kcp_pointsymbol;
class kcp_solidbrush;

// The paint's pen, made (solid, black, width 1) when it has none.
kcp_pen& EditablePen(kcp_paint& paint);
// The paint's solid brush, made (black) when it has none.
kcp_solidbrush& EditableBrush(kcp_paint& paint);
// The colour a pen or brush swatch shows; 0 (nothing) for a missing part.
std::uint32_t PenColorOf(const kcp_paint& paint);
int PenWidthOf(const kcp_paint& paint);
std::uint32_t BrushColorOf(const kcp_paint& paint);
// The colour a colour edit starts from: the part's, or the default part's
// (opaque black) for a missing part.
std::uint32_t EditablePenColor(const kcp_paint& paint);
std::uint32_t EditableBrushColor(const kcp_paint& paint);
// The first point symbol, or none.
kcp_pointsymbol* FirstPointSymbol(const kcp_paint& paint);
// Puts the symbol (a copy) in the first place of the paint's point style,
// making the style when it has none and adding the symbol when it is empty.
void ReplaceFirstPointSymbol(kcp_paint& paint, const kcp_pointsymbol& symbol);
