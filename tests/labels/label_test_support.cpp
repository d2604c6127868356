/*
 * Prepares the surface library once for the whole test program and supplies paints, text sizes,
 * cache copies and scratch surfaces to the tests. The environment object registers itself during
 * static initialisation, so its set-up runs before the first test creates a surface.
 */
#include "label_test_support.h"

#include <gtest/gtest.h>

#include "kcp/kcp_conv.h"

namespace {

// Antialiasing off for every surface the tests create; fonts need the
// surface's application.
class LabelTestEnvironment : public testing::Environment {
public:
    void SetUp() override {
        KCPSetConfigOption("KCP_ANTIALIAS", "NO");
        ASSERT_TRUE(ensureSurfaceReady());
    }
};

// GoogleTest takes ownership of the environment and deletes it, so it must not be deleted here.
const testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new LabelTestEnvironment);

}  // namespace

KRef<kcp_paint> makeLabelPaint(std::uint32_t color, int size) {
    KRef<kcp_paint> paint(new kcp_paint());
    kcp_font font("Arial");
    font.m_size = size;
    font.m_color = color;
    // setFont hands back the previous font; the reference takes it over and releases it.
    KRef<kcp_font> old(paint->setFont(font));
    return paint;
}

KPixelSize textSize(const kcp_paint& paint, const char* text) {
    return measureText(&paint, text);
}

std::vector<ReadRecord> readRecords(KLabelCache& cache) {
    std::vector<ReadRecord> records;
    if (!cache.startReading()) return records;
    KLabelRecord record;
    while (cache.readRecord(record)) {
        ReadRecord copy;
        copy.paint = record.paint;
        // Copies just the first count pieces, because the record is reused between reads and may
        // hold more.
        copy.pieces.assign(record.pieces.begin(), record.pieces.begin() + record.count);
        records.push_back(copy);
    }
    return records;
}

TestSurface::TestSurface(int width, int height)
    : m_width(width),
      m_height(height),
      m_bitmap(createBitmap(width, height)),
      m_dc(createContext(m_bitmap)) {
    fillSurface(m_dc, kWhite);
}

TestSurface::~TestSurface() {
    // The context was created on the bitmap, so it goes first.
    deleteContext(m_dc);
    deleteBitmap(m_bitmap);
}

int TestSurface::inkCount() const {
    int count = 0;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) count += pixel(x, y) != kWhite;
    }
    return count;
}

bool TestSurface::samePixels(const TestSurface& other) const {
    if (m_width != other.m_width || m_height != other.m_height) return false;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (pixel(x, y) != other.pixel(x, y)) return false;
        }
    }
    return true;
}
