/*
 * Turns geometries and attribute rows into byte records, keeps them in a temporary file and
 * rebuilds them by number. An append encodes the value with RecordWriter, puts the bytes at the
 * end of the data and enters offset and size in the index, whose entry number is the record
 * number. A read fetches the bytes into the store's one buffer and decodes them with RecordReader.
 * Records carry no field tags, so each get function must read exactly what its put function
 * writes, in the same order, and rows need the same field types both times.
 */
#include "data/shape/shape_edit_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polygon.h"
#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_file.h"
#include "kcp/kdata.h"

namespace {

enum { kIndexOffset, kIndexSize, kIndexInts };

// Appends ints and doubles in little-endian order.
class RecordWriter {
public:
    void putInt(int value) {
        unsigned char bytes[4];
        KCPPutInt32LE(bytes, value);
        putRaw(bytes, 4);
    }
    void putDouble(double value) {
        unsigned char bytes[8];
        KCPPutDoubleLE(bytes, value);
        putRaw(bytes, 8);
    }
    // Missing values are padded with 0.0 so that the record holds exactly n doubles, as the reader
    // expects: n = 3 with two values writes a third of 0.0.
    void putDoubles(const std::vector<double>& values, int n) {
        for (int i = 0; i < n; ++i)
            putDouble(i < static_cast<int>(values.size()) ? values[i] : 0.0);
    }
    void putBytes(const char* data, int n) {
        putRaw(reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(n));
    }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }

private:
    // Grown and copied into rather than inserted into, which GCC 12 misreads
    // as an overflow.
    void putRaw(const unsigned char* data, std::size_t n) {
        // An empty text arrives here as a null pointer with length 0, and memcpy must not be given
        // null even for no bytes.
        if (n == 0) return;
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + n);
        std::memcpy(m_bytes.data() + at, data, n);
    }

    std::vector<unsigned char> m_bytes;
};

// Reads what RecordWriter wrote; every read past the end fails the reader.
class RecordReader {
public:
    // Keeps a reference, so the bytes must outlive the reader and the store must not be read again
    // meanwhile.
    explicit RecordReader(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    int getInt() {
        if (!has(4)) return 0;
        const int value = KCPGetInt32LE(&m_bytes[m_at]);
        m_at += 4;
        return value;
    }
    double getDouble() {
        if (!has(8)) return 0.0;
        const double value = KCPGetDoubleLE(&m_bytes[m_at]);
        m_at += 8;
        return value;
    }
    std::vector<double> getDoubles(int n) {
        std::vector<double> values;
        // The count is checked against the bytes left before reserve(), so a damaged count cannot
        // ask for a huge allocation.
        if (n < 0 || !has(std::size_t(n) * 8)) return values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) values.push_back(getDouble());
        return values;
    }
    std::string getText(int n) {
        if (n < 0 || !has(n)) return {};
        std::string text(reinterpret_cast<const char*>(&m_bytes[m_at]), n);
        m_at += n;
        return text;
    }

private:
    // Once a read has failed, all later ones fail too and give zeros or empty results, so callers
    // may decode on and ask ok() at the end. With 20 bytes and m_at at 16, an int still fits but a
    // double fails.
    bool has(std::size_t n) {
        if (m_ok && m_bytes.size() - m_at >= n) return true;
        m_ok = false;
        return false;
    }
    const std::vector<unsigned char>& m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

// Each part is its count followed by all x, all y, then z and m where present. Polygons take the
// same path, as KPolygon derives from KPolyline.
void putParts(RecordWriter& out, const KPolyline& line) {
    out.putInt(line.m_partnum);
    for (int part = 0; part < line.m_partnum; ++part) {
        const int n = line.m_partcount[part];
        out.putInt(n);
        out.putDoubles(line.m_partx[part], n);
        out.putDoubles(line.m_party[part], n);
        if (line.m_hasz) out.putDoubles(line.m_partz[part], n);
        if (line.m_hasm) out.putDoubles(line.m_partm[part], n);
    }
}

void putGeometry(RecordWriter& out, const KGeometry& geometry) {
    const bool known = geometry.m_type >= KGT_Point && geometry.m_type <= KGT_MultiPoint;
    out.putInt(geometry.m_type);
    out.putInt(geometry.m_hasz);
    out.putInt(geometry.m_hasm);
    // An unknown type leaves just these three ints, and readEditGeometry() answers null for it.
    if (!known) return;
    if (geometry.m_type == KGT_Point) {
        const auto& point = static_cast<const KPoint&>(geometry);
        out.putDouble(point.m_x);
        out.putDouble(point.m_y);
        if (point.m_hasz) out.putDouble(point.m_z);
        if (point.m_hasm) out.putDouble(point.m_m);
    } else if (geometry.m_type == KGT_MultiPoint) {
        const auto& points = static_cast<const KMultiPoint&>(geometry);
        out.putInt(points.m_count);
        out.putDoubles(points.m_x, points.m_count);
        out.putDoubles(points.m_y, points.m_count);
        if (points.m_hasz) out.putDoubles(points.m_z, points.m_count);
        if (points.m_hasm) out.putDoubles(points.m_m, points.m_count);
    } else {
        putParts(out, static_cast<const KPolyline&>(geometry));
    }
}

std::unique_ptr<KGeometry> getPoint(RecordReader& in, int hasZ, int hasM) {
    // Read into named values first: as constructor arguments the two calls could run in either
    // order and swap x and y.
    const double x = in.getDouble();
    const double y = in.getDouble();
    auto point = std::make_unique<KPoint>(x, y, hasZ, hasM);
    // One stored double sets the value and both its bounds.
    if (hasZ) point->m_z = point->m_minz = point->m_maxz = in.getDouble();
    if (hasM) point->m_m = point->m_minm = point->m_maxm = in.getDouble();
    return point;
}

std::unique_ptr<KGeometry> getMultiPoint(RecordReader& in, int hasZ, int hasM) {
    const int n = in.getInt();
    const std::vector<double> x = in.getDoubles(n);
    const std::vector<double> y = in.getDoubles(n);
    // Checked before the constructor is handed n together with the arrays, which are empty after a
    // failed read.
    if (!in.ok()) return nullptr;
    auto points = std::make_unique<KMultiPoint>(x.data(), y.data(), n, hasM, hasZ);
    if (hasZ) points->m_z = in.getDoubles(n);
    if (hasM) points->m_m = in.getDoubles(n);
    points->m_dirty = 1;
    return points;
}

std::unique_ptr<KGeometry> getParts(RecordReader& in, int type, int hasZ, int hasM) {
    std::unique_ptr<KPolyline> line;
    if (type == KGT_Polygon)
        line = std::make_unique<KPolygon>(hasM, hasZ);
    else
        line = std::make_unique<KPolyline>(hasM, hasZ);
    const int parts = in.getInt();
    for (int part = 0; part < parts && in.ok(); ++part) {
        const int n = in.getInt();
        const std::vector<double> x = in.getDoubles(n);
        const std::vector<double> y = in.getDoubles(n);
        if (!in.ok() || !line->addPart(n, x.data(), y.data())) return nullptr;
        // addPart() comes first because the part's slot in m_partz and m_partm must exist. A
        // failed read here ends the loop, and readEditGeometry() then discards the line.
        if (hasZ) line->m_partz[part] = in.getDoubles(n);
        if (hasM) line->m_partm[part] = in.getDoubles(n);
    }
    line->m_dirty = 1;
    return line;
}

// A double stored in an integer field: truncated, and held within the
// range of int as the table's reader does (3e9 gives the largest int).
int truncatedToInt(double number) {
    // clamp() would pass NaN through, and converting NaN to int is undefined. The clamp below
    // likewise has to come before the cast; -2.7 gives -2.
    if (std::isnan(number)) return 0;
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(number, low, high));
}

// A number is stored behind a presence flag (1, or 0 for an absent number
// followed by a 0): an unknown number must come back unknown, not 0.
void putValue(RecordWriter& out, int fieldType, const KData* value) {
    const int type = value ? value->getType() : 0;
    const bool isNumber = type == KDT_Integer || type == KDT_Double;
    double number = 0.0;
    if (type == KDT_Integer) number = static_cast<const KDataInt*>(value)->getValue();
    if (type == KDT_Double) number = static_cast<const KDataDouble*>(value)->getValue();
    if (fieldType == KDT_Integer) {
        out.putInt(isNumber ? 1 : 0);
        out.putInt(type == KDT_Integer ? static_cast<const KDataInt*>(value)->getValue()
                                       : truncatedToInt(number));
    } else if (fieldType == KDT_Double) {
        out.putInt(isNumber ? 1 : 0);
        out.putDouble(number);
    } else if (fieldType == KDT_String) {
        // Text has no presence flag: a missing value, or a number in a text field, is written with
        // length 0 and comes back as an empty string, not as null.
        const char* text =
            type == KDT_String ? static_cast<const KDataString*>(value)->getValue() : nullptr;
        const int length = text ? static_cast<int>(std::strlen(text)) : 0;
        out.putInt(length);
        out.putBytes(text, length);
    }
}

// Returns a new object that the caller must take over, or null for an absent number. A field type
// that putValue() writes nothing for reads nothing here, so the following fields stay aligned.
KData* getValue(RecordReader& in, int fieldType) {
    if (fieldType == KDT_Integer) {
        const bool present = in.getInt() != 0;
        // Read even when the number is absent, to step over the 0 stored in its place.
        const int number = in.getInt();
        return present ? new KDataInt(number) : nullptr;
    }
    if (fieldType == KDT_Double) {
        const bool present = in.getInt() != 0;
        const double number = in.getDouble();
        return present ? new KDataDouble(number) : nullptr;
    }
    if (fieldType == KDT_String) return new KDataString(in.getText(in.getInt()).c_str());
    return nullptr;
}

}  // namespace

// Records are numbered from 1, so append() can return 0 for failure. tmpfile() gives null when no
// file can be made, which isOpen() reports.
KEditRecordStore::KEditRecordStore() : m_index(kIndexInts, 1), m_data(std::tmpfile()) {}

bool KEditRecordStore::isOpen() const {
    return m_index.isOpen() && m_data != nullptr;
}

// The file keeps its length; the next append starts again at offset 0 and overwrites the old
// bytes, which no index entry refers to any more.
void KEditRecordStore::clear() {
    m_index.clear();
    m_dataSize = 0;
}

int KEditRecordStore::append(const std::vector<unsigned char>& bytes) {
    if (!isOpen()) return 0;
    // The seek is needed because read() moves the position, and C streams require one between
    // reading and writing. The flush brings out write errors before the record gets a number.
    if (KCPFSeek(m_data.get(), m_dataSize, SEEK_SET) != 0 ||
        (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, m_data.get()) != 1) ||
        std::fflush(m_data.get()) != 0)
        return 0;
    const int number =
        m_index.append({static_cast<int>(m_dataSize), static_cast<int>(bytes.size())});
    if (number < 1) return 0;
    // Advanced only once the index has the record, so the next append overwrites a failed one.
    // After a 28-byte point (three ints, two doubles) and a 4-byte missing geometry, the next
    // record starts at 32.
    m_dataSize += static_cast<long>(bytes.size());
    return number;
}

// The result points to the store's shared buffer and holds until the next read() from the same
// store.
const std::vector<unsigned char>* KEditRecordStore::read(int number) {
    if (!m_index.load(number)) return nullptr;
    const int size = m_index.get(kIndexSize);
    if (size < 0) return nullptr;
    m_buffer.resize(size);
    // A table without fields gives rows of 0 bytes; fread would return 0 for them, which must not
    // count as a failure.
    if (KCPFSeek(m_data.get(), m_index.get(kIndexOffset), SEEK_SET) != 0 ||
        (size > 0 && KCPFRead(m_buffer.data(), size, 1, m_data.get()) != 1))
        return nullptr;
    return &m_buffer;
}

// A missing geometry gets a record too, so its number differs from 0, which the edit lists use for
// an unchanged geometry.
int appendEditGeometry(KEditRecordStore& store, const KGeometry* geometry) {
    RecordWriter out;
    if (geometry)
        putGeometry(out, *geometry);
    else
        out.putInt(0);
    return store.append(out.bytes());
}

std::unique_ptr<KGeometry> readEditGeometry(KEditRecordStore& store, int number) {
    const std::vector<unsigned char>* bytes = store.read(number);
    if (!bytes) return nullptr;
    RecordReader in(*bytes);
    const int type = in.getInt();
    if (type < KGT_Point || type > KGT_MultiPoint) return nullptr;
    const int hasZ = in.getInt();
    const int hasM = in.getInt();
    std::unique_ptr<KGeometry> geometry;
    if (type == KGT_Point)
        geometry = getPoint(in, hasZ, hasM);
    else if (type == KGT_MultiPoint)
        geometry = getMultiPoint(in, hasZ, hasM);
    else
        geometry = getParts(in, type, hasZ, hasM);
    // A record that ends too early gives null rather than a half-filled geometry.
    return in.ok() ? std::move(geometry) : nullptr;
}

int appendEditRow(KEditRecordStore& store, const std::vector<int>& fieldTypes,
                  std::span<const KRef<KData>> values) {
    RecordWriter out;
    for (std::size_t field = 0; field < fieldTypes.size(); ++field) {
        // A row shorter than the field list is filled up with absent values, so every field has
        // its place in the record.
        putValue(out, fieldTypes[field], field < values.size() ? values[field].get() : nullptr);
    }
    return store.append(out.bytes());
}

std::optional<std::vector<KRef<KData>>> readEditRow(KEditRecordStore& store,
                                                    const std::vector<int>& fieldTypes,
                                                    int number) {
    const std::vector<unsigned char>* bytes = store.read(number);
    if (!bytes) return std::nullopt;
    RecordReader in(*bytes);
    std::vector<KRef<KData>> row;
    for (int fieldType : fieldTypes) row.emplace_back(getValue(in, fieldType));
    // nullopt means the row could not be read; an absent number is a null entry within a valid
    // row.
    if (!in.ok()) return std::nullopt;
    return row;
}

KData* readEditValue(KEditRecordStore& store, const std::vector<int>& fieldTypes, int number,
                     int field) {
    if (field < 0 || field >= static_cast<int>(fieldTypes.size())) return nullptr;
    const std::vector<unsigned char>* bytes = store.read(number);
    if (!bytes) return nullptr;
    RecordReader in(*bytes);
    // The fields before it are stepped over without building their values.
    for (int i = 0; i < field; ++i) {
        // The temporary KRef releases the number at once. Text is passed over by its length,
        // without a KDataString being made.
        if (fieldTypes[i] != KDT_String) KRef<KData>(getValue(in, fieldTypes[i]));
        if (fieldTypes[i] == KDT_String) in.getText(in.getInt());
    }
    // Held in a KRef so that it is released if the read failed; detach() hands it to the caller.
    // Null can mean an absent number as well as an unreadable record.
    KRef<KData> value(getValue(in, fieldTypes[field]));
    return in.ok() ? value.detach() : nullptr;
}
