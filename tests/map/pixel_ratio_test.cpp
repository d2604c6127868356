// A control on a high-resolution screen: the surface keeps its size in view
// pixels for every computation and draws each of them as ratio x ratio
// device pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kcp/kref.h"
#include "map/map_control_qt.h"
#include "symbols/kcp_brush.h"
#include "symbols/kcp_element.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

namespace {

// The 0xffRRGGBB word of the surface's device pixel.
std::uint32_t pixelAt(const KMapControl_qt& control, int x, int y) {
    int bytesPerLine = 0;
    const unsigned char* rows = control.getImageRows(&bytesPerLine);
    std::uint32_t word = 0;
    std::memcpy(&word, rows + std::size_t(y) * std::size_t(bytesPerLine) + std::size_t(x) * 4, 4);
    return word & 0xffffffu;
}

TEST(PixelRatio, TheSurfaceDrawsViewPixelsAtTheScreensResolution) {
    ensureSurfaceReady();
    KMapControl_qt control;
    ASSERT_TRUE(control.setPixelRatio(2.0));
    ASSERT_TRUE(control.resize(40, 30));
    EXPECT_EQ(control.m_width, 40u) << "computations stay in view pixels";
    const KPixelSize pixels = getBitmapSize(control.m_bitmap);
    EXPECT_EQ(pixels.width, 80);
    EXPECT_EQ(pixels.height, 60);

    fillSurface(control.m_hdc, 0xffffffffu);
    KRef<kcp_paint> paint(new kcp_paint());
    KRef<kcp_brush> red(new kcp_solidbrush(0xff0000ffu));
    paint->m_brush = red;
    // View pixels 10 to 14 across, 5 to 9 down: device pixels 20 to 29 and
    // 10 to 19.
    fillRect(paint.get(), control.m_hdc, kcp_rect(10, 5, 15, 10));
    const struct {
        int x, y;
        bool red;
    } probes[] = {{20, 10, true}, {29, 19, true}, {19, 10, false}, {30, 10, false},
                  {20, 9, false}, {20, 20, false}};
    for (const auto& probe : probes) {
        EXPECT_EQ(pixelAt(control, probe.x, probe.y) == 0xff0000u, probe.red)
            << probe.x << "," << probe.y;
    }
}

TEST(PixelRatio, ARatioChangeRemakesTheSurfaceAndOddRatiosAreRefused) {
    ensureSurfaceReady();
    KMapControl_qt control;
    ASSERT_TRUE(control.resize(40, 30));
    EXPECT_EQ(getBitmapSize(control.m_bitmap).width, 40);
    ASSERT_TRUE(control.setPixelRatio(1.5));
    EXPECT_EQ(getBitmapSize(control.m_bitmap).width, 60);
    EXPECT_EQ(control.m_width, 40u);
    for (const double odd : {0.5, 0.0, -2.0, 100.0}) EXPECT_FALSE(control.setPixelRatio(odd));
    EXPECT_EQ(control.getPixelRatio(), 1.5);
}

}  // namespace
