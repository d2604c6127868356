#pragma once
// Paints, surfaces and record readers for the label tests. Pixel tests run
// with antialiasing off so that the same text drawn twice gives the same
// pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "kcp/kref.h"
#include "map/label_cache.h"
#include "map/label_record.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

// A paint whose font draws labels in the colour, at the size (pixels).
KRef<kcp_paint> makeLabelPaint(std::uint32_t color = 0xff000000, int size = 20);

// The width and height of the text in the paint's font.
KPixelSize textSize(const kcp_paint& paint, const char* text);

// A copy of one record as read back from a cache.
struct ReadRecord {
    int paint = -1;
    std::vector<KLabelPiece> pieces;
};

// Every record of the cache, in order (the cache is left read through).
std::vector<ReadRecord> readRecords(KLabelCache& cache);

// A white surface of the size, drawn without antialiasing.
class TestSurface {
public:
    TestSurface(int width, int height);
    ~TestSurface();
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    KSurfaceContext* dc() const { return m_dc; }
    std::uint32_t pixel(int x, int y) const { return getSurfacePixel(m_dc, x, y); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixels that are not white.
    int inkCount() const;
    bool samePixels(const TestSurface& other) const;

private:
    int m_width;
    int m_height;
    KSurfaceBitmap* m_bitmap;
    KSurfaceContext* m_dc;
};

constexpr std::uint32_t kWhite = 0x00ffffff;
