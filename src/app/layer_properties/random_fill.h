#pragma once
// Fill colours for new unique values: each colour comes from three draws of
// a pseudo-random generator that is re-seeded with every number drawn, so a
// run seeded from the clock gives each value its own colour.
//
// The generator is a Park-Miller one of our own, not the C library's: the
// C library's re-seeding runs hundreds of steps per seed, which cost more
// than reading the values when thousands of them get colours at once.

class kcp_paint;

// Seeds the generator with the current time in seconds.
void SeedFillColours();
// Gives the paint a solid brush of the next colour: red, green and blue are
// the low bytes of three draws, alpha 255.
void GiveNextFillColour(kcp_paint& paint);
