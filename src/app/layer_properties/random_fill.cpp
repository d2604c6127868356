#include "layer_properties/random_fill.h"

#include <ctime>

#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"

namespace {

// Park-Miller "minimal standard": state in 1 .. 2^31 - 2.
constexpr std::uint64_t kModulus = 2147483647u;
constexpr std::uint64_t kMultiplier = 16807u;
std::uint32_t g_state = 1;

void seed(std::uint64_t value) {
    value %= kModulus;
    g_state = static_cast<std::uint32_t>(value == 0 ? 1 : value);
}

std::uint32_t drawAndReseed() {
    const std::uint32_t number = static_cast<std::uint32_t>(g_state * kMultiplier % kModulus);
    seed(number);
    return number & 0xffu;
}

}  // namespace

void SeedFillColours() {
    seed(static_cast<std::uint64_t>(std::time(nullptr)));
}

std::uint32_t NextFillColour() {
    const std::uint32_t red = drawAndReseed();
    const std::uint32_t green = drawAndReseed();
    const std::uint32_t blue = drawAndReseed();
    return 0xff000000u | (blue << 16) | (green << 8) | red;
}

kcp_paint* NewFillPaint(std::uint32_t colour) {
    auto* paint = new kcp_paint;
    paint->m_brush.reset(new kcp_solidbrush(colour));
    return paint;
}

void GiveNextFillColour(kcp_paint& paint) {
    paint.m_brush.reset(new kcp_solidbrush(NextFillColour()));
}
