#pragma once
// The KSP reader run over one fuzz input. Shared by the libFuzzer target
// and by the regression test that replays the inputs that once failed.

#include <cstddef>
#include <cstdint>

// What one run did, for the regression test to check.
struct KspFuzzOutcome {
    bool opened = false;
    int recordsRead = 0;
    int recordsRefused = 0;
    // Blocks read for a view of the whole header rectangle; -1 when the
    // blocks could not be walked.
    int blocksRead = -1;
};

// The input holds a .kpi and a geometry file: its first two bytes
// (little-endian) give the length of the .kpi part, cut to what the input
// holds; the .kpi bytes follow and the rest is the geometry file. Opens the
// pair, reads and converts every record the index can name, and lists the
// records of the blocks meeting the whole header rectangle and its
// upper-right quarter.
KspFuzzOutcome fuzzKsp(const std::uint8_t* data, std::size_t size);
