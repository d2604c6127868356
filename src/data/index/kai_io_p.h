#pragma once
// Record-level access to an attribute index file (.kai): little-endian
// 32-bit ints and doubles read and written at absolute offsets through the
// C library's buffered file, and records appended at the header's end
// offset. Reads never go past the file's real end, so a damaged offset or
// length makes the read fail instead of reading garbage or allocating
// without bound.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/index/kai_format.h"

namespace kai_io {

using namespace kai_format;

// Reads count consecutive ints from offset; false when any lies past the
// end of the file or the offset is negative.
bool readInts(FILE* file, std::int64_t offset, std::span<std::int32_t> values);
// One int; the fallback when it cannot be read.
std::int32_t readInt(FILE* file, std::int64_t offset, std::int32_t fallback = 0);
// Writes the ints at offset and flushes the file.
bool writeInts(FILE* file, std::int64_t offset, std::span<const std::int32_t> values);
bool writeInt(FILE* file, std::int64_t offset, std::int32_t value);

// Reads length bytes at offset; none when they do not all lie in the file.
std::optional<std::string> readBytes(FILE* file, std::int64_t offset, std::int64_t length);
std::optional<double> readDouble(FILE* file, std::int64_t offset);

// Encoding of records before they are appended.
void appendInt(std::vector<unsigned char>& record, std::int32_t value);
void appendDouble(std::vector<unsigned char>& record, double value);

// Writes the record at the header's end offset, moves the end offset past
// it and flushes; answers the record's offset, or 0 when the header cannot
// be read, the file would outgrow 32-bit offsets, or the write fails.
std::int32_t appendRecord(FILE* file, std::span<const unsigned char> record);

}  // namespace kai_io
