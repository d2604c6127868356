// Line labels by style: normal (upright at the middle of the line), along
// (turned along the longest straight run) and character-along (one upright
// character every 20 pixels along the line).

#include <cmath>
#include <string>
#include <vector>

#include "geometry/geometry_math.h"
#include "kcp/kcp_text.h"
#include "map/label_placement_p.h"
#include "map/label_render.h"

namespace {

constexpr double kTolerance = 1e-13;
constexpr double kPi = 3.14159265;
// Segments whose directions differ by less than 3 degrees form one run.
constexpr double kRunAngle = 0.0523598775;
// Character-along: pixels between characters, and what the line must
// exceed the text width by.
constexpr double kCharacterStep = 20.0;
constexpr double kCharacterMargin = 40.0;

struct ScreenPoint {
    double x;
    double y;
};

double segmentLength(const kcp_point& a, const kcp_point& b) {
    return std::hypot(static_cast<double>(b.m_x - a.m_x), static_cast<double>(b.m_y - a.m_y));
}

double lineLength(const kcp_point* points, int n) {
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i) length += segmentLength(points[i], points[i + 1]);
    return length;
}

// The point at distance d along the line. A distance belongs to the segment
// it lies on after that segment's start, so a distance equal to a vertex's
// belongs to the segment that ends there. False beyond the end of the line
// (and at its very start).
bool pointAtDistance(const kcp_point* points, int n, double d, ScreenPoint& at) {
    double start = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const double length = segmentLength(points[i], points[i + 1]);
        const double end = start + length;
        if (d - start > kTolerance && d - end <= kTolerance) {
            const double t = (d - start) / length;
            at.x = points[i].m_x + (points[i + 1].m_x - points[i].m_x) * t;
            at.y = points[i].m_y + (points[i + 1].m_y - points[i].m_y) * t;
            return true;
        }
        start = end;
    }
    return false;
}

int truncated(double value) {
    return static_cast<int>(value);
}

int toDegrees(double radians) {
    return truncated(radians * 180.0 / kPi);
}

void placeNormal(KLabelCache* cache, const kcp_point* points, int n, const char* text,
                 const KMeasuredLabel& label) {
    const double length = lineLength(points, n);
    if (length <= kTolerance) return;
    ScreenPoint middle{};
    if (!pointAtDistance(points, n, length / 2.0, middle)) return;
    KWriteLabel(cache, label.paint, truncated(middle.x - label.width / 2), truncated(middle.y), 0,
                text);
}

// The longest straight stretch of a line: segments first to last.
struct Run {
    int first = 0;
    int last = 0;
    double length = -1.0;
};

// Step 2 of the along rule: for every start segment, the run of following
// segments whose direction stays within 3 degrees of the start's; a later
// run wins only when it is longer by more than the tolerance.
Run longestRun(const std::vector<double>& lengths, const std::vector<double>& directions) {
    Run best;
    const int segments = static_cast<int>(lengths.size());
    for (int s = 0; s < segments; ++s) {
        Run run{s, s, lengths[s]};
        while (run.last + 1 < segments &&
               std::fabs(directions[run.last + 1] - directions[s]) < kRunAngle) {
            ++run.last;
            run.length += lengths[run.last];
        }
        if (best.length < 0.0 || run.length - best.length > kTolerance) best = run;
    }
    return best;
}

// The text angle in degrees of a run met inside a segment: from the run's
// first point to its last, read from left to right (downwards when upright).
int runAngle(const kcp_point& first, const kcp_point& last) {
    if (first.m_x == last.m_x) return 270;
    if (first.m_y == last.m_y) return 0;
    const kcp_point& left = first.m_x < last.m_x ? first : last;
    const kcp_point& right = first.m_x < last.m_x ? last : first;
    return toDegrees(directionAngle(left.m_x, left.m_y, right.m_x, right.m_y));
}

// Step 4 of the along rule for a middle point P strictly inside the segment
// from a to b: P moved back by half the text width so that the text, read
// from left to right, is centred on P.
ScreenPoint anchorInSegment(const kcp_point& a, const kcp_point& b, ScreenPoint p, int halfWidth) {
    if (a.m_x == b.m_x) return {p.x, p.y - halfWidth};
    if (a.m_y == b.m_y) return {p.x - halfWidth, p.y};
    // The text starts on the left end's side: back towards a when the
    // segment runs to the right, towards b when it runs to the left.
    const kcp_point& back = a.m_x < b.m_x ? a : b;
    const double dx = p.x - back.m_x;
    const double dy = p.y - back.m_y;
    const double distance = std::hypot(dx, dy);
    return {p.x - halfWidth * dx / distance, p.y - halfWidth * dy / distance};
}

void placeAlong(KLabelCache* cache, const std::vector<kcp_point>& line, const char* text,
                const KMeasuredLabel& label) {
    const int segments = static_cast<int>(line.size()) - 1;
    if (segments < 1) return;
    std::vector<double> lengths(segments);
    std::vector<double> directions(segments);
    for (int i = 0; i < segments; ++i) {
        lengths[i] = segmentLength(line[i], line[i + 1]);
        directions[i] = directionAngle(line[i].m_x, line[i].m_y, line[i + 1].m_x, line[i + 1].m_y);
    }
    const Run run = longestRun(lengths, directions);
    if (run.length <= kTolerance || run.length < label.width / 5.0 - kTolerance) return;

    const int halfWidth = label.width / 2;
    const double half = run.length / 2.0;
    double start = 0.0;
    for (int i = run.first; i <= run.last; ++i) {
        const double end = start + lengths[i];
        if (half - end > kTolerance) {
            start = end;
            continue;
        }
        const kcp_point& a = line[i];
        const kcp_point& b = line[i + 1];
        if (std::fabs(half - end) < kTolerance) {
            // On the vertex that ends the segment: turned like the segment.
            const double theta = directions[i];
            KWriteLabel(cache, label.paint, truncated(b.m_x - std::cos(theta) * halfWidth),
                        truncated(b.m_y + std::sin(theta) * halfWidth), toDegrees(theta), text);
            return;
        }
        const double t = (half - start) / lengths[i];
        const ScreenPoint p{a.m_x + (b.m_x - a.m_x) * t, a.m_y + (b.m_y - a.m_y) * t};
        const ScreenPoint anchor = anchorInSegment(a, b, p, halfWidth);
        KWriteLabel(cache, label.paint, truncated(anchor.x), truncated(anchor.y),
                    runAngle(line[run.first], line[run.last + 1]), text);
        return;
    }
}

void placeCharacterAlong(KLabelCache* cache, const kcp_point* points, int n, const char* text,
                         const KMeasuredLabel& label) {
    const double length = lineLength(points, n);
    if (length <= kTolerance || length < label.width + kCharacterMargin - kTolerance) return;
    const std::vector<std::string> characters = KCPSplitCharacters(text);
    const double first = (length - label.width) * 0.25;
    KLabelRecord& record = cache->m_scratch;
    record.clear();
    record.paint = label.paint;
    for (std::size_t k = 0; k < characters.size(); ++k) {
        ScreenPoint at{};
        if (!pointAtDistance(points, n, first + kCharacterStep * static_cast<double>(k), at)) break;
        record.add(truncated(at.x), truncated(at.y), 0, characters[k]);
    }
    if (record.count > 0) cache->writeRecord(record);
}

// The line without repeated points: a zero-length segment has no
// direction and would cut a straight run in two.
std::vector<kcp_point> withoutRepeats(const kcp_point* points, int n) {
    std::vector<kcp_point> line;
    line.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (line.empty() || line.back().m_x != points[i].m_x || line.back().m_y != points[i].m_y)
            line.push_back(points[i]);
    }
    return line;
}

}  // namespace

void KPlaceLineByStyle(KLabelCache* cache, const kcp_point* points, int n, const char* text,
                       int style, int paint) {
    if (!cache || !points || n < 2 || !text || !*text) return;
    KMeasuredLabel label;
    label.paint = paint;
    KMeasureLabelText(cache, text, label);
    switch (style) {
        case KLLS_Along:
            placeAlong(cache, withoutRepeats(points, n), text, label);
            break;
        case KLLS_CharAlong:
            placeCharacterAlong(cache, points, n, text, label);
            break;
        default:
            placeNormal(cache, points, n, text, label);
            break;
    }
}
