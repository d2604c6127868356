/*
 * Stores parts as parallel per-part arrays and updates the inherited envelope with each vertex or
 * value that goes in. addPart either stores a whole part or restores the earlier state, and
 * m_partnum counts only finished parts. The setters check their indexes through isVertex, and
 * cloning replays the parts through the same public methods.
 */
#include "geometry/polyline.h"

#include <algorithm>
#include <new>

#include "geometry/geometry_tolerance.h"

KPolyline::KPolyline() : KPolyline(0, 0) {}

KPolyline::KPolyline(int hasM, int hasZ) : KPolyline("KPolyline", KGT_Polyline, hasM, hasZ) {}

KPolyline::KPolyline(const char* className, int type, int hasM, int hasZ)
    : KGeometryMathEnvelope(className, type, hasM, hasZ) {}

int KPolyline::addPart(int n, const double* x, const double* y) {
    if (n < 0 || (n > 0 && (!x || !y))) return 0;
    // Counts come from data files: a part too large for memory fails cleanly
    // and leaves the geometry as it was.
    try {
        reservePart();
        m_partx.emplace_back(x, x + n);
        m_party.emplace_back(y, y + n);
        if (m_hasz) m_partz.emplace_back(n, 0.0);
        if (m_hasm) m_partm.emplace_back(n, 0.0);
    } catch (const std::bad_alloc&) {
        dropPartialPart();
        return 0;
    }
    // Nothing is counted until all the arrays are stored, so dropPartialPart can still rely on the
    // old m_partnum.
    m_partcount.push_back(n);
    ++m_partnum;
    widenXY(x, y, n);
    widenZM(m_hasz ? m_partz.back().data() : nullptr, m_hasm ? m_partm.back().data() : nullptr, n);
    return 1;
}

int KPolyline::appendPoint(int part, double x, double y) {
    if (part < 0 || part >= m_partnum) return 0;
    m_partx[part].push_back(x);
    m_party[part].push_back(y);
    if (m_hasz) m_partz[part].push_back(0.0);
    if (m_hasm) m_partm[part].push_back(0.0);
    ++m_partcount[part];
    const double zero = 0.0;
    widenXY(&x, &y, 1);
    widenZM(&zero, &zero, 1);
    return 1;
}

int KPolyline::addPoint(int part, double x, double y) {
    // With 2 parts stored, part 2 opens a new one, while 3 or -1 is refused by appendPoint.
    if (part == m_partnum) return addPart(1, &x, &y);
    return appendPoint(part, x, y);
}

int KPolyline::getPartPointCount(int part) const {
    if (part < 0 || part >= m_partnum) return 0;
    return m_partcount[part];
}

int KPolyline::setZ(int part, int i, double value) {
    if (!m_hasz || !isVertex(part, i)) return 0;
    double& stored = m_partz[part][i];
    // A value equal within the tolerance counts as success, but the stored value and the envelope
    // stay as they are.
    if (geomEqual(stored, value)) return 1;
    updateZ(stored, value);
    stored = value;
    return 1;
}

int KPolyline::setM(int part, int i, double value) {
    if (!m_hasm || !isVertex(part, i)) return 0;
    double& stored = m_partm[part][i];
    if (geomEqual(stored, value)) return 1;
    updateM(stored, value);
    stored = value;
    return 1;
}

KPolyline* KPolyline::clone() const {
    KPolyline* copy = new KPolyline(m_hasm, m_hasz);
    copyPartsInto(*copy);
    return copy;
}

// Widens from whatever the limits already hold; nothing here resets them first.
void KPolyline::widenOverAllVertices() const {
    for (int part = 0; part < m_partnum; ++part) {
        for (int i = 0; i < m_partcount[part]; ++i) {
            widenAxis(m_minx, m_maxx, m_partx[part][i]);
            widenAxis(m_miny, m_maxy, m_party[part][i]);
            if (m_hasz) widenAxis(m_minz, m_maxz, m_partz[part][i]);
            if (m_hasm) widenAxis(m_minm, m_maxm, m_partm[part][i]);
        }
    }
}

// The copy must start empty, so that each added part gets the same index as its source, and must
// carry the same Z and M flags, or setZ and setM refuse the values.
void KPolyline::copyPartsInto(KPolyline& copy) const {
    for (int part = 0; part < m_partnum; ++part) {
        copy.addPart(m_partcount[part], m_partx[part].data(), m_party[part].data());
        for (int i = 0; i < m_partcount[part]; ++i) {
            if (m_hasz) copy.setZ(part, i, m_partz[part][i]);
            if (m_hasm) copy.setM(part, i, m_partm[part][i]);
        }
    }
}

bool KPolyline::isVertex(int part, int i) const {
    return part >= 0 && part < m_partnum && i >= 0 && i < m_partcount[part];
}

void KPolyline::reservePart() {
    const std::size_t parts = static_cast<std::size_t>(m_partnum) + 1;
    m_partx.reserve(parts);
    m_party.reserve(parts);
    if (m_hasz) m_partz.reserve(parts);
    if (m_hasm) m_partm.reserve(parts);
    m_partcount.reserve(parts);
}

// A failure may leave the arrays uneven: with 2 parts stored, m_partx may hold 3 entries and
// m_party 2, and both end at 2. The minimum keeps an unflagged, empty m_partz or m_partm from
// being filled up with empty entries.
void KPolyline::dropPartialPart() {
    const std::size_t parts = static_cast<std::size_t>(m_partnum);
    m_partx.resize(std::min(m_partx.size(), parts));
    m_party.resize(std::min(m_party.size(), parts));
    m_partz.resize(std::min(m_partz.size(), parts));
    m_partm.resize(std::min(m_partm.size(), parts));
}
