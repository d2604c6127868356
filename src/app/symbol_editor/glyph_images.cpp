#include "symbol_editor/glyph_images.h"

#include "common/symbol_preview.h"
#include "symbols/kcp_paint.h"
#include "symbols/point_style_drawing.h"

std::vector<QImage> MakeGlyphImages(const QString& face) {
    kcp_font font(face.toLocal8Bit().constData());
    font.m_size = 12;
    font.m_color = 0xff000000;
    kcp_paint paint;
    const KRef<kcp_pointsymbol> replaced(
        paint.m_pointstyle->setSymbol(kcp_pointsymbolfont(font, 0)));
    // One glyph marker, its code changed for each picture.
    auto* glyph = static_cast<kcp_pointsymbolfont*>(paint.m_pointstyle->m_symbols.front().get());

    std::vector<QImage> images;
    images.reserve(kGlyphCount);
    // The pictures are what CreatePointPreview makes (white, the marker at
    // the centre), drawn one after another on a single bitmap: making a
    // bitmap and a context for each would cost as much as the glyphs.
    const KBitmapPtr bitmap(createBitmap(kGlyphImageSize, kGlyphImageSize));
    KSurfaceContext* dc = bitmap ? createContext(bitmap.get()) : nullptr;
    const kcp_point centre(kGlyphImageSize / 2, kGlyphImageSize / 2);
    for (int code = 0; code < kGlyphCount && dc; ++code) {
        glyph->m_charcode = code;
        fillSurface(dc, 0xffffffff);
        drawPointStyle(dc, &paint, centre);
        images.push_back(BitmapToImage(bitmap.get()));
    }
    if (dc) deleteContext(dc);
    return images;
}
