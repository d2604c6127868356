#include "layer_properties/random_fill.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"

namespace {

std::uint32_t drawAndReseed() {
    const int number = std::rand();
    std::srand(static_cast<unsigned>(number));
    return static_cast<std::uint32_t>(number) & 0xffu;
}

}  // namespace

void SeedFillColours() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void GiveNextFillColour(kcp_paint& paint) {
    const std::uint32_t red = drawAndReseed();
    const std::uint32_t green = drawAndReseed();
    const std::uint32_t blue = drawAndReseed();
    // Colours are 0xAABBGGRR.
    paint.m_brush.reset(new kcp_solidbrush(0xff000000u | (blue << 16) | (green << 8) | red));
}
