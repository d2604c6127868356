#include "data/oog/oog_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "geometry/polygon.h"

namespace {

constexpr int kSizeOffset = 0;
constexpr int kDescriptionOffset = 4;
constexpr int kDescriptionLength = 50;
constexpr int kKindOffset = 54;
constexpr int kExtentOffset = 58;
constexpr int kPointsOffset = 90;
constexpr int kPointSize = 24;
constexpr int kPolygonKind = 3;
constexpr int kMaxPoints = (kOOGRecordBytes - kPointsOffset) / kPointSize;

std::int32_t readInt32(const unsigned char* p) {
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                     std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}

double readDouble(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeInt32(unsigned char* p, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

void writeDouble(unsigned char* p, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace

KOOGRecord::KOOGRecord() {
    writeInt32(&m_bytes[kSizeOffset], kPointsOffset);
    std::memset(&m_bytes[kDescriptionOffset], ' ', kDescriptionLength);
    writeInt32(&m_bytes[kKindOffset], kPolygonKind);
    const double emptyExtent[4] = {0.0, -1.0, -1.0, 0.0};
    for (int i = 0; i < 4; ++i) writeDouble(&m_bytes[kExtentOffset + 8 * i], emptyExtent[i]);
}

std::string KOOGRecord::getDescription() const {
    std::string text(reinterpret_cast<const char*>(&m_bytes[kDescriptionOffset]),
                     kDescriptionLength);
    const std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

int KOOGRecord::getKind() const {
    return readInt32(&m_bytes[kKindOffset]);
}

KRect KOOGRecord::getExtent() const {
    const unsigned char* extent = &m_bytes[kExtentOffset];
    return KRect(readDouble(extent), readDouble(extent + 8), readDouble(extent + 16),
                 readDouble(extent + 24));
}

std::unique_ptr<KGeometry> KOOGRecord::toPolygon() const {
    if (getKind() != kPolygonKind) return nullptr;
    auto polygon = std::make_unique<KPolygon>(0, 1);
    const int count = getPointCount();
    if (count <= 0) return polygon;
    double x[kMaxPoints];
    double y[kMaxPoints];
    for (int i = 0; i < count; ++i) {
        x[i] = readDouble(&m_bytes[kPointsOffset + kPointSize * i]);
        y[i] = readDouble(&m_bytes[kPointsOffset + kPointSize * i + 8]);
    }
    if (!polygon->addPart(count, x, y)) return nullptr;
    for (int i = 0; i < count; ++i) {
        polygon->setZ(0, i, readDouble(&m_bytes[kPointsOffset + kPointSize * i + 16]));
    }
    return polygon;
}

int KOOGRecord::getPointCount() const {
    return std::min((readInt32(&m_bytes[kSizeOffset]) - kPointsOffset) / kPointSize, kMaxPoints);
}
