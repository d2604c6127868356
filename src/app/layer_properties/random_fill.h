#pragma once
// Fill colours for new polygon layers and for the new values of a
// unique-value render (colours are 0xAABBGGRR, alpha 255).
//
// New layers walk round the colour wheel by the golden angle from a fixed
// start hue: each layer's hue lies far from the ones before it, and no two
// layers share a colour, however quickly they are added.
//
// New values get random colours from a Park-Miller generator of our own
// (the C library's re-seeding runs hundreds of steps per seed, which cost
// more than reading the values when thousands of them get colours at
// once). It is seeded from the clock once and then runs on, so commands in
// the same second do not repeat each other's colours; CFillColours keeps
// the values of one render apart from each other.

#include <cstdint>
#include <unordered_set>

class kcp_paint;

// The fill colour of the next new layer. User-interface thread only.
std::uint32_t NextLayerFillColour();

// The random colours of one render's values: never one of the colours
// taken (the values' and the default symbol's), never the same twice.
class CFillColours {
public:
    // Counts the colour of the paint's solid brush as taken; other brushes
    // take nothing.
    void take(const kcp_paint* paint);
    // A random colour not taken yet, which is now taken.
    std::uint32_t next();
    void clear() { m_taken.clear(); }

private:
    std::unordered_set<std::uint32_t> m_taken;
};

// A default paint whose solid brush has the colour; owned by the caller.
kcp_paint* NewFillPaint(std::uint32_t colour);
