#pragma once
// Fill colours for new unique values: each colour comes from three draws of
// the C library's generator, which is re-seeded with every number drawn, so
// a run seeded from the clock gives each value its own colour.

class kcp_paint;

// Seeds the generator with the current time in seconds.
void SeedFillColours();
// Gives the paint a solid brush of the next colour: red, green and blue are
// the low bytes of three draws, alpha 255.
void GiveNextFillColour(kcp_paint& paint);
