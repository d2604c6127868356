// What constructing the desktop control sets up: paint environment, drivers,
// GEOS context; and saving its surface.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/driver.h"
#include "data/driver_registry.h"
#include "map/geos_context.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/paint_env.h"
#include "symbols/surface.h"

namespace {

TEST(ControlSetup, StartsWithTheDesignDefaults) {
    KMapControl_qt control;
    EXPECT_STREQ(control.getClassName(), "KMapControl_qt");
    ASSERT_NE(control.getPaintEnv(), nullptr);
    EXPECT_STREQ(control.getPaintEnv()->getClassName(), "KPaintEnv");
    EXPECT_EQ(control.m_width, 1u);
    EXPECT_EQ(control.m_height, 1u);
    EXPECT_EQ(control.m_hdc, nullptr);
    EXPECT_EQ(control.m_bgcolor, 0xffffffffu);
    EXPECT_DOUBLE_EQ(control.m_mapscale, 1.0);
    EXPECT_EQ(control.getMap(), nullptr);
    EXPECT_DOUBLE_EQ(control.m_rotation, 0.0);
}

// The constructor sees to the driver, so each lookup comes after a control is made. A second
// control must leave the same driver object in place, and names are matched with their case, so
// "memory" finds nothing.
TEST(ControlSetup, RegistersTheMemoryDriverOnce) {
    KMapControl_qt first;
    KDriver* memory = findDriver("MEMORY");
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory->getName(), "MEMORY");
    KMapControl_qt second;
    EXPECT_EQ(findDriver("MEMORY"), memory);
    EXPECT_EQ(findDriver("memory"), nullptr);
}

// Has the signature GEOS expects of a message handler. The text is ignored, and the user data
// pointer must point to an int, which is counted up.
void countMessage(const char*, void* count) {
    ++*static_cast<int*>(count);
}

TEST(ControlSetup, GeosContextIsSharedAndItsHandlersSilent) {
    KMapControl_qt control;
    GEOSContextHandle_t context = KGetGeosContext();
    ASSERT_NE(context, nullptr);

    // Someone installs handlers of their own; the next control puts the
    // silent ones back on the same context.
    int messages = 0;
    GEOSContext_setErrorMessageHandler_r(context, countMessage, &messages);
    GEOSContext_setNoticeMessageHandler_r(context, countMessage, &messages);
    KMapControl_qt second;
    EXPECT_EQ(KGetGeosContext(), context) << "one context for the process";

    testing::internal::CaptureStderr();
    GEOSWKTReader* reader = GEOSWKTReader_create_r(context);
    // The text breaks off inside the polygon, so parsing fails and returns null. GEOS reports such
    // a failure through the error handler: a count of 0 shows that countMessage was replaced, the
    // empty stderr that its replacement prints nothing there.
    GEOSGeometry* broken = GEOSWKTReader_read_r(context, reader, "POLYGON((0 0, 1");
    GEOSWKTReader_destroy_r(context, reader);
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(messages, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ControlSetup, SavesItsSurfaceAsPng) {
    KMapControl_qt control;
    const std::string path = testing::TempDir() + "map_control_surface.png";
    EXPECT_FALSE(control.saveImage(path.c_str())) << "no surface before the first resize";
    EXPECT_EQ(control.getImageRows(nullptr), nullptr);

    ASSERT_TRUE(control.resize(8, 6));
    control.m_bgcolor = 0xff00ff00;
    // The map has no layers, so the redraw leaves just the background colour on the surface.
    control.setMap(new KMap);
    control.redrawMapNew();
    ASSERT_TRUE(control.saveImage(path.c_str()));

    KBitmapPtr saved(loadBitmapFile(path.c_str()));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(getBitmapSize(saved.get()).width, 8);
    EXPECT_EQ(getBitmapSize(saved.get()).height, 6);
    // Column 7, row 5 is the last pixel of the 8 x 6 image. The background 0xff00ff00 comes back
    // as 0x0000ff00, without its alpha byte.
    EXPECT_EQ(getBitmapPixel(saved.get(), 7, 5), 0x0000ff00u);
    std::remove(path.c_str());

    int bytesPerLine = 0;
    EXPECT_NE(control.getImageRows(&bytesPerLine), nullptr);
    // A row takes 4 bytes per pixel, here 32, but may be padded to more.
    EXPECT_GE(bytesPerLine, 8 * 4);
}

}  // namespace
