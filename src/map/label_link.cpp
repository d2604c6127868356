// The link-same rule: pieces of lines with the same label text that meet
// end to end (a road cut into segments) are joined and labelled once.

#include <algorithm>
#include <new>
#include <vector>

#include "map/label_placement_p.h"

namespace {

using Points = std::vector<kcp_point>;

bool samePoint(const kcp_point& a, const kcp_point& b) {
    return a.m_x == b.m_x && a.m_y == b.m_y;
}

// Appends the line without its first point (the shared end).
void appendTail(Points& to, const Points& line) {
    to.insert(to.end(), line.begin() + 1, line.end());
}

// Joins the line to the entry's points when they share an end, tried in
// this order: both first points, the line's last and the entry's first,
// the entry's last and the line's first, both last points. False when they
// share no end.
bool joinLines(Points& entry, const Points& line) {
    if (samePoint(entry.front(), line.front())) {
        std::reverse(entry.begin(), entry.end());
        appendTail(entry, line);
    } else if (samePoint(line.back(), entry.front())) {
        Points joined = line;
        appendTail(joined, entry);
        entry.swap(joined);
    } else if (samePoint(entry.back(), line.front())) {
        appendTail(entry, line);
    } else if (samePoint(entry.back(), line.back())) {
        Points reversed(line.rbegin(), line.rend());
        appendTail(entry, reversed);
    } else {
        return false;
    }
    return true;
}

void linkLine(KLabelCache* cache, const kcp_point* points, int n, const char* text, int style,
              int paint) {
    std::vector<KLinkedLine>& entries = cache->m_linkedlines;
    Points line(points, points + n);
    // The entry that holds the line once it has joined one.
    KLinkedLine* joinedInto = nullptr;
    for (KLinkedLine& entry : entries) {
        if (entry.points.empty() || entry.text != text) continue;
        if (!joinLines(entry.points, line)) continue;
        entry.style = style;
        entry.paint = paint;
        // The whole now lives in this entry; the earlier one is emptied.
        if (joinedInto) joinedInto->points.clear();
        joinedInto = &entry;
        line = entry.points;
    }
    if (!joinedInto) entries.push_back(KLinkedLine{text, std::move(line), style, paint});
}

}  // namespace

void KLinkLine(KLabelCache* cache, const kcp_point* points, int n, const char* text, int style,
               int paint) {
    if (!cache || !points || n < 2 || !text) return;
    try {
        linkLine(cache, points, n, text, style, paint);
    } catch (const std::bad_alloc&) {
        // A line that cannot be kept loses its label; nothing else changes.
    }
}

void KPlacePendingLines(KLabelCache* cache) {
    if (!cache) return;
    for (const KLinkedLine& entry : cache->m_linkedlines) {
        if (entry.points.size() < 2) continue;
        KPlaceLineByStyle(cache, entry.points.data(), static_cast<int>(entry.points.size()),
                          entry.text.c_str(), entry.style, entry.paint);
    }
    cache->m_linkedlines.clear();
}
