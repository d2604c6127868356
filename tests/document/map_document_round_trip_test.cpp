// Maps written by toCVDOC and read back by fromCVDOC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "data/data_set.h"
#include "data/data_source.h"
#include "data/memory/memory_data_set.h"
#include "data/memory/memory_data_source.h"
#include "document_test_support.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "map/paint_env.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "symbols/kcp_paint.h"

namespace {

// Geographic system for the data sets that need a CRS in the document. The unit value
// 0.0174532925199433 is pi/180, one degree in radians.
constexpr const char* kGeographicWkt =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Fixture that saves a control's map, reads the document into a second control and leaves the
// comparison to the test. GoogleTest builds a new fixture for each test, so each one starts with a
// new map and its own scratch folder.
class RoundTrip : public testing::Test {
protected:
    // The temporary reference keeps the new map alive until the end of this statement, that is,
    // for as long as setMap runs. The map lasts beyond that only through the reference the control
    // holds.
    RoundTrip() { m_control.setMap(KRef<KMap>(new KMap()).get()); }

    // The map read back from the control's own document.
    std::unique_ptr<KMapControl_qt> saveAndReload(const std::string& name = "map.xml") {
        const std::string path = m_folder.file(name);
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function that returns something. A failed save is therefore recorded, and the read
        // below still runs.
        EXPECT_TRUE(m_control.toCVDOC(path.c_str()));
        auto reloaded = std::make_unique<KMapControl_qt>();
        EXPECT_EQ(reloaded->fromCVDOC(path.c_str()), 1);
        return reloaded;
    }

    // Takes over the caller's reference to the layer and drops it on return, so the map's own
    // reference keeps the layer from then on. A null layer, for instance from a failed
    // dynamic_cast, is reported here and never reaches addLayer. The ASSERT leaves only this
    // helper; the calling test goes on.
    void add(KLayer* layer) {
        const KRef<KLayer> held(layer);
        ASSERT_TRUE(held);
        m_control.getMap()->addLayer(held.get());
    }

    // Declared before the control, so it is destroyed after it: members go in reverse order, and
    // the folder outlasts the map that was saved there.
    ScratchFolder m_folder;
    KMapControl_qt m_control;
};

// Builds a paint with pen, brush, font and point symbol all set. Callers vary width and fill, so
// two paints that get swapped in the document show up as a difference.
KRef<kcp_paint> paintWith(int width, std::uint32_t fill) {
    KRef<kcp_paint> paint(new kcp_paint());
    paint->m_pen->m_width = width;
    paint->m_pen->m_style = KCP_PEN_DASH;
    paint->m_brush.reset(new kcp_solidbrush(fill));
    kcp_font font("Liberation Serif");
    font.m_size = 15;
    font.m_underline = 1;
    // setFont hands back the font it replaces, and the reference releases it when the function
    // ends. The underline must be set before this call and cleared only after it, because the same
    // local font is used again for the glyph.
    const KRef<kcp_font> old(paint->setFont(font));
    // A glyph symbol's font has no underline in the document.
    font.m_underline = 0;
    const kcp_pointsymbolfont glyph(font, 0x2605);
    paint->m_pointstyle->addSymbol(glyph);
    return paint;
}

// A road layer with a unique render, labels along the lines and every
// layer setting away from its default.
KFeatureLayer* roadsLayer(KMemoryDataSet* roads) {
    // Returned as a plain pointer: the caller must pass it on to add(), which takes over the
    // reference.
    auto* layer = dynamic_cast<KFeatureLayer*>(roads->createLayer());
    // Quotes, ampersand and angle brackets have a meaning in XML, so this name comes back
    // unchanged only if the writer escapes it and the reader undoes that.
    layer->setName("Main roads \"A\" & <B>");
    layer->m_visible = 0;
    layer->m_scalemin = 0.1;
    layer->m_scalemax = 2000.25;
    auto* render = new KFeatureRenderUnique("NAME");
    const KDataString high("High Street"), mill("Mill Lane");
    render->setValuePaint(paintWith(2, 0xff00ff00).get(), &high);
    // The zero fill checks that a colour of 0 is stored as a value and not mistaken for a missing
    // one.
    render->setValuePaint(paintWith(5, 0x00000000).get(), &mill);
    // setPaint and setRender return the object they replace. Holding the results releases the old
    // paint and render, which would otherwise leak.
    const KRef<kcp_paint> oldDefault(render->setPaint(paintWith(1, 0xff123456).get()));
    const KRef<KFeatureRender> oldRender(layer->setRender(render));
    layer->setLabelExpression("NAME");
    layer->m_labelweight = 5;
    // A very small limit next to a plain decimal one, so that both sizes of number pass through
    // the document.
    layer->m_labelscalemin = 1e-7;
    layer->m_labelscalemax = 123.456;
    layer->getLineLabelRender()->m_style = KLLS_Along;
    layer->getLineLabelRender()->m_linksame = 1;
    return layer;
}

// Three layers cover a unique render, a simple render and a layer left as createLayer made it. The
// last two share one data set. The map view and label dodging are set as well, so the comparison
// covers more than the layers.
TEST_F(RoundTrip, EveryLayerSettingRenderLabelAndTheViewComeBack) {
    KMemoryDataSet* roads = newMemoryDataSet(
        "rt_roads", {{"NAME", KDT_String}, {"LANES", KDT_Integer}}, kGeographicWkt);
    // Made without a CRS, so one document holds data sets both with and without one.
    KMemoryDataSet* parcels = newMemoryDataSet("rt_parcels", {{"AREA", KDT_Double}});
    add(roadsLayer(roads));
    auto* parcelLayer = dynamic_cast<KFeatureLayer*>(parcels->createLayer());
    const KRef<KFeatureRender> oldRender(parcelLayer->setRender(new KFeatureRenderSimple()));
    const KRef<kcp_paint> oldPaint(dynamic_cast<KFeatureRenderSimple*>(parcelLayer->getRender())
                                       ->setPaint(paintWith(3, 0xff0000ff).get()));
    // An empty label expression is still a label setting the document keeps.
    parcelLayer->setLabelExpression("");
    parcelLayer->getLineLabelRender()->m_style = KLLS_CharAlong;
    add(parcelLayer);
    add(parcels->createLayer());
    m_control.setMapCenter(KPoint(116.39128571428571, 39.907123456789012));
    m_control.setMapScale(1.2345678901234567e-05);
    m_control.getPaintEnv()->setDodgeLabel(1);

    const auto reloaded = saveAndReload();
    EXPECT_EQ(describeMap(*reloaded), describeMap(m_control));
    // Two maps that had both lost their layers would also compare equal; the count rules that out.
    ASSERT_EQ(reloaded->getMap()->getLayerCount(), 3u);

    // Written again, the reloaded map gives the same document.
    ASSERT_TRUE(reloaded->toCVDOC(m_folder.file("again.xml").c_str()));
    // Comparing the text catches what a description of the map might not include, such as the
    // order of attributes or the way a number is spelled.
    EXPECT_EQ(readText(m_folder.file("again.xml")), readText(m_folder.file("map.xml")));
}

// One set of view numbers. The name becomes part of the test name, so it must be unique and hold
// only letters, digits and underscores. As an example of the precision at stake,
// 500000123.45678902 cut to seven significant digits is 500000100, more than 23 units away. The
// case at the pole uses 2.2250738585072014e-308, the smallest normal double, as its scale.
struct ViewCase {
    const char* name;
    double centerx;
    double centery;
    double scale;
    double scalemin;
    double scalemax;
};

// Seven significant digits would move these views by metres or more.
const ViewCase kViewCases[] = {
    {"GeographicDegrees", 116.39128571428571, 39.907123456789012, 1.2345678901234567e-05,
     3.3333333333333335e-07, 0.0012345678901234567},
    {"LargeFalseEasting", 500000123.45678902, 4412345.6789012346, 0.12345678901234568,
     0.30000000000000004, 98765.432109876547},
    {"DatelineAndPole", -179.99999999999997, -89.999999999999986, 2.2250738585072014e-308, 0,
     1e300},
    {"SuperfluousDigitsAreNotNeeded", 0.1, -0.2, 1.25, 7, 1000000},
};

// Joins the fixture to the parameter, so each view case runs with its own control and folder.
class ViewRoundTrip : public RoundTrip, public testing::WithParamInterface<ViewCase> {};

TEST_P(ViewRoundTrip, NumbersReadBackExactly) {
    const ViewCase& c = GetParam();
    KMemoryDataSet* set = newMemoryDataSet("rt_view", {{"NAME", KDT_String}});
    auto* layer = dynamic_cast<KFeatureLayer*>(set->createLayer());
    layer->m_scalemin = c.scalemin;
    layer->m_scalemax = c.scalemax;
    layer->setLabelExpression("NAME");
    // The label limits reuse numbers of the case, so the minimum can exceed the maximum: for
    // GeographicDegrees it is about 0.00123 against 0.0000123. Only storage is tested here, and
    // the limits must come back as given, neither swapped nor clamped.
    layer->m_labelscalemin = c.scalemax;
    layer->m_labelscalemax = c.scale;
    add(layer);
    m_control.setMapCenter(KPoint(c.centerx, c.centery));
    m_control.setMapScale(c.scale);

    const auto reloaded = saveAndReload();
    // EXPECT_EQ compares doubles exactly. EXPECT_DOUBLE_EQ would accept a difference of up to four
    // units in the last place and so hide a lost digit.
    EXPECT_EQ(reloaded->m_mapcenterx, c.centerx);
    EXPECT_EQ(reloaded->m_mapcentery, c.centery);
    EXPECT_EQ(reloaded->m_mapscale, c.scale);
    const auto* read = dynamic_cast<const KFeatureLayer*>(reloaded->getMap()->getLayer(0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_scalemin, c.scalemin);
    EXPECT_EQ(read->m_scalemax, c.scalemax);
    EXPECT_EQ(read->m_labelscalemin, c.scalemax);
    EXPECT_EQ(read->m_labelscalemax, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewRoundTrip, testing::ValuesIn(kViewCases),
                         [](const testing::TestParamInfo<ViewCase>& info) {
                             // Names each test after its case instead of its index, as in
                             // Views/ViewRoundTrip.NumbersReadBackExactly/GeographicDegrees.
                             return std::string(info.param.name);
                         });

// Exact reading alone would also allow 0.10000000000000001 for 0.1, since both give the same
// double. This test requires the shorter text.
TEST_F(RoundTrip, ShortestDecimalsAreWritten) {
    m_control.setMapCenter(KPoint(0.1, 500000));
    m_control.setMapScale(1.25);
    ASSERT_TRUE(m_control.toCVDOC(m_folder.file("map.xml").c_str()));
    const auto parsed = parseXml(readText(m_folder.file("map.xml")));
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* map = parsed->root()->FirstChildElement("MAP");
    // X and Y share one attribute, separated by a comma without a space, and a whole number has
    // neither a decimal point nor an exponent.
    EXPECT_STREQ(map->Attribute("CENTER"), "0.1,500000");
    EXPECT_STREQ(map->Attribute("SCALE"), "1.25");
    EXPECT_STREQ(map->Attribute("DODGELABEL"), "FALSE");
}

TEST_F(RoundTrip, MemoryDataSetsAreMadeAgainFromTheirFieldsAndCrs) {
    const std::vector<KMemoryField> fields = {
        {"NAME", KDT_String}, {"LANES", KDT_Integer}, {"WIDTH", KDT_Double}};
    KMemoryDataSet* set = newMemoryDataSet("rt_declared", fields, kGeographicWkt);
    // Copied while the data set is still open, because the set pointer must not be used once
    // closeDataSet has run.
    const std::string wkt = set->getCRS()->toWkt();
    add(set->createLayer());
    ASSERT_TRUE(m_control.toCVDOC(m_folder.file("map.xml").c_str()));
    // The map, and with it the layer's hold on the data set, goes first; then the source closes
    // the set. With the original closed, the read has to build the data set from what the document
    // declares.
    m_control.setMap(nullptr);
    memorySource()->closeDataSet("rt_declared");

    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC(m_folder.file("map.xml").c_str()), 1);
    ASSERT_EQ(reloaded.getMap()->getLayerCount(), 1u);
    const auto* made =
        dynamic_cast<const KMemoryDataSet*>(reloaded.getMap()->getLayer(0)->getDataSet());
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->getName(), "rt_declared");
    ASSERT_EQ(made->getFieldCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The expected values come from the local field list, which does not depend on the closed
        // data set.
        EXPECT_EQ(made->getFieldName(i), fields[i].name);
        EXPECT_EQ(made->getFieldType(i), fields[i].type);
    }
    ASSERT_TRUE(made->getCRS());
    EXPECT_EQ(made->getCRS()->toWkt(), wkt);

    const auto parsed = parseXml(readText(m_folder.file("map.xml")));
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* dataSet =
        parsed->root()->FirstChildElement("MAP")->FirstChildElement("LAYER1")->FirstChildElement(
            "DATASET");
    // Field numbers in the document start at 1, so field index 0 becomes FIELDNAME1 and
    // FIELDTYPE1. Each name is followed by its type, and the CRS comes last.
    EXPECT_EQ(attributeNames(dataSet),
              (std::vector<std::string>{"NAME", "FIELDNAME1", "FIELDTYPE1", "FIELDNAME2",
                                        "FIELDTYPE2", "FIELDNAME3", "FIELDTYPE3", "CRS"}));
    EXPECT_STREQ(dataSet->Attribute("FIELDTYPE1"), "STRING");
    EXPECT_STREQ(dataSet->Attribute("FIELDTYPE2"), "INT");
    EXPECT_STREQ(dataSet->Attribute("FIELDTYPE3"), "DOUBLE");
}

// Coordinate systems of projections the engine does not compute itself
// (the layer's, stored in the document, and the map's, in the projection
// file beside it) come back as they were written.
TEST_F(RoundTrip, OtherProjectionsComeBack) {
    // The texts are compared character by character after the reload, so their number format, such
    // as 6378137.0, and the order of their parameters matter.
    const char* const lambert =
        R"(PROJCS["NAD_1983_StatePlane_North_Carolina_FIPS_3200",GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",609601.22],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",-79.0],PARAMETER["Standard_Parallel_1",36.1666666666667],PARAMETER["Standard_Parallel_2",34.3333333333333],PARAMETER["Latitude_Of_Origin",33.75],UNIT["Meter",1.0]])";
    const char* const albers =
        R"(PROJCS["NAD_1983_Contiguous_USA_Albers",GEOGCS["GCS_North_American_1983",DATUM["D_North_American_1983",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]],PROJECTION["Albers"],PARAMETER["False_Easting",0.0],PARAMETER["False_Northing",0.0],PARAMETER["Central_Meridian",-96.0],PARAMETER["Standard_Parallel_1",29.5],PARAMETER["Standard_Parallel_2",45.5],PARAMETER["Latitude_Of_Origin",23.0],UNIT["Meter",1.0]])";
    KMemoryDataSet* set = newMemoryDataSet("rt_lambert", {{"NAME", KDT_String}}, lambert);
    ASSERT_TRUE(set->getCRS());
    add(set->createLayer());
    ASSERT_TRUE(m_control.toCVDOC(m_folder.file("map.xml").c_str()));
    // Shares the document's name and folder, with the extension prj. It is written after the save,
    // so this text is what the read finds there.
    writeText(m_folder.file("map.prj"), albers);
    m_control.setMap(nullptr);
    memorySource()->closeDataSet("rt_lambert");

    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC(m_folder.file("map.xml").c_str()), 1);
    ASSERT_EQ(reloaded.getMap()->getLayerCount(), 1u);
    const KCoordinateReferenceSystem* layerCrs =
        dynamic_cast<const KMemoryDataSet*>(reloaded.getMap()->getLayer(0)->getDataSet())->getCRS();
    ASSERT_TRUE(layerCrs);
    EXPECT_EQ(layerCrs->toWkt(), lambert);
    const KCoordinateReferenceSystem* mapCrs = reloaded.getMap()->getCRS();
    ASSERT_TRUE(mapCrs);
    EXPECT_EQ(mapCrs->toWkt(), albers);
    // The two systems share the same GEOGCS and differ in their projection, so the comparison has
    // to look beyond the geographic part.
    EXPECT_FALSE(mapCrs->isSame(layerCrs));
}

// Every data file of the test data, as Add Data opens it.
std::vector<std::string> testDataFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"vector", "vector/mapinfo", "vector/dxf", "raster"}) {
        // The iterator does not descend into subfolders, which is why the mapinfo and dxf folders
        // are listed by themselves.
        for (const auto& entry : std::filesystem::directory_iterator(testData(folder))) {
            const std::string extension = entry.path().extension().string();
            // Only the main file of a data set is taken; companions such as .dbf or .shx are
            // passed over. The comparison is case-sensitive, so a file ending in .SHP would not be
            // picked up.
            if (extension == ".shp" || extension == ".tab" || extension == ".dxf" ||
                extension == ".tif" || extension == ".img" || extension == ".png") {
                files.push_back(entry.path().string());
            }
        }
    }
    // The order of a directory iterator is unspecified. Sorting gives the layers, and so the LAYER
    // and RENDER numbers, the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Builds one map from all test files that yield a layer, then checks both the reloaded map and the
// stored entries.
TEST_F(RoundTrip, ADocumentOfEveryTestDataSet) {
    int rasters = 0;
    for (const std::string& file : testDataFiles()) {
        ASSERT_TRUE(openAsAddData(file)) << file;
        KRef<KLayer> layer(layerOfFile(file));
        if (!layer) {
            // A driver that makes no layer yet: such entries are skipped on
            // reading too, so the map leaves them out.
            std::printf("no layer from %s\n", file.c_str());
            continue;
        }
        if (auto* featureLayer = dynamic_cast<KFeatureLayer*>(layer.get())) {
            const KFeatureDataSet* set = featureLayer->getFeatureDataSet();
            // A set without fields has no field 0 to ask for. The LABEL check further down expects
            // one for each entry that is not a raster, so it relies on the vector files having at
            // least one field.
            if (set->getFieldCount() > 0) featureLayer->setLabelExpression(set->getFieldName(0));
        } else {
            ++rasters;
        }
        m_control.getMap()->addLayer(layer.get());
    }
    // Guards against a run that passes because most files were missing or skipped. Layer 0 is also
    // needed for the bounds below.
    ASSERT_GE(m_control.getMap()->getLayerCount(), 20u);
    // An exact count: adding or removing a raster in the scanned folders means changing this
    // number.
    EXPECT_EQ(rasters, 8);
    m_control.setMapBounds(m_control.getMap()->getLayer(0)->getEnvelope());

    const auto reloaded = saveAndReload();
    EXPECT_EQ(describeMap(*reloaded), describeMap(m_control));

    // Raster layers have no render and no labels in the document, and each
    // folder, read from the document's own folder, is a test data folder
    // (stored whole or relative to it: that depends on where the checkout
    // lies, beside the temporary folder or not).
    std::vector<std::filesystem::path> dataFolders;
    // Holds one folder per file, so folders repeat; that does not matter for the search below.
    for (const std::string& file : testDataFiles())
        dataFolders.push_back(std::filesystem::path(file).parent_path());
    const auto parsed = parseXml(readText(m_folder.file("map.xml")));
    ASSERT_TRUE(parsed);
    int renders = 0;
    for (const tinyxml2::XMLElement* entry =
             parsed->root()->FirstChildElement("MAP")->FirstChildElement();
         entry; entry = entry->NextSiblingElement()) {
        const char* driver = entry->FirstChildElement("DATASET")
                                 ->FirstChildElement("DATASOURCE")
                                 ->Attribute("DRIVER");
        const char* dir =
            entry->FirstChildElement("DATASET")->FirstChildElement("DATASOURCE")->Attribute("DIR");
        // Joining with an absolute path yields that path alone, so both stored forms work here:
        // "/tmp/x" with "../data" gives "/tmp/x/../data", and with "/data" gives "/data".
        const std::filesystem::path opened = std::filesystem::path(m_folder.path()) / dir;
        EXPECT_TRUE(std::any_of(dataFolders.begin(), dataFolders.end(),
                                [&](const std::filesystem::path& folder) {
                                    std::error_code error;
                                    // Compares what the paths refer to, not their spelling. With
                                    // the error code argument, a path that does not exist gives
                                    // false instead of an exception, and the check fails with the
                                    // folder's name.
                                    return std::filesystem::equivalent(opened, folder, error);
                                }))
            << dir;
        const bool raster = std::string(driver) == "GDAL";
        EXPECT_EQ(entry->Attribute("RENDER") == nullptr, raster) << entry->Name();
        EXPECT_EQ(entry->FirstChildElement("LABEL") == nullptr, raster) << entry->Name();
        if (!raster) {
            // The number goes up only for layers with a render. A vector, a raster and another
            // vector give RENDER1, no attribute and RENDER2.
            EXPECT_EQ(entry->Attribute("RENDER"), "RENDER" + std::to_string(++renders));
        }
    }
    // The RENDER section must hold as many entries as there are layers referring to one, so none
    // is missing or left over.
    EXPECT_EQ(childNames(parsed->root()->FirstChildElement("RENDER")).size(),
              static_cast<std::size_t>(renders));
}

// Pins the element names, attribute names and their order, which the round trip tests cannot see:
// a renamed attribute would pass there if writer and reader changed together.
TEST_F(RoundTrip, DocumentLayout) {
    KMemoryDataSet* roads = newMemoryDataSet("rt_layout", {{"NAME", KDT_String}});
    add(roadsLayer(roads));
    add(roads->createLayer());
    ASSERT_TRUE(m_control.toCVDOC(m_folder.file("map.xml").c_str()));
    const std::string text = readText(m_folder.file("map.xml"));
    // Searching backwards from position 0 can match only at the start, so the result is 0 for a
    // text with this prefix and npos for any other.
    EXPECT_EQ(
        text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CVDOC VERSION=\"1.0\">\n", 0), 0u);

    const auto parsed = parseXml(text);
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* root = parsed->root();
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"MAP", "RENDER"}));
    const tinyxml2::XMLElement* map = root->FirstChildElement("MAP");
    EXPECT_EQ(attributeNames(map), (std::vector<std::string>{"CENTER", "SCALE", "DODGELABEL"}));
    EXPECT_EQ(childNames(map), (std::vector<std::string>{"LAYER1", "LAYER2"}));
    const tinyxml2::XMLElement* first = map->FirstChildElement("LAYER1");
    EXPECT_EQ(attributeNames(first),
              (std::vector<std::string>{"NAME", "VISIBLE", "SCALEMIN", "SCALEMAX", "RENDER"}));
    // VISIBLE here, and WEIGHT, STYLE and LINKSAME below, mirror the values set in roadsLayer; a
    // change there has to be repeated here.
    EXPECT_STREQ(first->Attribute("VISIBLE"), "FALSE");
    EXPECT_EQ(childNames(first), (std::vector<std::string>{"DATASET", "LABEL"}));
    EXPECT_EQ(childNames(first->FirstChildElement("DATASET")),
              (std::vector<std::string>{"DATASOURCE"}));
    EXPECT_EQ(attributeNames(first->FirstChildElement("DATASET")->FirstChildElement("DATASOURCE")),
              (std::vector<std::string>{"DRIVER"}));
    const tinyxml2::XMLElement* label = first->FirstChildElement("LABEL");
    EXPECT_EQ(attributeNames(label),
              (std::vector<std::string>{"EXPRESSION", "WEIGHT", "SCALEMIN", "SCALEMAX"}));
    EXPECT_STREQ(label->Attribute("WEIGHT"), "5");
    const tinyxml2::XMLElement* lineLabel = label->FirstChildElement("LINELABEL");
    ASSERT_TRUE(lineLabel);
    EXPECT_EQ(attributeNames(lineLabel), (std::vector<std::string>{"STYLE", "LINKSAME"}));
    EXPECT_STREQ(lineLabel->Attribute("STYLE"), "ALONG");
    EXPECT_STREQ(lineLabel->Attribute("LINKSAME"), "TRUE");
    // Without a label expression there is no label element.
    EXPECT_EQ(childNames(map->FirstChildElement("LAYER2")), (std::vector<std::string>{"DATASET"}));
    // The plain layer was given no render by the test, yet it still refers to an entry of its own.
    EXPECT_STREQ(map->FirstChildElement("LAYER2")->Attribute("RENDER"), "RENDER2");
    EXPECT_EQ(childNames(root->FirstChildElement("RENDER")),
              (std::vector<std::string>{"RENDER1", "RENDER2"}));
}

// An XML element cannot carry the same attribute twice, nor a name with a space in it, so the
// writer has to filter the parameters of a data source.
TEST_F(RoundTrip, ParameterNamesThatCannotBeAttributesAreLeftOutRepeatsWrittenOnce) {
    KRef<KParameters> parameters(new KParameters());
    const KDataString memory("MEMORY"), first("first"), second("second");
    const KDataInt count(3);
    parameters->addParameter(&memory, "DRIVER");
    parameters->addParameter(&first, "TAG");
    parameters->addParameter(&second, "bad name");
    parameters->addParameter(&second, "TAG");
    parameters->addParameter(&count, "COUNT");
    // detach gives up the local reference and hands the parameters to the source, so they must not
    // be used through this variable afterwards.
    KRef<KMemoryDataSource> source(new KMemoryDataSource(parameters.detach()));
    // Declares a name and no fields, which is enough for createDataSet to return 1.
    KRef<KParameters> declaration(new KParameters());
    const KDataString name("rt_odd_source");
    declaration->addParameter(&name, "NAME");
    ASSERT_EQ(source->createDataSet(declaration.get()), 1);
    add(source->openDataSet("rt_odd_source")->createLayer());

    ASSERT_TRUE(m_control.toCVDOC(m_folder.file("map.xml").c_str()));
    const auto parsed = parseXml(readText(m_folder.file("map.xml")));
    ASSERT_TRUE(parsed);
    const tinyxml2::XMLElement* dataSource = parsed->root()
                                                 ->FirstChildElement("MAP")
                                                 ->FirstChildElement("LAYER1")
                                                 ->FirstChildElement("DATASET")
                                                 ->FirstChildElement("DATASOURCE");
    // The parameters keep the order in which they were added. The name with a space is gone, and
    // the repeated TAG appears once, with the value added first.
    EXPECT_EQ(attributeNames(dataSource), (std::vector<std::string>{"DRIVER", "TAG", "COUNT"}));
    EXPECT_STREQ(dataSource->Attribute("TAG"), "first");
    EXPECT_STREQ(dataSource->Attribute("COUNT"), "3");
    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC(m_folder.file("map.xml").c_str()), 1);
    // The additional TAG and COUNT attributes must not keep the reader from making the layer.
    EXPECT_EQ(reloaded.getMap()->getLayerCount(), 1u);
}

}  // namespace
