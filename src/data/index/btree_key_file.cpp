/*
 * Stores a field value as a key record and reads it back, with single links changed in place.
 * write lays out five integers and the encoded value and appends them in one go; load reads those
 * integers back in the same order. getValue picks the decoder by the stored type and keeps the
 * result in the view. encodeValue and readValue mirror each other, so a change to one layout needs
 * the same change in the other.
 */
#include "data/index/btree_key_file.h"

#include <array>
#include <cstring>

#include "data/index/kai_io_p.h"

namespace {

// Byte positions within the record. The record-number tree's offset lies at 12, between the right
// child and the type, and the value starts right after the 20 fixed bytes.
constexpr int kNodeOffset = 0;
constexpr int kLeftOffset = 4;
constexpr int kRightOffset = 8;
constexpr int kTypeOffset = 16;
constexpr int kValueOffset = 20;

// The value's bytes as the key record stores them; false for an absent
// text or a text too long for its 32-bit length.
bool encodeValue(const KData& value, std::vector<unsigned char>& record) {
    // A text is stored as its length and its bytes without a terminator: "Oslo" takes 4 + 4 bytes,
    // which makes a record of 28.
    switch (value.getType()) {
        case KDT_Integer:
            kai_io::appendInt(record, static_cast<const KDataInt&>(value).getValue());
            return true;
        case KDT_Double:
            kai_io::appendDouble(record, static_cast<const KDataDouble&>(value).getValue());
            return true;
        case KDT_String: {
            const char* text = static_cast<const KDataString&>(value).getValue();
            if (!text) return false;
            const std::size_t length = std::strlen(text);
            if (length > 0x7fffffff) return false;
            kai_io::appendInt(record, static_cast<std::int32_t>(length));
            record.insert(record.end(), text, text + length);
            return true;
        }
        default:
            return false;
    }
}

// Answers a new object that the caller owns, or null when the bytes cannot be read or the type is
// unknown.
KData* readValue(FILE* file, std::int64_t at, std::int32_t type) {
    switch (type) {
        case kai_format::kTypeInt: {
            std::int32_t number;
            if (!kai_io::readInts(file, at, {&number, 1})) return nullptr;
            return new KDataInt(number);
        }
        case kai_format::kTypeDouble: {
            const std::optional<double> number = kai_io::readDouble(file, at);
            return number ? new KDataDouble(*number) : nullptr;
        }
        case kai_format::kTypeText: {
            std::int32_t length;
            if (!kai_io::readInts(file, at, {&length, 1})) return nullptr;
            // The bytes follow the 4-byte length, so for a key at offset 100 the length is at 120
            // and the text at 124.
            const std::optional<std::string> text = kai_io::readBytes(file, at + 4, length);
            // encodeValue measures with strlen, so a text it stored holds no zero byte that would
            // cut it short here.
            return text ? new KDataString(text->c_str()) : nullptr;
        }
        default:
            return nullptr;
    }
}

}  // namespace

KBTreeKeyFile::KBTreeKeyFile(FILE* file, std::int32_t offset)
    : KObject("KBTreeKeyFile"), m_file(file), m_offset(offset) {}

std::int32_t KBTreeKeyFile::write(FILE* file, std::int32_t node, std::int32_t idTree,
                                  const KData& value) {
    std::vector<unsigned char> record;
    // The type goes in as getType() gives it while readValue compares it with the kai_format
    // codes, so both sets of numbers must agree.
    for (std::int32_t field : {node, 0, 0, idTree, value.getType()})
        kai_io::appendInt(record, field);
    // Encoding comes before the append, so a value that cannot be stored leaves the file
    // untouched.
    if (!encodeValue(value, record)) return 0;
    return kai_io::appendRecord(file, record);
}

std::optional<KBTreeKey> KBTreeKeyFile::load() const {
    std::array<std::int32_t, kFixedSize / 4> ints;
    // Offsets inside the header are refused, which also covers 0, the mark for no record.
    if (m_offset < kai_format::kHeaderSize || !kai_io::readInts(m_file, m_offset, ints))
        return std::nullopt;
    return KBTreeKey{ints[0], ints[1], ints[2], ints[3], ints[4]};
}

// The three setters overwrite one integer each and leave the value alone, so a value already kept
// by the view stays valid.
bool KBTreeKeyFile::setNode(std::int32_t node) const {
    return kai_io::writeInt(m_file, m_offset + kNodeOffset, node);
}

bool KBTreeKeyFile::setLeft(std::int32_t left) const {
    return kai_io::writeInt(m_file, m_offset + kLeftOffset, left);
}

bool KBTreeKeyFile::setRight(std::int32_t right) const {
    return kai_io::writeInt(m_file, m_offset + kRightOffset, right);
}

const KData* KBTreeKeyFile::getValue() const {
    if (!m_valueRead && m_offset >= kai_format::kHeaderSize) {
        // Set before the read, so a value that failed to load stays null and is not tried again.
        // The pointer handed out belongs to the view and ends with it.
        m_valueRead = true;
        const std::int32_t type = kai_io::readInt(m_file, m_offset + kTypeOffset);
        m_value.reset(readValue(m_file, std::int64_t(m_offset) + kValueOffset, type));
    }
    return m_value.get();
}
