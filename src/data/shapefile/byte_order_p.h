/*
 * Builds integers and doubles from single bytes with shifts, and takes them apart the same way.
 * The little-endian 32-bit and double readers share loadLE32, and writeDoubleLE calls writeInt32LE
 * twice, so a double is stored as two halves, low half first. No length is checked: the pointer
 * must have 2, 4 or 8 bytes behind it, at any alignment.
 */
#pragma once
// Reading and writing the integers and doubles of shapefile and dBASE
// headers byte by byte, so the result does not depend on the host's order.

#include <cstdint>
#include <cstring>

namespace shapefile_bytes {

inline std::uint32_t loadLE32(const unsigned char* p) {
    // Each byte becomes unsigned before its shift, as a promoted int of 0x80 or more shifted by 24
    // would reach the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline std::int32_t readInt32LE(const unsigned char* p) {
    return static_cast<std::int32_t>(loadLE32(p));
}

inline std::int32_t readInt32BE(const unsigned char* p) {
    // The first byte is the most significant: 00 00 01 02 gives 258.
    return static_cast<std::int32_t>(std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 |
                                     std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24);
}

inline std::uint16_t readUInt16LE(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline double readDoubleLE(const unsigned char* p) {
    const std::uint64_t bits = std::uint64_t(loadLE32(p)) | std::uint64_t(loadLE32(p + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void writeInt32LE(unsigned char* p, std::int32_t value) {
    // Shifting the unsigned form keeps the two's complement pattern: -2 is written as fe ff ff ff.
    const auto bits = static_cast<std::uint32_t>(value);
    p[0] = static_cast<unsigned char>(bits);
    p[1] = static_cast<unsigned char>(bits >> 8);
    p[2] = static_cast<unsigned char>(bits >> 16);
    p[3] = static_cast<unsigned char>(bits >> 24);
}

inline void writeInt32BE(unsigned char* p, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    p[0] = static_cast<unsigned char>(bits >> 24);
    p[1] = static_cast<unsigned char>(bits >> 16);
    p[2] = static_cast<unsigned char>(bits >> 8);
    p[3] = static_cast<unsigned char>(bits);
}

inline void writeUInt16LE(unsigned char* p, std::uint16_t value) {
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

inline void writeDoubleLE(unsigned char* p, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeInt32LE(p, static_cast<std::int32_t>(bits & 0xffffffffu));
    writeInt32LE(p + 4, static_cast<std::int32_t>(bits >> 32));
}

}  // namespace shapefile_bytes
