// A unique-value render of many values loads and draws in O(n log n): a
// walk over the entries for every value read or drawn would take minutes
// at this size.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "document_test_support.h"
#include "kcp/kdata.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/unique_render.h"
#include "symbols/kcp_paint.h"
#include "symbols/kcp_pen.h"

namespace {

constexpr int kValues = 100000;

// nc.shp's counties in a unique render over NAME with kValues entries; the
// entry of value i has a pen of width i % 7 + 1. "Ashe" is entry 500.
std::string largeRenderDocument() {
    std::string paints;
    paints.reserve(kValues * 64);
    for (int i = 0; i < kValues; ++i) {
        const std::string value = i == 500 ? "Ashe" : "value " + std::to_string(i);
        paints += "<PAINT" + std::to_string(i + 2) + " VALUE=\"" + value + "\"><PEN WIDTH=\"" +
                  std::to_string(i % 7 + 1) + "\" COLOR=\"255,0,0,0\"/></PAINT" +
                  std::to_string(i + 2) + ">\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CVDOC VERSION=\"1.0\"><MAP "
           "CENTER=\"-79,35.5\" SCALE=\"0.01\"><LAYER1 NAME=\"nc\" RENDER=\"RENDER1\"><DATASET "
           "NAME=\"nc\"><DATASOURCE DIR=\"" +
           testData("vector") +
           "\" DRIVER=\"SHAPE\"/></DATASET></LAYER1></MAP><RENDER><RENDER1 TYPE=\"UNIQUE\" "
           "EXPRESSION=\"NAME\"><PAINT1/>" +
           paints + "</RENDER1></RENDER></CVDOC>";
}

TEST(LargeUniqueRender, LoadsAndDrawsInTimeProportionalToItsValues) {
    ScratchFolder folder;
    writeText(folder.file("large.xml"), largeRenderDocument());
    KMapControl_qt control;
    ASSERT_TRUE(control.resize(200, 100));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(control.fromCVDOC(folder.file("large.xml").c_str()), 1);
    control.redrawMapNew();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A few seconds even under the sanitizers; a quadratic walk takes many
    // minutes.
    EXPECT_LT(seconds, 60.0);

    const auto* layer = dynamic_cast<KFeatureLayer*>(control.getMap()->getLayer(0));
    ASSERT_TRUE(layer);
    const auto* render = dynamic_cast<const KFeatureRenderUnique*>(layer->getRender());
    ASSERT_TRUE(render);
    ASSERT_EQ(render->getEntryCount(), static_cast<std::uint32_t>(kValues));
    // Entries keep the document's order, and each value finds its own.
    for (const int i : {0, 500, 4321, kValues - 1}) {
        const std::string text = i == 500 ? "Ashe" : "value " + std::to_string(i);
        const KDataString value(text.c_str());
        EXPECT_EQ(render->findValue(&value), i);
        EXPECT_STREQ(static_cast<const KDataString*>(render->getValueAt(i))->getValue(),
                     text.c_str());
        EXPECT_EQ(render->getValuePaint(&value)->m_pen->m_width, i % 7 + 1);
    }
    const KDataString missing("Ash");
    EXPECT_EQ(render->findValue(&missing), -1);
}

}  // namespace
