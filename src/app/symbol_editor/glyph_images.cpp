#include "symbol_editor/glyph_images.h"

#include "common/symbol_preview.h"
#include "symbols/kcp_paint.h"

std::vector<QImage> MakeGlyphImages(const QString& face) {
    kcp_font font(face.toLocal8Bit().constData());
    font.m_size = 12;
    font.m_color = 0xff000000;
    kcp_paint paint;
    const KRef<kcp_pointsymbol> replaced(paint.m_pointstyle->setSymbol(kcp_pointsymbolfont(font, 0)));
    // One glyph marker, its code changed for each picture.
    auto* glyph = static_cast<kcp_pointsymbolfont*>(paint.m_pointstyle->m_symbols.front().get());

    std::vector<QImage> images;
    images.reserve(kGlyphCount);
    for (int code = 0; code < kGlyphCount; ++code) {
        glyph->m_charcode = code;
        const KBitmapPtr bitmap(
            CreatePointPreview(&paint, kGlyphImageSize, kGlyphImageSize, 0, 0, 0, 0));
        images.push_back(BitmapToImage(bitmap.get()));
    }
    return images;
}
