#include "layer_properties/random_fill.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"

namespace {

// ---- Layers: golden-angle hues ----

// A soft green, the colour of land, for the first layer.
constexpr double kStartHue = 0.25;
// The golden ratio's fraction of a turn: successive hues never line up, and
// each new one falls into the widest gap left by those before it.
constexpr double kGoldenTurn = 0.6180339887498949;
// Once round the wheel (about every eight layers) the saturation and the
// brightness move on, so that near hues of later turns still differ.
constexpr int kLayersPerTurn = 8;
constexpr double kSaturations[] = {0.45, 0.30, 0.60};
constexpr double kValues[] = {0.92, 0.82};

std::uint32_t engineColour(const QColor& colour) {
    return 0xff000000u | (std::uint32_t(colour.blue()) << 16) |
           (std::uint32_t(colour.green()) << 8) | std::uint32_t(colour.red());
}

// The step's colour, shaded: each shade a little darker, and past the
// darkest a little more saturated.
std::uint32_t layerColour(int step, int shades) {
    constexpr int kShadesPerSaturation = 50;
    const double hue = std::fmod(kStartHue + step * kGoldenTurn, 1.0);
    const int turn = step / kLayersPerTurn;
    const double saturation =
        std::min(1.0, kSaturations[turn % 3] + 0.01 * (shades / kShadesPerSaturation));
    const double value = kValues[(turn / 3) % 2] - 0.01 * (shades % kShadesPerSaturation);
    return engineColour(QColor::fromHsvF(float(hue), float(saturation), float(value)));
}

// ---- Values: Park-Miller "minimal standard", state in 1 .. 2^31 - 2 ----

constexpr std::uint64_t kModulus = 2147483647u;
constexpr std::uint64_t kMultiplier = 16807u;

std::uint32_t& generatorState() {
    static std::uint32_t state = [] {
        const std::uint64_t seed = static_cast<std::uint64_t>(std::time(nullptr)) % kModulus;
        return static_cast<std::uint32_t>(seed == 0 ? 1 : seed);
    }();
    return state;
}

std::uint32_t drawByte() {
    std::uint32_t& state = generatorState();
    state = static_cast<std::uint32_t>(state * kMultiplier % kModulus);
    return state & 0xffu;
}

std::uint32_t randomColour() {
    const std::uint32_t red = drawByte();
    const std::uint32_t green = drawByte();
    const std::uint32_t blue = drawByte();
    return 0xff000000u | (blue << 16) | (green << 8) | red;
}

}  // namespace

std::uint32_t NextLayerFillColour() {
    static int step = 0;
    static std::unordered_set<std::uint32_t> given;
    // After some hundreds of layers a hue comes so near an earlier one of
    // the same saturation and brightness that the bytes are the same: the
    // colour is then shaded a little darker, keeping its hue.
    int shades = 0;
    std::uint32_t colour = layerColour(step, shades);
    while (!given.insert(colour).second) colour = layerColour(step, ++shades);
    ++step;
    return colour;
}

void CFillColours::take(const kcp_paint* paint) {
    const auto* brush = paint ? dynamic_cast<const kcp_solidbrush*>(paint->m_brush.get()) : nullptr;
    if (brush) m_taken.insert(brush->m_color | 0xff000000u);
}

std::uint32_t CFillColours::next() {
    std::uint32_t colour = randomColour();
    while (!m_taken.insert(colour).second) colour = randomColour();
    return colour;
}

kcp_paint* NewFillPaint(std::uint32_t colour) {
    auto* paint = new kcp_paint;
    paint->m_brush.reset(new kcp_solidbrush(colour));
    return paint;
}
