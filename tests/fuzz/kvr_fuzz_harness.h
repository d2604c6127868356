#pragma once
// The KVR reader and layer run over one fuzz input. Shared by the libFuzzer
// target and by the test that replays inputs through it.

#include <cstddef>
#include <cstdint>

// What one run did, for the tests to check.
struct KvrFuzzOutcome {
    bool opened = false;
    // Views that drew a level, and the tiles they read.
    int viewsDrawn = 0;
    int tilesRead = 0;
};

// The input is a .kvr file. Opens it through the KVR driver and, when it
// opens, draws it into a small surface: the whole extent, the centre at a
// quarter of the finest resolution, each level's own resolution, and a
// rotated view.
KvrFuzzOutcome fuzzKvr(const std::uint8_t* data, std::size_t size);
