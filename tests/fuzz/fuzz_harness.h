#pragma once
// The shapefile and dBASE readers run over one fuzz input. Shared by the
// libFuzzer targets and by the regression test that replays the inputs
// that once failed.

#include <cstddef>
#include <cstdint>

// What one run did, for the regression test to check.
struct FuzzOutcome {
    bool opened = false;
    int recordsRead = 0;
    int recordsRefused = 0;
    // The .shp length after the record was written back (shapefile runs):
    // a rewrite may append one record, no more.
    long long shpLength = 0;
};

// The input holds a .shx and a .shp: its first two bytes (little-endian)
// give the length of the .shx part, cut to what the input holds; the .shx
// bytes follow and the rest is the .shp. Opens the pair, reads every record
// and its index entry, and writes the first readable record back in place.
FuzzOutcome fuzzShapefile(const std::uint8_t* data, std::size_t size);

// The input is a .dbf. Opens it, reads every record as a row and every
// field as text and number, then adds a field and appends a record.
FuzzOutcome fuzzTable(const std::uint8_t* data, std::size_t size);
