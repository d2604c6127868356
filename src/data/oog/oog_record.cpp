/*
 * Stores the record as little-endian bytes and decodes each value when asked, with the offsets
 * below shared by the constructor and the readers. The doubles start at offset 58, which is not
 * aligned, so values go through the byte order helpers and not through cast pointers.
 */
#include "data/oog/oog_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "geometry/polygon.h"
#include "kcp/kcp_byte_order.h"

namespace {

constexpr int kSizeOffset = 0;
constexpr int kDescriptionOffset = 4;
constexpr int kDescriptionLength = 50;
constexpr int kKindOffset = 54;
constexpr int kExtentOffset = 58;
constexpr int kPointsOffset = 90;
constexpr int kPointSize = 24;
constexpr int kPolygonKind = 3;
// (250 - 90) / 24 gives 6 whole points.
constexpr int kMaxPoints = (kOOGRecordBytes - kPointsOffset) / kPointSize;

}  // namespace

KOOGRecord::KOOGRecord() {
    KCPPutInt32LE(&m_bytes[kSizeOffset], kPointsOffset);
    // getDescription trims spaces only; the array's initial zero bytes would stay in the text.
    std::memset(&m_bytes[kDescriptionOffset], ' ', kDescriptionLength);
    KCPPutInt32LE(&m_bytes[kKindOffset], kPolygonKind);
    // Both minimums (0) exceed their maximums (-1), which marks the extent as empty.
    const double emptyExtent[4] = {0.0, -1.0, -1.0, 0.0};
    for (int i = 0; i < 4; ++i) KCPPutDoubleLE(&m_bytes[kExtentOffset + 8 * i], emptyExtent[i]);
}

std::string KOOGRecord::getDescription() const {
    std::string text(reinterpret_cast<const char*>(&m_bytes[kDescriptionOffset]),
                     kDescriptionLength);
    const std::size_t last = text.find_last_not_of(' ');
    // A description of spaces only has no last character to keep and becomes "".
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

int KOOGRecord::getKind() const {
    return KCPGetInt32LE(&m_bytes[kKindOffset]);
}

KRect KOOGRecord::getExtent() const {
    const unsigned char* extent = &m_bytes[kExtentOffset];
    return KRect(KCPGetDoubleLE(extent), KCPGetDoubleLE(extent + 8), KCPGetDoubleLE(extent + 16),
                 KCPGetDoubleLE(extent + 24));
}

std::unique_ptr<KGeometry> KOOGRecord::toPolygon() const {
    if (getKind() != kPolygonKind) return nullptr;
    auto polygon = std::make_unique<KPolygon>(0, 1);
    const int count = getPointCount();
    if (count <= 0) return polygon;
    double x[kMaxPoints];
    double y[kMaxPoints];
    for (int i = 0; i < count; ++i) {
        x[i] = KCPGetDoubleLE(&m_bytes[kPointsOffset + kPointSize * i]);
        y[i] = KCPGetDoubleLE(&m_bytes[kPointsOffset + kPointSize * i + 8]);
    }
    if (!polygon->addPart(count, x, y)) return nullptr;
    // addPart takes only x and y, so Z is set once the part exists.
    for (int i = 0; i < count; ++i) {
        polygon->setZ(0, i, KCPGetDoubleLE(&m_bytes[kPointsOffset + kPointSize * i + 16]));
    }
    return polygon;
}

int KOOGRecord::getPointCount() const {
    // Size 162 gives 3 points; size 1000 would give 37 and is cut to 6, which keeps toPolygon
    // inside its arrays. A size below 90 gives 0 or less, read as no points.
    return std::min((KCPGetInt32LE(&m_bytes[kSizeOffset]) - kPointsOffset) / kPointSize,
                    kMaxPoints);
}
