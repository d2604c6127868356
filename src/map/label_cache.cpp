/*
 * Packs label records into one byte buffer and unpacks them in the order they were written. A
 * redraw clears the cache, writes its records, calls startReading and then readRecord until that
 * answers false. Records name their paint by an index from referencePaint, which holds only until
 * clear drops paints and records together. Running out of memory while a record is written or read
 * is answered by false.
 */
#include "map/label_cache.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "map/label_record.h"

namespace {

// A record's fields are 32-bit integers in the machine's byte order.
constexpr std::size_t kIntSize = sizeof(std::int32_t);
// x, y, angle and the text length of one piece.
constexpr std::size_t kPieceHeadSize = 4 * kIntSize;

void appendInt(std::vector<char>& buffer, int value) {
    const std::int32_t v = value;
    const std::size_t at = buffer.size();
    buffer.resize(at + sizeof(v));
    std::memcpy(buffer.data() + at, &v, sizeof(v));
}

// Fonts equal in these four fields share one cached paint, so a field that changes how text is
// drawn has to be compared here.
bool sameFont(const kcp_font& a, const kcp_font& b) {
    return a.m_name == b.m_name && a.m_size == b.m_size && a.m_color == b.m_color &&
           a.m_underline == b.m_underline;
}

// The record's bytes: paint reference, n, n x, n y, n angles, then n texts
// each as its length and its bytes.
bool encodeRecord(const KLabelRecord& record, std::vector<char>& buffer) {
    // The order written here must match readRecord. One piece with the text "AB" takes six
    // integers and two bytes: 6 * 4 + 2 = 26.
    buffer.clear();
    appendInt(buffer, record.paint);
    appendInt(buffer, record.count);
    for (int i = 0; i < record.count; ++i) appendInt(buffer, record.pieces[i].x);
    for (int i = 0; i < record.count; ++i) appendInt(buffer, record.pieces[i].y);
    for (int i = 0; i < record.count; ++i) appendInt(buffer, record.pieces[i].angle);
    for (int i = 0; i < record.count; ++i) {
        const std::string& text = record.pieces[i].text;
        // The length is stored as a signed 32-bit integer, so a longer text could not be read
        // back.
        if (text.size() > 0x7fffffffu) return false;
        appendInt(buffer, static_cast<int>(text.size()));
        buffer.insert(buffer.end(), text.begin(), text.end());
    }
    return true;
}

}  // namespace

KLabelCache::KLabelCache() : KObject("KLabelCache") {}

KLabelCache::~KLabelCache() = default;

void KLabelCache::setSurfaceSize(int width, int height) {
    m_width = width;
    m_height = height;
}

int KLabelCache::referencePaint(const kcp_paint* paint) {
    if (!paint || !paint->m_font) return -1;
    const kcp_font& font = *paint->m_font;
    // Most labels of a layer share one font: look at the latest first.
    for (std::size_t i = m_paints.size(); i-- > 0;) {
        // Fonts are compared by content, not by address: fonts A, B, A get the references 0, 1, 0.
        if (sameFont(*m_paints[i]->m_font, font)) return static_cast<int>(i);
    }
    try {
        m_paints.emplace_back(new kcp_paint(nullptr, nullptr, &font, nullptr));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(m_paints.size() - 1);
}

const kcp_paint* KLabelCache::getPaint(int reference) const {
    // This also covers the -1 of a paint without a font; drawLabels skips a record whose paint
    // comes back null.
    if (reference < 0 || static_cast<std::size_t>(reference) >= m_paints.size()) return nullptr;
    return m_paints[static_cast<std::size_t>(reference)].get();
}

bool KLabelCache::writeRecord(const KLabelRecord& record) {
    if (record.count <= 0) return false;
    std::vector<char>& bytes = m_recordbytes;
    try {
        // Encoding into a separate buffer first means that a failure halfway leaves no partial
        // record in the store.
        if (!encodeRecord(record, bytes)) return false;
        m_store.insert(m_store.end(), bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A write ends any reading under way; readRecord answers false until startReading is called
    // again.
    m_reading = false;
    ++m_recordcount;
    return true;
}

bool KLabelCache::startReading() {
    m_reading = true;
    m_readbytes = 0;
    m_readrecords = 0;
    return true;
}

bool KLabelCache::readRecord(KLabelRecord& record) {
    record.clear();
    if (!m_reading || m_readrecords >= m_recordcount) return false;
    int paint = 0;
    int n = 0;
    if (!readInt(paint) || !readInt(n)) return false;
    // Every piece needs at least its four integers in what is left.
    const std::size_t left = m_store.size() - m_readbytes;
    // Checked before the resize, so a bad count cannot ask for a huge allocation: with 40 bytes
    // left, n may be at most 40 / 16 = 2.
    if (n <= 0 || static_cast<std::size_t>(n) > left / kPieceHeadSize) return false;
    record.paint = paint;
    try {
        record.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!readInt(record.pieces[i].x)) return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!readInt(record.pieces[i].y)) return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!readInt(record.pieces[i].angle)) return false;
    }
    for (int i = 0; i < n; ++i) {
        int length = 0;
        if (!readInt(length) || !readBytes(record.pieces[i].text, length)) return false;
    }
    // Counted only once the whole record is read; after a failure the read position may stand
    // inside a record, and startReading is needed to begin again.
    ++m_readrecords;
    return true;
}

void KLabelCache::clear() {
    // The room stays for the next redraw.
    m_store.clear();
    // The counters go back together with the store, because readInt subtracts m_readbytes from the
    // store's size and would wrap around if it were larger.
    m_recordcount = 0;
    m_readbytes = 0;
    m_readrecords = 0;
    m_reading = false;
    m_linkedlines.clear();
    m_paints.clear();
}

bool KLabelCache::readInt(int& value) {
    if (m_store.size() - m_readbytes < kIntSize) return false;
    std::int32_t v = 0;
    std::memcpy(&v, m_store.data() + m_readbytes, sizeof(v));
    m_readbytes += kIntSize;
    value = v;
    return true;
}

bool KLabelCache::readBytes(std::string& text, int length) {
    // Comparing with the bytes left, rather than adding the length to the position, cannot
    // overflow.
    if (length < 0 || static_cast<std::size_t>(length) > m_store.size() - m_readbytes) return false;
    try {
        text.assign(m_store.data() + m_readbytes, static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_readbytes += static_cast<std::size_t>(length);
    return true;
}

void clearLabels(KLabelCache* cache) {
    if (cache) cache->clear();
}
