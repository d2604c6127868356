/*
 * Getters assemble a value from single bytes by shifting and putters take it apart the same way,
 * so p needs no alignment, only enough bytes behind it, which is left to the caller. Signed
 * integers and doubles go through the unsigned functions, as only their bit patterns move.
 */
#pragma once
// Integers and doubles of binary file formats, read from and written to
// bytes one at a time, so the result does not depend on the host's order.
// Little-endian (LE) is the order of most formats read here; the shapefile
// headers mix in big-endian (BE) words.

#include <cstdint>
#include <cstring>

inline std::uint32_t KCPGetUInt32LE(const unsigned char* p) {
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would reach the sign bit. Bytes 78 56 34 12 give 0x12345678.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline std::uint32_t KCPGetUInt32BE(const unsigned char* p) {
    return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 |
           std::uint32_t(p[0]) << 24;
}

// Bytes FE FF FF FF are read as 0xFFFFFFFE, which becomes -2.
inline std::int32_t KCPGetInt32LE(const unsigned char* p) {
    return static_cast<std::int32_t>(KCPGetUInt32LE(p));
}

inline std::int32_t KCPGetInt32BE(const unsigned char* p) {
    return static_cast<std::int32_t>(KCPGetUInt32BE(p));
}

inline std::uint16_t KCPGetUInt16LE(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline double KCPDoubleFromBits(std::uint64_t bits) {
    double value;
    // Copying the bytes avoids the undefined behaviour of reading an integer through a double
    // pointer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline double KCPGetDoubleLE(const unsigned char* p) {
    return KCPDoubleFromBits(std::uint64_t(KCPGetUInt32LE(p)) | std::uint64_t(KCPGetUInt32LE(p + 4))
                                                                    << 32);
}

inline double KCPGetDoubleBE(const unsigned char* p) {
    return KCPDoubleFromBits(std::uint64_t(KCPGetUInt32BE(p)) << 32 |
                             std::uint64_t(KCPGetUInt32BE(p + 4)));
}

inline void KCPPutUInt32LE(unsigned char* p, std::uint32_t bits) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

inline void KCPPutUInt32BE(unsigned char* p, std::uint32_t bits) {
    // For i = 0 the shift is 24, so the highest byte goes first.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * (3 - i)));
}

inline void KCPPutInt32LE(unsigned char* p, std::int32_t value) {
    KCPPutUInt32LE(p, static_cast<std::uint32_t>(value));
}

inline void KCPPutInt32BE(unsigned char* p, std::int32_t value) {
    KCPPutUInt32BE(p, static_cast<std::uint32_t>(value));
}

inline void KCPPutUInt16LE(unsigned char* p, std::uint16_t value) {
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
}

inline void KCPPutDoubleLE(unsigned char* p, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    KCPPutUInt32LE(p, static_cast<std::uint32_t>(bits));
    // The high half goes last: 1.0, with the bits 0x3FF0000000000000, ends in the bytes F0 3F.
    KCPPutUInt32LE(p + 4, static_cast<std::uint32_t>(bits >> 32));
}
