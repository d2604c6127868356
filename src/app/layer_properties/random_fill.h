#pragma once
// Fill colours for new unique values: each colour comes from three draws of
// a pseudo-random generator that is re-seeded with every number drawn, so a
// run seeded from the clock gives each value its own colour.
//
// The generator is a Park-Miller one of our own, not the C library's: the
// C library's re-seeding runs hundreds of steps per seed, which cost more
// than reading the values when thousands of them get colours at once.

#include <cstdint>

class kcp_paint;

// Seeds the generator with the current time in seconds.
void SeedFillColours();
// The next colour (0xAABBGGRR): red, green and blue are the low bytes of
// three draws, alpha 255.
std::uint32_t NextFillColour();
// A default paint whose solid brush has the colour; owned by the caller.
kcp_paint* NewFillPaint(std::uint32_t colour);
// Gives the paint a solid brush of the next colour.
void GiveNextFillColour(kcp_paint& paint);
