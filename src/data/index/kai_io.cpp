/*
 * Moves ints, doubles and runs of bytes between memory and an index file, in little-endian order
 * whatever the machine uses. Single ints go through the span versions, and a double travels as two
 * ints, low half first. A new record is built in a byte vector with appendInt and appendDouble and
 * then handed to appendRecord, which also moves the header's end offset.
 */
#include <array>
#include <cstring>
#include <limits>

#include "data/index/kai_io_p.h"
#include "kcp/kcp_binary_file.h"
#include "kcp/kcp_byte_order.h"

namespace kai_io {

bool readInts(FILE* file, std::int64_t offset, std::span<std::int32_t> values) {
    std::vector<unsigned char> bytes(values.size() * 4);
    if (!KCPReadAt(file, offset, bytes.data(), bytes.size())) return false;
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = KCPGetInt32LE(&bytes[4 * i]);
    return true;
}

std::int32_t readInt(FILE* file, std::int64_t offset, std::int32_t fallback) {
    std::int32_t value = fallback;
    return readInts(file, offset, {&value, 1}) ? value : fallback;
}

bool writeInts(FILE* file, std::int64_t offset, std::span<const std::int32_t> values) {
    std::vector<unsigned char> bytes(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) KCPPutInt32LE(&bytes[4 * i], values[i]);
    if (!KCPWriteAt(file, offset, bytes.data(), bytes.size())) return false;
    return std::fflush(file) == 0;
}

bool writeInt(FILE* file, std::int64_t offset, std::int32_t value) {
    return writeInts(file, offset, {&value, 1});
}

std::optional<std::string> readBytes(FILE* file, std::int64_t offset, std::int64_t length) {
    const std::int64_t available = KCPFileLength(file);
    // Comparing length with what is left after offset avoids a sum that could overflow. It also
    // comes before the allocation: a damaged length of 2000000000 in a 1000-byte file is refused
    // without reserving memory.
    if (offset < 0 || length < 0 || available < 0 || offset > available ||
        length > available - offset)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (!KCPReadAt(file, offset, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

std::optional<double> readDouble(FILE* file, std::int64_t offset) {
    std::array<std::int32_t, 2> halves;
    if (!readInts(file, offset, halves)) return std::nullopt;
    // The casts to uint32_t keep a negative low half from filling the upper 32 bits with ones.
    const std::uint64_t bits = std::uint64_t(static_cast<std::uint32_t>(halves[0])) |
                               std::uint64_t(static_cast<std::uint32_t>(halves[1])) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void appendInt(std::vector<unsigned char>& record, std::int32_t value) {
    unsigned char bytes[4];
    KCPPutInt32LE(bytes, value);
    record.insert(record.end(), bytes, bytes + 4);
}

void appendDouble(std::vector<unsigned char>& record, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendInt(record, static_cast<std::int32_t>(bits & 0xffffffffu));
    appendInt(record, static_cast<std::int32_t>(bits >> 32));
}

std::int32_t appendRecord(FILE* file, std::span<const unsigned char> record) {
    // The fallback of -1 fails the next test, so an unreadable header stops the append, as does an
    // end offset that would put the record over the header.
    const std::int32_t end = readInt(file, kHeaderEndOffset, -1);
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    // Added in 64 bits: an end of 2147483640 plus 24 bytes is 2147483664, above the limit of
    // 2147483647, where a 32-bit sum would overflow.
    if (end < kHeaderSize || std::int64_t(end) + std::int64_t(record.size()) > limit) return 0;
    if (!KCPWriteAt(file, end, record.data(), record.size())) return 0;
    if (std::fflush(file) != 0) return 0;
    // The end offset moves only after the record is written. If a step before this fails, the
    // header still names the old end and the next append starts there again.
    if (!writeInt(file, kHeaderEndOffset, end + static_cast<std::int32_t>(record.size()))) return 0;
    return end;
}

}  // namespace kai_io
