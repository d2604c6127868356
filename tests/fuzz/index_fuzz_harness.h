#pragma once
// The attribute index reader and writer run over one fuzz input. Shared by
// the libFuzzer target and by the regression test that replays the inputs
// that once failed.

#include <cstddef>
#include <cstdint>

// What one run did, for the regression test to check.
struct IndexFuzzOutcome {
    int indexes = 0;
    int searches = 0;
    int searchesFailed = 0;
    bool built = false;
};

// The input is a .kai file. Lists its indexes, searches each of the first
// eight for an int, a double and a text under every operator, then adds an
// index of a few values to the file and searches that one.
IndexFuzzOutcome fuzzIndexFile(const std::uint8_t* data, std::size_t size);
