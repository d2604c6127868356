#include "symbol_editor/glyph_images.h"

#include <QChar>
#include <QFont>
#include <QRawFont>

#include "common/symbol_preview.h"
#include "symbols/kcp_paint.h"
#include "symbols/point_style_drawing.h"

namespace {

// The first code after the blank.
constexpr int kFirstVisibleCode = 33;

}  // namespace

std::vector<bool> FaceGlyphs(const QString& face) {
    QFont font;
    font.setFamilies({face});
    // The face's own character map: a font's fallbacks (which the map's
    // drawing lets stand in) do not count.
    const QRawFont raw = QRawFont::fromFont(font);
    std::vector<bool> has(kGlyphCount, false);
    if (!raw.isValid()) return has;
    for (int code = 0; code < kGlyphCount; ++code) {
        const auto ucs4 = static_cast<char32_t>(code);
        has[std::size_t(code)] =
            QChar::category(ucs4) != QChar::Other_Control && raw.supportsCharacter(uint(code));
    }
    return has;
}

int FirstVisibleGlyph(const QString& face) {
    const std::vector<bool> has = FaceGlyphs(face);
    for (int code = kFirstVisibleCode; code < kGlyphCount; ++code) {
        if (has[std::size_t(code)]) return code;
    }
    return kFirstVisibleCode;
}

std::vector<QImage> MakeGlyphImages(const QString& face) {
    const std::vector<bool> has = FaceGlyphs(face);
    kcp_font font(face.toLocal8Bit().constData());
    font.m_size = 12;
    font.m_color = 0xff000000;
    kcp_paint paint;
    const KRef<kcp_pointsymbol> replaced(
        paint.m_pointstyle->setSymbol(kcp_pointsymbolfont(font, 0)));
    // One glyph marker, its code changed for each picture.
    auto* glyph = static_cast<kcp_pointsymbolfont*>(paint.m_pointstyle->m_symbols.front().get());

    std::vector<QImage> images(kGlyphCount);
    // The pictures are what CreatePointPreview makes (white, the marker at
    // the centre), drawn one after another on a single bitmap: making a
    // bitmap and a context for each would cost as much as the glyphs.
    const KBitmapPtr bitmap(createBitmap(kGlyphImageSize, kGlyphImageSize));
    KSurfaceContext* dc = bitmap ? createContext(bitmap.get()) : nullptr;
    const kcp_point centre(kGlyphImageSize / 2, kGlyphImageSize / 2);
    for (int code = 0; code < kGlyphCount && dc; ++code) {
        if (!has[std::size_t(code)]) continue;
        glyph->m_charcode = code;
        fillSurface(dc, 0xffffffff);
        drawPointStyle(dc, &paint, centre);
        images[std::size_t(code)] = BitmapToImage(bitmap.get());
    }
    if (dc) deleteContext(dc);
    return images;
}
