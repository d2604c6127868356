// Layer entries whose data cannot be reopened: kept by the map as it read
// them and written back in their places when the map is saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "kcp/kref.h"
#include "map/layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/unavailable_layer.h"

namespace fs = std::filesystem;

namespace {

// One render for each entry of documentText that names one. RENDER2 belongs to the entry that
// cannot be opened, so it must survive a save although no opened layer uses it.
const char* const kRenders =
    "<RENDER1 TYPE=\"SIMPLE\"><PAINT1><PEN WIDTH=\"3\" COLOR=\"255,255,0,0\"/></PAINT1></RENDER1>"
    "<RENDER2 TYPE=\"UNIQUE\" EXPRESSION=\"NAME\"><PAINT1/><PAINT2 VALUE=\"Ashe\"/></RENDER2>"
    "<RENDER3 TYPE=\"SIMPLE\"/>";

// The entry of the file that is gone, as a reader sees it after a save.
const char* const kGoneEntry =
    "NAME=\"roads\" VISIBLE=\"FALSE\" SCALEMIN=\"0.5\" SCALEMAX=\"0\" RENDER=\"RENDER2\"";

// Lays out four entries: counties and cities read from dataFolder and open; between them stand
// roads, whose goneFolder does not exist yet, and an entry with no DATASET. EXTRA and the LABEL
// element are there to show that the details of a kept entry come back as they were read. The
// folders go into the XML as they are, so they must hold no characters that need escaping.
std::string documentText(const std::string& dataFolder, const std::string& goneFolder) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CVDOC VERSION=\"1.0\"><MAP "
           "CENTER=\"0,0\" SCALE=\"1\" DODGELABEL=\"FALSE\">"
           "<LAYER1 NAME=\"counties\" RENDER=\"RENDER1\"><DATASET NAME=\"nc\"><DATASOURCE DIR=\"" +
           dataFolder +
           "\" DRIVER=\"SHAPE\"/></DATASET></LAYER1>"
           "<LAYER2 " +
           kGoneEntry + "><DATASET NAME=\"roads\"><DATASOURCE DIR=\"" + goneFolder +
           "\" DRIVER=\"SHAPE\" EXTRA=\"kept\"/></DATASET>"
           "<LABEL EXPRESSION=\"NAME\" WEIGHT=\"7\"><LINELABEL STYLE=\"ALONG\"/></LABEL></LAYER2>"
           "<LAYER3 NAME=\"no data set\"/>"
           "<LAYER4 NAME=\"cities\" RENDER=\"RENDER3\"><DATASET NAME=\"esri_cities\"><DATASOURCE "
           "DIR=\"" +
           dataFolder + "\" DRIVER=\"SHAPE\"/></DATASET></LAYER4></MAP><RENDER>" + kRenders +
           "</RENDER></CVDOC>";
}

// Counts child elements from zero whatever their tag, and gives null when there are too few. The
// parent itself must not be null.
const tinyxml2::XMLElement* childAt(const tinyxml2::XMLElement* parent, int index) {
    const tinyxml2::XMLElement* child = parent->FirstChildElement();
    for (int i = 0; child && i < index; ++i) child = child->NextSiblingElement();
    return child;
}

std::string printed(const tinyxml2::XMLElement* element) {
    // Compact output has no line breaks or indentation, so the text can be compared with a
    // literal.
    tinyxml2::XMLPrinter printer(nullptr, true);
    element->Accept(&printer);
    return printer.CStr();
}

TEST(UnavailableLayers, AreKeptInTheirPlacesAndWrittenBackUnchanged) {
    ScratchFolder folder;
    const std::string data = testData("vector");
    writeText(folder.file("map.xml"), documentText(data, "./gone"));
    KMapControl_qt control;
    ASSERT_EQ(control.fromCVDOC(folder.file("map.xml").c_str()), 1);
    const KMap& map = *control.getMap();
    ASSERT_EQ(map.getLayerCount(), 2u);
    ASSERT_EQ(map.getUnavailableLayerCount(), 2u);
    EXPECT_EQ(map.getUnavailableLayer(0)->getName(), "roads");
    // The document says ./gone, which is resolved against the folder of the document; the data set
    // name and .shp complete the path.
    EXPECT_EQ(map.getUnavailableLayer(0)->getDataPath(), folder.path() + "/gone/roads.shp");
    // The position is the number of opened layers in front of the entry. Only counties comes
    // before roads, which gives 1; the next entry also gets 1, because roads is not counted.
    EXPECT_EQ(map.getUnavailableLayer(0)->m_position, 1);
    EXPECT_EQ(map.getUnavailableLayer(1)->getName(), "no data set");
    EXPECT_EQ(map.getUnavailableLayer(1)->m_position, 1);

    // Saved into another folder: the kept folder still names the same place.
    fs::create_directories(folder.file("other"));
    const std::string saved = folder.file("other/saved.xml");
    ASSERT_TRUE(control.toCVDOC(saved.c_str()));
    const auto parsed = parseXml(readText(saved));
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* layers = parsed->root()->FirstChildElement("MAP");
    EXPECT_EQ(childNames(layers),
              (std::vector<std::string>{"LAYER1", "LAYER2", "LAYER3", "LAYER4"}));
    const tinyxml2::XMLElement* gone = childAt(layers, 1);
    EXPECT_STREQ(gone->Attribute("NAME"), "roads");
    EXPECT_STREQ(gone->Attribute("RENDER"), "RENDER2");
    // Seen from other/saved.xml the same folder is ../gone; nothing but DIR may differ from the
    // text that was read.
    EXPECT_EQ(printed(gone->FirstChildElement("DATASET")),
              "<DATASET NAME=\"roads\"><DATASOURCE DIR=\"../gone\" DRIVER=\"SHAPE\" "
              "EXTRA=\"kept\"/></DATASET>");
    EXPECT_EQ(printed(gone->FirstChildElement("LABEL")),
              "<LABEL EXPRESSION=\"NAME\" WEIGHT=\"7\"><LINELABEL STYLE=\"ALONG\"/></LABEL>");
    EXPECT_EQ(printed(childAt(layers, 2)), "<LAYER3 NAME=\"no data set\"/>");
    // Its render comes with it, under the name the entry gives.
    const tinyxml2::XMLElement* render =
        parsed->root()->FirstChildElement("RENDER")->FirstChildElement("RENDER2");
    ASSERT_TRUE(render);
    EXPECT_STREQ(render->Attribute("EXPRESSION"), "NAME");
    ASSERT_TRUE(render->FirstChildElement("PAINT2"));
    EXPECT_STREQ(render->FirstChildElement("PAINT2")->Attribute("VALUE"), "Ashe");

    // Once the data is back, the saved document opens every layer.
    fs::create_directories(folder.file("gone"));
    // The county files stand in for roads under its name, in the folder to which ../gone leads
    // from the saved document.
    for (const char* extension : {".shp", ".shx", ".dbf"}) {
        fs::copy_file(data + "/nc" + extension, folder.file(std::string("gone/roads") + extension));
    }
    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC(saved.c_str()), 1);
    // Counties, roads and cities now open; the entry without a data set still has nothing to open
    // and stays unavailable.
    ASSERT_EQ(reloaded.getMap()->getLayerCount(), 3u);
    EXPECT_STREQ(reloaded.getMap()->getLayer(1)->getName(), "roads");
    EXPECT_EQ(reloaded.getMap()->getLayer(1)->m_visible, 0);
    EXPECT_EQ(reloaded.getMap()->getUnavailableLayerCount(), 1u);
}

TEST(UnavailableLayers, MoveUpWithTheLayersRemovedBeforeThem) {
    ScratchFolder folder;
    writeText(folder.file("map.xml"), documentText(testData("vector"), "./gone"));
    KMapControl_qt control;
    ASSERT_EQ(control.fromCVDOC(folder.file("map.xml").c_str()), 1);
    // Both kept entries stood at position 1, after counties. With counties removed they must move
    // to 0, or they would be written after cities.
    control.getMap()->removeLayer(0);
    ASSERT_TRUE(control.toCVDOC(folder.file("map.xml").c_str()));
    const auto parsed = parseXml(readText(folder.file("map.xml")));
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* layers = parsed->root()->FirstChildElement("MAP");
    // The tags are numbered afresh on saving, so roads turns from LAYER2 into LAYER1.
    ASSERT_EQ(childNames(layers), (std::vector<std::string>{"LAYER1", "LAYER2", "LAYER3"}));
    EXPECT_STREQ(childAt(layers, 0)->Attribute("NAME"), "roads");
    EXPECT_STREQ(childAt(layers, 1)->Attribute("NAME"), "no data set");
    EXPECT_STREQ(childAt(layers, 2)->Attribute("NAME"), "cities");
}

}  // namespace
