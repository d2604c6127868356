#include "data/ogr/ogr_style_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "symbols/kcp_paint.h"

namespace {

struct KOGRStyleManagerDestroyer {
    void operator()(OGRStyleMgrH manager) const { OGR_SM_Destroy(manager); }
};
using KOGRStyleManagerPtr =
    std::unique_ptr<std::remove_pointer_t<OGRStyleMgrH>, KOGRStyleManagerDestroyer>;

struct KOGRStyleToolDestroyer {
    void operator()(OGRStyleToolH tool) const { OGR_ST_Destroy(tool); }
};
using KOGRStyleToolPtr =
    std::unique_ptr<std::remove_pointer_t<OGRStyleToolH>, KOGRStyleToolDestroyer>;

// The OGR tool's identifiers that matter here: OGR's own id follows the
// format's ("mapinfo-brush-1,ogr-brush-1").
constexpr int kNullBrush = 1;
constexpr int kDashedPen = 2;
constexpr std::uint32_t kNoFill = 0x00ffffff;

// A colour parameter as the engine's 0xAABBGGRR; none when absent or not a
// colour. OGR reads "#RRGGBB" as opaque and "#RRGGBBAA" with its alpha.
std::optional<std::uint32_t> colorParameter(OGRStyleToolH tool, int parameter) {
    int absent = 1;
    const char* text = OGR_ST_GetParamStr(tool, parameter, &absent);
    if (absent || !text) return std::nullopt;
    int red = 0, green = 0, blue = 0, alpha = 255;
    if (!OGR_ST_GetRGBFromString(tool, text, &red, &green, &blue, &alpha)) return std::nullopt;
    const auto byte = [](int value) { return static_cast<std::uint32_t>(value) & 0xff; };
    return byte(red) | byte(green) << 8 | byte(blue) << 16 | byte(alpha) << 24;
}

// A size parameter in whole pixels (OGR converts from the unit written, 72
// pixels to the inch); none when absent or not a positive finite size.
std::optional<int> pixelParameter(OGRStyleToolH tool, int parameter) {
    int absent = 1;
    const double value = OGR_ST_GetParamDbl(tool, parameter, &absent);
    if (absent || !std::isfinite(value) || value <= 0 || value > 1000) return std::nullopt;
    return static_cast<int>(std::lround(value));
}

// The number of OGR's own identifier in the tool's id list ("ogr-pen-2" of
// "mapinfo-pen-5,ogr-pen-2"); none when the list names none.
std::optional<int> ogrIdentifier(OGRStyleToolH tool, int parameter, const char* prefix) {
    int absent = 1;
    const char* ids = OGR_ST_GetParamStr(tool, parameter, &absent);
    if (absent || !ids) return std::nullopt;
    const char* found = std::strstr(ids, prefix);
    if (!found) return std::nullopt;
    const char* digits = found + std::strlen(prefix);
    if (*digits < '0' || *digits > '9') return std::nullopt;
    return std::atoi(digits);
}

void readPen(OGRStyleToolH tool, kcp_paint& paint) {
    kcp_pen& pen = *paint.m_pen;
    if (const auto color = colorParameter(tool, OGRSTPenColor)) pen.m_color = *color;
    if (const auto width = pixelParameter(tool, OGRSTPenWidth)) pen.m_width = std::max(*width, 1);
    if (ogrIdentifier(tool, OGRSTPenId, "ogr-pen-") == kDashedPen) pen.m_style = KCP_PEN_DASH;
}

void readBrush(OGRStyleToolH tool, kcp_paint& paint) {
    auto& brush = static_cast<kcp_solidbrush&>(*paint.m_brush);
    if (const auto color = colorParameter(tool, OGRSTBrushFColor)) brush.m_color = *color;
    // No fill, whatever colours the format wrote beside it (MapInfo writes
    // black). White, the paper's colour, is what the swatches of the legend
    // and the editor then show inside the outline.
    if (ogrIdentifier(tool, OGRSTBrushId, "ogr-brush-") == kNullBrush) brush.m_color = kNoFill;
}

void readSymbol(OGRStyleToolH tool, kcp_paint& paint, bool hasBrush) {
    auto& marker = static_cast<kcp_pointsymbolelement&>(*paint.m_pointstyle->m_symbols.front());
    if (const auto color = colorParameter(tool, OGRSTSymbolColor)) {
        marker.m_fillcolor = *color;
        if (!hasBrush) static_cast<kcp_solidbrush&>(*paint.m_brush).m_color = *color;
    }
    if (const auto size = pixelParameter(tool, OGRSTSymbolSize)) {
        auto& disc = static_cast<kcp_elliptical&>(*marker.m_element);
        disc.m_width = *size;
        disc.m_height = *size;
    }
}

}  // namespace

kcp_paint* paintFromOGRStyle(const char* style, OGRStyleTableH table) {
    auto* paint = new kcp_paint();
    if (!style || !*style) return paint;
    const KOGRStyleManagerPtr manager(OGR_SM_Create(table));
    if (!manager || !OGR_SM_InitStyleString(manager.get(), style)) return paint;
    const int count = OGR_SM_GetPartCount(manager.get(), nullptr);
    bool hasBrush = false;
    for (int i = 0; i < count; ++i) {
        const KOGRStyleToolPtr tool(OGR_SM_GetPart(manager.get(), i, nullptr));
        hasBrush = hasBrush || (tool && OGR_ST_GetType(tool.get()) == OGRSTCBrush);
    }
    for (int i = 0; i < count; ++i) {
        // A tool OGR does not know answers none.
        const KOGRStyleToolPtr tool(OGR_SM_GetPart(manager.get(), i, nullptr));
        if (!tool) continue;
        OGR_ST_SetUnit(tool.get(), OGRSTUPixel, 1.0);
        switch (OGR_ST_GetType(tool.get())) {
            case OGRSTCPen:
                readPen(tool.get(), *paint);
                break;
            case OGRSTCBrush:
                readBrush(tool.get(), *paint);
                break;
            case OGRSTCSymbol:
                readSymbol(tool.get(), *paint, hasBrush);
                break;
            default:
                break;
        }
    }
    return paint;
}
