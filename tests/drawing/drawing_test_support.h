#pragma once
// Shared set-up of the drawing tests: a surface without antialiasing (so
// pixels can be checked exactly) with a paint environment looking at a map
// rectangle, solid paints, and memory data sets to draw from.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/memory/memory_data_set.h"
#include "data/memory/memory_data_source.h"
#include "geometry/rect.h"
#include "kcp/kref.h"
#include "map/paint_env.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

class KFeatureLayer;
class KGeometry;

constexpr std::uint32_t kWhite = 0x00ffffff;
constexpr std::uint32_t kBlack = 0x00000000;
constexpr std::uint32_t kRed = 0x000000ff;
constexpr std::uint32_t kGreen = 0x0000ff00;
constexpr std::uint32_t kBlue = 0x00ff0000;

// Opaque versions of the colours above, for paints.
constexpr std::uint32_t opaque(std::uint32_t color) {
    return color | 0xff000000;
}

// A white surface of width x height pixels showing the map rectangle
// (left, top, right, bottom) at one scale on both axes, as a redraw would
// set up the environment.
class DrawingCanvas {
public:
    DrawingCanvas(int width, int height, const KRect& bounds, double rotation = 0.0);
    ~DrawingCanvas();

    DrawingCanvas(const DrawingCanvas&) = delete;
    DrawingCanvas& operator=(const DrawingCanvas&) = delete;

    KPaintEnv* env() const { return m_env.get(); }
    KSurfaceContext* dc() const { return m_dc; }
    std::uint32_t pixel(int x, int y) const { return getSurfacePixel(m_dc, x, y); }
    // Pixels of the colour in the whole surface, or in the box (left, top)
    // to (right, bottom), both inclusive.
    int count(std::uint32_t color) const;
    int countIn(std::uint32_t color, int left, int top, int right, int bottom) const;
    void clear() { fillSurface(m_dc, kWhite); }

private:
    KBitmapPtr m_bitmap;
    KSurfaceContext* m_dc = nullptr;
    KRef<KPaintEnv> m_env;
    int m_width;
    int m_height;
};

// A paint that fills with one colour and draws lines with another (width
// 1, solid); a fill colour with alpha 0 fills nothing.
KRef<kcp_paint> makePaint(std::uint32_t fill, std::uint32_t pen);

// A memory data set with one string field "NAME" (and an optional CRS),
// and layers on it.
class MemorySet {
public:
    explicit MemorySet(const char* crsWkt = nullptr);

    KMemoryDataSet* set() const { return m_set; }
    // Saves a feature with the geometry (taken) and the name (none: absent).
    void add(KGeometry* geometry, const char* name = nullptr);
    // A new memory layer on the set, owned by the caller's handle.
    KRef<KFeatureLayer> layer() const;

private:
    KRef<KMemoryDataSource> m_source;
    KMemoryDataSet* m_set = nullptr;
};

// The path of a file of the test data folder.
std::string testDataPath(const char* relative);
