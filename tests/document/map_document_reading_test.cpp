// fromCVDOC on documents written by hand: the skip rules, bad documents,
// the projection file, relative data folders, layer names and the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "data/data_set.h"
#include "data/data_source.h"
#include "data/memory/memory_data_set.h"
#include "document/map_document.h"
#include "document_test_support.h"
#include "kcp/kcp_conv.h"
#include "kcp/kcp_error.h"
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
#include "../support/trace_lines.h"

namespace fs = std::filesystem;

namespace {

// A layer entry for a data file of the test data.
std::string entry(const std::string& element, const std::string& attributes, const std::string& dir,
                  const std::string& name, const std::string& driver = "SHAPE",
                  const std::string& inner = "") {
    // The pieces go in as they are, so attributes and inner must already be valid XML. inner lands
    // after the DATASET element and inside the layer element, which is where the tests put their
    // LABEL.
    return "<" + element + " " + attributes + "><DATASET NAME=\"" + name + "\"><DATASOURCE DIR=\"" +
           dir + "\" DRIVER=\"" + driver + "\"/></DATASET>" + inner + "</" + element + ">";
}

// Wraps layer entries and renders in a complete document. The version has to be 1.0, since a
// document of version 1.1 is expected to fail below. The render section is written even when it is
// empty.
std::string document(const std::string& layers, const std::string& renders = "",
                     const std::string& mapAttributes = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CVDOC VERSION=\"1.0\"><MAP " +
           mapAttributes + ">" + layers + "</MAP><RENDER>" + renders + "</RENDER></CVDOC>";
}

std::vector<std::string> layerNames(const KMapControl& control) {
    std::vector<std::string> names;
    const KMap* map = control.getMap();
    // The map is tested in the loop condition, so a control without a map gives an empty list.
    for (std::uint32_t i = 0; map && i < map->getLayerCount(); ++i) {
        const char* name = map->getLayer(static_cast<int>(i))->getName();
        names.push_back(name ? name : "(none)");
    }
    return names;
}

// The layer must have a data set with a source. The text belongs to the source's parameters, so
// use it while the layer's map is still there. A DIR that is missing or not a string gives null.
const char* sourceDir(const KLayer* layer) {
    const KData* dir = layer->getDataSet()->getDataSource()->getParameters()->findParameter("DIR");
    return dir && dir->getType() == KDT_String ? static_cast<const KDataString*>(dir)->getValue()
                                               : nullptr;
}

// Copies the five files that make up one shapefile, creating the folder and its parents first.
// copy_file throws when a file is missing, so the stem must have all five in the test data.
void copyShapefile(const std::string& stem, const std::string& toFolder) {
    fs::create_directories(toFolder);
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
        fs::copy_file(testData("vector/" + stem + extension), toFolder + "/" + stem + extension,
                      fs::copy_options::overwrite_existing);
    }
}

// A test gets a fresh folder and control. The members are destroyed in reverse order, so the
// control goes first and the folder with its files is removed after it; keep the folder declared
// first.
class Reading : public testing::Test {
protected:
    // Writes the text into the scratch folder and reads it back through the control, returning
    // what fromCVDOC gives: 1 for a loaded map, 0 for a failure. The name may contain a subfolder
    // if that folder already exists.
    int load(const std::string& text, const std::string& name = "map.xml") {
        writeText(m_folder.file(name), text);
        return m_control.fromCVDOC(m_folder.file(name).c_str());
    }

    ScratchFolder m_folder;
    KMapControl_qt m_control;
};

TEST_F(Reading, EntriesWhoseDataCannotBeReopenedAreSkipped) {
    const std::string vector = testData("vector");
    copyShapefile("nc", m_folder.file("gone"));
    // Of these ten entries the first and the last can be opened. The others lack, in order, a data
    // set, a data source, a driver name, a known driver, an existing folder, an existing file, a
    // data set name and, for LAYER9, the files deleted below. The good entry at the end shows that
    // a failure does not stop the reading.
    const std::string layers =
        entry("LAYER1", "NAME=\"counties\"", vector, "nc") + "<LAYER2 NAME=\"no data set\"/>" +
        "<LAYER3><DATASET NAME=\"nc\"/></LAYER3>" +
        "<LAYER4><DATASET NAME=\"nc\"><DATASOURCE DIR=\"" + vector + "\"/></DATASET></LAYER4>" +
        entry("LAYER5", "", vector, "nc", "NO_SUCH_DRIVER") +
        entry("LAYER6", "", m_folder.file("no/such/folder"), "nc") +
        entry("LAYER7", "", vector, "no_such_file") + "<LAYER8><DATASET><DATASOURCE DIR=\"" +
        vector + "\" DRIVER=\"SHAPE\"/></DATASET></LAYER8>" +
        entry("LAYER9", "", m_folder.file("gone"), "nc") +
        entry("LAYER10", "NAME=\"cities\"", vector, "esri_cities");
    // The files of one entry are deleted after it was written.
    fs::remove_all(m_folder.file("gone"));
    ASSERT_EQ(load(document(layers)), 1);
    EXPECT_EQ(layerNames(m_control), (std::vector<std::string>{"counties", "cities"}));
}

TEST_F(Reading, EntriesOfDriversThatMakeNoLayerAreSkipped) {
    const std::string layers = entry("LAYER1", "", testData("vector/mapinfo"), "nc", "OGR") +
                               entry("LAYER2", "NAME=\"tail\"", testData("vector"), "esri_cities");
    // The entry's DATASOURCE has no "EXT": add it as Add Data does.
    std::string text = document(layers);
    // The 12 is the length of the text DRIVER="OGR", quotes included. find stops at the first
    // match, which is in LAYER1, as the second entry uses the SHAPE driver.
    text.replace(text.find("DRIVER=\"OGR\""), 12, "DRIVER=\"OGR\" EXT=\"tab\"");
    ASSERT_EQ(load(text), 1);
    const KRef<KLayer> direct(layerOfFile(testData("vector/mapinfo/nc.tab")));
    // Whether the OGR driver makes a layer here is found out by opening the file directly. The
    // document must agree with that: "nc" and "tail" if it does, "tail" alone if not. LAYER1 has
    // no NAME, so its layer is called after the data set.
    const std::vector<std::string> expected =
        direct ? std::vector<std::string>{"nc", "tail"} : std::vector<std::string>{"tail"};
    EXPECT_EQ(layerNames(m_control), expected);
}

TEST_F(Reading, EveryChildOfTheMapIsALayerEntryInDocumentOrder) {
    const std::string vector = testData("vector");
    // The element names are mixed on purpose: LAYER9 stands before LAYER1 and two names have no
    // number at all. Entry "c" points to a file that is not there, so a, b and d remain, in the
    // order they were written.
    const std::string layers = entry("ROADS", "NAME=\"a\"", vector, "nc") +
                               entry("LAYER9", "NAME=\"b\"", vector, "esri_cities") +
                               entry("whatever", "NAME=\"c\"", vector, "nc_missing") +
                               entry("LAYER1", "NAME=\"d\"", vector, "us_state_outlines");
    ASSERT_EQ(load(document(layers)), 1);
    EXPECT_EQ(layerNames(m_control), (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(Reading, ALayerNamedAfterAnEarlierLayersDataSetGetsANumber) {
    const std::string vector = testData("vector");
    // The first entry has no name and takes "nc" from its data set. The second and third use the
    // same data set, and the expected names are nc1 and nc2 in place of the ones they ask for. The
    // fourth asks for "nc" over another data set and gets it, so layer names in a map can repeat.
    const std::string layers = entry("LAYER1", "", vector, "nc") +
                               entry("LAYER2", "NAME=\"second\"", vector, "nc") +
                               entry("LAYER3", "NAME=\"third\"", vector, "nc") +
                               entry("LAYER4", "NAME=\"nc\"", vector, "esri_cities");
    ASSERT_EQ(load(document(layers)), 1);
    EXPECT_EQ(layerNames(m_control), (std::vector<std::string>{"nc", "nc1", "nc2", "nc"}));
}

TEST_F(Reading, AttributesThatDoNotReadKeepTheirDefaults) {
    const std::string vector = testData("vector");
    // The first layer has values of the wrong form: a lower-case "true", words where numbers
    // belong, an unknown style and a render name that is not defined. SCALEMAX has leading spaces
    // but is a number and must be read. The second layer has a label without an expression and
    // splits its line settings over two LINELABEL elements.
    const std::string layers =
        entry("LAYER1", "VISIBLE=\"true\" SCALEMIN=\"small\" SCALEMAX=\"  250.5\" RENDER=\"R9\"",
              vector, "nc", "SHAPE",
              "<LABEL EXPRESSION=\"NAME\" WEIGHT=\"heavy\" SCALEMAX=\"7\"><LINELABEL "
              "STYLE=\"SIDEWAYS\" LINKSAME=\"yes\"/></LABEL>") +
        entry("LAYER2", "RENDER=\"RENDER2\"", vector, "esri_cities", "SHAPE",
              "<LABEL><LINELABEL STYLE=\"CHARALONG\"/><LINELABEL LINKSAME=\"TRUE\"/></LABEL>");
    // RENDER2 names a field that the data does not have, so its pen of width 6 must not reach the
    // second layer.
    const std::string renders =
        "<RENDER1 TYPE=\"SIMPLE\"><PAINT1><PEN WIDTH=\"6\"/></PAINT1></RENDER1>"
        "<RENDER2 TYPE=\"UNIQUE\" EXPRESSION=\"NO_SUCH_FIELD\"><PAINT1><PEN WIDTH=\"6\"/>"
        "</PAINT1></RENDER2>";
    // The map's own attributes are wrong as well: one number for a centre that needs two, a scale
    // that is no number and a flag that is not TRUE. The control is new, so the expected values
    // are its starting ones, a centre of 0 and a scale of 1.
    ASSERT_EQ(load(document(layers, renders, "CENTER=\"12\" SCALE=\"x\" DODGELABEL=\"yes\"")), 1);
    ASSERT_EQ(m_control.getMap()->getLayerCount(), 2u);
    EXPECT_EQ(m_control.m_mapcenterx, 0.0);
    EXPECT_EQ(m_control.m_mapscale, 1.0);
    EXPECT_EQ(m_control.getPaintEnv()->m_dodgelabel, 0);

    const auto* first = dynamic_cast<const KFeatureLayer*>(m_control.getMap()->getLayer(0));
    ASSERT_TRUE(first);
    // The lower-case "true" reads as 0, not as visible.
    EXPECT_EQ(first->m_visible, 0);
    EXPECT_EQ(first->m_scalemin, 0.0);
    EXPECT_EQ(first->m_scalemax, 250.5);
    // A new simple render serves as the measure, so the comparison follows the default paint if
    // that ever changes.
    const KRef<KFeatureRender> defaultRender(new KFeatureRenderSimple());
    EXPECT_EQ(describeRender(first->getRender()), describeRender(defaultRender.get()));
    EXPECT_STREQ(first->getLabelExpression(), "NAME");
    EXPECT_EQ(first->m_labelweight, 0);
    // A good attribute is still read when another one in the same element is not: WEIGHT fails and
    // gives 0, SCALEMAX gives 7.
    EXPECT_EQ(first->m_labelscalemax, 7.0);
    EXPECT_EQ(first->getLineLabelRender()->m_style, KLLS_Normal);
    EXPECT_EQ(first->getLineLabelRender()->m_linksame, 0);

    const auto* second = dynamic_cast<const KFeatureLayer*>(m_control.getMap()->getLayer(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(describeRender(second->getRender()), describeRender(defaultRender.get()));
    EXPECT_EQ(second->getLabelExpression(), nullptr);
    // The style comes from the first LINELABEL and the link flag from the second, so both elements
    // are applied. They are kept even though the layer has no label expression.
    EXPECT_EQ(second->getLineLabelRender()->m_style, KLLS_CharAlong);
    EXPECT_EQ(second->getLineLabelRender()->m_linksame, 1);
}

// Documents that cannot be read at all leave the control as it was.
struct BadDocument {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // A function and not a string, so the very large texts are built when their case runs and not
    // when the program starts.
    std::function<std::string()> text;
};

// Opens and closes the same number of elements, so the text is well-formed at whatever depth;
// nested(2) is one LAYER1 inside another.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<LAYER1>";
    for (int i = 0; i < depth; ++i) text += "</LAYER1>";
    return text;
}

// The cases go from texts that are not XML, through well-formed ones with the wrong root, version
// or structure, to ones that go past a limit. BinaryBytes gives its length of 16 because the text
// contains zero bytes, where a plain string constructor would stop. The last case passes the size
// limit by the markup around a comment that alone has kMaxMapDocumentBytes characters.
const BadDocument kBadDocuments[] = {
    {"Empty", [] { return std::string(); }},
    {"NotXml", [] { return std::string("LAYER1 NAME=roads\n"); }},
    {"BinaryBytes", [] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }},
    {"NotWellFormed", [] { return std::string("<CVDOC VERSION=\"1.0\"><MAP></CVDOC>"); }},
    {"UnclosedAttribute", [] { return std::string("<CVDOC VERSION=\"1.0><MAP/></CVDOC>"); }},
    {"WrongRoot", [] { return std::string("<MAPDOC VERSION=\"1.0\"><MAP/></MAPDOC>"); }},
    {"NoVersion", [] { return std::string("<CVDOC><MAP/></CVDOC>"); }},
    {"OtherVersion", [] { return std::string("<CVDOC VERSION=\"1.1\"><MAP/></CVDOC>"); }},
    {"NoMap", [] { return std::string("<CVDOC VERSION=\"1.0\"><RENDER/></CVDOC>"); }},
    {"MapNotUnderTheRoot",
     [] { return std::string("<CVDOC VERSION=\"1.0\"><RENDER><MAP/></RENDER></CVDOC>"); }},
    {"DeeplyNested", [] { return document(nested(100000)); }},
    {"LargerThanAnyMapDocument",
     [] { return document("<!--" + std::string(kMaxMapDocumentBytes, 'x') + "-->"); }},
};

class BadDocuments : public Reading, public testing::WithParamInterface<BadDocument> {};

TEST_P(BadDocuments, FailCleanlyAndChangeNothing) {
    // A good document is loaded first, with a view and flag away from their defaults, so that a
    // failed load has something to spoil.
    ASSERT_EQ(load(document(entry("LAYER1", "NAME=\"kept\"", testData("vector"), "nc"), "",
                            "CENTER=\"10,20\" SCALE=\"3\" DODGELABEL=\"TRUE\"")),
              1);
    // The pointer and the text check different things: the pointer shows a map swapped for an
    // equal one, and the text shows a change inside the map or in the view.
    const KMap* map = m_control.getMap();
    const std::string before = describeMap(m_control);

    EXPECT_EQ(load(GetParam().text(), "bad.xml"), 0);
    EXPECT_EQ(m_control.getMap(), map);
    EXPECT_EQ(describeMap(m_control), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadDocuments, testing::ValuesIn(kBadDocuments),
                         [](const testing::TestParamInfo<BadDocument>& info) {
                             // Names a case after its entry, as in
                             // Kinds/BadDocuments.FailCleanlyAndChangeNothing/NoMap, so a failure
                             // can be found in the table.
                             return std::string(info.param.name);
                         });

TEST_F(Reading, PathsThatAreNoDocumentFail) {
    // Three paths are tried: a file that does not exist, a folder and a null pointer. None may
    // replace the map that the control already had, which the pointer taken here shows.
    const KMap* map = m_control.getMap();
    EXPECT_EQ(m_control.fromCVDOC(m_folder.file("missing.xml").c_str()), 0);
    EXPECT_EQ(m_control.fromCVDOC(m_folder.path().c_str()), 0);
    EXPECT_EQ(m_control.fromCVDOC(nullptr), 0);
    EXPECT_EQ(m_control.getMap(), map);
}

TEST_F(Reading, NestingTheParserAcceptsIsReadAsJunkEntries) {
    // Ninety levels are few enough to parse, unlike the 100000 of the DeeplyNested case. The
    // outermost LAYER1 is a single child of the map and has no data set, so it gives no layer, and
    // the entry after it is still read.
    ASSERT_EQ(load(document(nested(90) + entry("LAYER2", "", testData("vector"), "nc"))), 1);
    EXPECT_EQ(layerNames(m_control), (std::vector<std::string>{"nc"}));
}

TEST_F(Reading, AnEmptyMapReplacesTheCurrentOneAndKeepsTheView) {
    // Sets a view that differs from that of a new control, so the checks at the end can tell a
    // kept view from a reset one.
    ASSERT_EQ(load(document(entry("LAYER1", "", testData("vector"), "nc"), "",
                            "CENTER=\"10,20\" SCALE=\"3\"")),
              1);
    const std::string comment = "<!-- a comment before the root is no element -->";
    // The second document has no CENTER or SCALE, and the view of the first must stay. The comment
    // in front checks that the root is looked up as an element and not as the first node.
    ASSERT_EQ(load(comment + "<CVDOC VERSION=\"1.0\"><MAP/></CVDOC>"), 1);
    EXPECT_EQ(m_control.getMap()->getLayerCount(), 0u);
    EXPECT_EQ(m_control.m_mapcenterx, 10.0);
    EXPECT_EQ(m_control.m_mapcentery, 20.0);
    EXPECT_EQ(m_control.m_mapscale, 3.0);
}

struct ProjectionCase {
    const char* name;
    // The projection file is looked for beside the document under the same stem, so city.xml goes
    // with city.prj.
    const char* documentName;
    // Projection files next to the document: file name and the test data
    // file whose text it holds (or the text itself when not a file).
    std::vector<std::pair<std::string, std::string>> files;
    // The test data file whose CRS the map gets; empty for none.
    const char* expected;
};

// A source that starts with "text:" is written as it stands; others name a file of the test data.
// LowerCaseFirst puts a different projection in each of its two files, so the CRS shows which one
// was read. That case needs a file system that keeps city.prj and city.PRJ apart. The last two
// cases have a file that gives no CRS, and the document must load all the same.
const ProjectionCase kProjectionCases[] = {
    {"LowerCase", "city.xml", {{"city.prj", "vector/nc.prj"}}, "vector/nc.prj"},
    {"UpperCaseWhenNoLowerCase",
     "city.XML",
     {{"city.PRJ", "vector/NY8_utm18.prj"}},
     "vector/NY8_utm18.prj"},
    {"LowerCaseFirst",
     "city.XML",
     {{"city.prj", "vector/NY8_utm18.prj"}, {"city.PRJ", "vector/nc.prj"}},
     "vector/NY8_utm18.prj"},
    {"NoProjectionFile", "city.xml", {}, ""},
    {"NotAProjection", "city.xml", {{"city.prj", "text:UNIT[\"Meter\",1.0]"}}, ""},
    {"Garbage", "city.xml", {{"city.prj", "text:PROJCS[[[\"x\""}}, ""},
};

class ProjectionFile : public Reading, public testing::WithParamInterface<ProjectionCase> {};

TEST_P(ProjectionFile, GivesTheMapItsCrs) {
    const ProjectionCase& c = GetParam();
    for (const auto& [file, source] : c.files) {
        // rfind with position 0 tests the start of the string alone, and substr(5) then drops the
        // five characters of "text:".
        const bool literal = source.rfind("text:", 0) == 0;
        writeText(m_folder.file(file), literal ? source.substr(5) : readText(testData(source)));
    }
    ASSERT_EQ(load(document(""), c.documentName), 1);
    const KCoordinateReferenceSystem* crs = m_control.getMap()->getCRS();
    // An empty expected name stands for a map without a CRS, and the test ends here for those
    // cases.
    if (!*c.expected) {
        EXPECT_EQ(crs, nullptr);
        return;
    }
    ASSERT_TRUE(crs);
    // The expected text is made by reading the file through fromWkt as well, so both sides have
    // gone through toWkt and layout differences in the .prj file do not matter.
    const KRef<KCoordinateReferenceSystem> expected(
        KCoordinateReferenceSystem::fromWkt(readText(testData(c.expected))));
    EXPECT_EQ(crs->toWkt(), expected->toWkt());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectionFile, testing::ValuesIn(kProjectionCases),
                         [](const testing::TestParamInfo<ProjectionCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Reading, FoldersInsideTheDocumentsAreStoredRelativeAndMoveWithIt) {
    const std::string project = m_folder.file("project");
    copyShapefile("nc", project);
    copyShapefile("esri_cities", project + "/sub");
    const std::string path = project + "/city.xml";
    KRef<KMap> map(new KMap());
    // The three files lie beside the document, in a folder below it and outside the project, one
    // for each way a folder can be stored here.
    for (const std::string& file :
         {project + "/nc.shp", project + "/sub/esri_cities.shp", testData("vector/nc.shp")}) {
        const KRef<KLayer> layer(layerOfFile(file));
        ASSERT_TRUE(layer) << file;
        map->addLayer(layer.get());
    }
    m_control.setMap(map.get());
    ASSERT_TRUE(m_control.toCVDOC(path.c_str()));

    // The saved file is read as plain XML here, since a reload would show the resolved folders and
    // not what was stored.
    const auto parsed = parseXml(readText(path));
    ASSERT_TRUE(parsed);
    std::vector<std::string> dirs;
    for (const tinyxml2::XMLElement* layer =
             parsed->root()->FirstChildElement("MAP")->FirstChildElement();
         layer; layer = layer->NextSiblingElement()) {
        dirs.push_back(
            layer->FirstChildElement("DATASET")->FirstChildElement("DATASOURCE")->Attribute("DIR"));
    }
    // The document's own folder is stored as a dot and the one below it as ./sub. The test data
    // folder lies outside the project and keeps its full path.
    EXPECT_EQ(dirs, (std::vector<std::string>{".", "./sub", testData("vector")}));

    // Renaming the project takes the old paths away, so a folder stored in full would no longer
    // open. A new control does the reading, so nothing comes from the first one.
    const std::string moved = m_folder.file("moved");
    fs::rename(project, moved);
    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC((moved + "/city.xml").c_str()), 1);
    ASSERT_EQ(reloaded.getMap()->getLayerCount(), 3u);
    // Relative folders are resolved against the document's new place, and the dot leaves no trace
    // in the result. The third layer still points to the test data.
    EXPECT_STREQ(sourceDir(reloaded.getMap()->getLayer(0)), moved.c_str());
    EXPECT_STREQ(sourceDir(reloaded.getMap()->getLayer(1)), (moved + "/sub").c_str());
    EXPECT_STREQ(sourceDir(reloaded.getMap()->getLayer(2)), testData("vector").c_str());
}

TEST_F(Reading, FoldersBesideTheDocumentsAreStoredWithAStepUpAndMoveWithIt) {
    const std::string project = m_folder.file("project");
    copyShapefile("nc", project + "/data");
    fs::create_directories(project + "/maps");
    // The document is in project/maps and its data in project/data, so the folder is reached by
    // one step up. The maps folder has to be created before load writes into it.
    ASSERT_EQ(load(document(entry("LAYER1", "", "../data", "nc")), "project/maps/m.xml"), 1);
    ASSERT_EQ(m_control.getMap()->getLayerCount(), 1u);
    // The step up is worked out when the document is read: the source holds project/data and not
    // project/maps/../data.
    EXPECT_EQ(sourceDir(m_control.getMap()->getLayer(0)), project + "/data");

    // Saves over the file that was loaded. The source now holds a full path, so the "../data"
    // checked below has been worked out again by the writer.
    ASSERT_TRUE(m_control.toCVDOC((project + "/maps/m.xml").c_str()));
    const auto parsed = parseXml(readText(project + "/maps/m.xml"));
    ASSERT_TRUE(parsed);
    EXPECT_STREQ(parsed->root()
                     ->FirstChildElement("MAP")
                     ->FirstChildElement()
                     ->FirstChildElement("DATASET")
                     ->FirstChildElement("DATASOURCE")
                     ->Attribute("DIR"),
                 "../data");

    const std::string moved = m_folder.file("moved");
    // Data and document move together, so the step from one to the other stays the same while
    // their full paths change.
    fs::rename(project, moved);
    KMapControl_qt reloaded;
    ASSERT_EQ(reloaded.fromCVDOC((moved + "/maps/m.xml").c_str()), 1);
    ASSERT_EQ(reloaded.getMap()->getLayerCount(), 1u);
    EXPECT_EQ(sourceDir(reloaded.getMap()->getLayer(0)), moved + "/data");
}

TEST_F(Reading, BackslashesInStoredFoldersAreSeparators) {
    copyShapefile("esri_cities", m_folder.file("data/sub"));
    // With the C++ escapes taken off, the stored folder is .\data\sub. It must come out as
    // data/sub under the document's folder.
    ASSERT_EQ(load(document(entry("LAYER1", "", ".\\data\\sub", "esri_cities"))), 1);
    ASSERT_EQ(m_control.getMap()->getLayerCount(), 1u);
    EXPECT_EQ(sourceDir(m_control.getMap()->getLayer(0)), m_folder.file("data/sub"));
}


TEST_F(Reading, TraceOfALoad) {
    // The projection file gives the load something to report in the last three trace lines.
    writeText(m_folder.file("city.prj"), readText(testData("vector/nc.prj")));
    writeText(m_folder.file("city.xml"), document(""));
    std::vector<std::string> lines;
    {
        // The block limits how long the trace object lives; the lines are copied out before it
        // ends and checked afterwards.
        TraceLines trace("KMapControl");
        ASSERT_EQ(m_control.fromCVDOC(m_folder.file("city.xml").c_str()), 1);
        lines = trace.lines();
    }
    // The count is asserted before the lines are indexed, and it also catches an extra line in the
    // trace.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "KMapControl: fromCVDOC begin " + m_folder.file("city.xml"));
    EXPECT_EQ(lines[1], "KMapControl: fromCVDOC loadOkay=1");
    EXPECT_EQ(lines[2], "KMapControl: fromCVDOC begin load ok docpath=" + m_folder.path());
    EXPECT_EQ(lines[3], "KMapControl: fromCVDOC getmap prj = " + m_folder.file("city.prj"));
    EXPECT_EQ(lines[4], "KMapControl: wkt = " + readText(testData("vector/nc.prj")));
    EXPECT_EQ(lines[5], "KMapControl: crs = 1");
}

}  // namespace

namespace {

// A document of every element kind the writer makes: a shapefile layer
// with labels and a memory layer with a unique render over symbols of
// every kind.
std::string richDocument(const std::string& folder) {
    KMapControl_qt control;
    KRef<KMap> map(new KMap());
    const KRef<KLayer> counties(layerOfFile(testData("vector/nc.shp")));
    // The cast is not checked, so nc.shp has to open as a feature layer for the next lines to
    // work.
    auto* labelled = dynamic_cast<KFeatureLayer*>(counties.get());
    labelled->setLabelExpression("NAME");
    labelled->getLineLabelRender()->m_style = KLLS_CharAlong;
    map->addLayer(counties.get());
    // The data set lives in the process's memory source, not in this control, so the document can
    // still find it by name after this function has returned.
    KMemoryDataSet* set = newMemoryDataSet("mutated", {{"KIND", KDT_String}, {"SIZE", KDT_Double}});
    KRef<KLayer> memoryLayer(set->createLayer());
    auto* unique = new KFeatureRenderUnique("KIND");
    KRef<kcp_paint> paint(new kcp_paint());
    kcp_line line;
    line.addPoint(kcp_point(1, 2));
    line.addPoint(kcp_point(3, 4));
    kcp_pointsymbolelement element;
    // setElement hands back a shape, and the KRef holds it so that it is let go at the end of the
    // function. The render returned by setRender below is treated the same way.
    const KRef<kcp_element> old(element.setElement(line));
    // One symbol of each kind is added: a drawn line, a font glyph and a bitmap file. Damage can
    // then fall on the attributes of all three.
    paint->m_pointstyle->addSymbol(element);
    paint->m_pointstyle->addSymbol(kcp_pointsymbolfont(kcp_font("Glyphs"), 33));
    paint->m_pointstyle->addSymbol(
        kcp_pointsymbolbmpfile(testData("raster/lux_elev_png.png").c_str(), 0xff00ff00));
    const KDataString road("road");
    unique->setValuePaint(paint.get(), &road);
    const KRef<KFeatureRender> previous(
        dynamic_cast<KFeatureLayer*>(memoryLayer.get())->setRender(unique));
    map->addLayer(memoryLayer.get());
    control.setMap(map.get());
    const std::string path = folder + "/rich.xml";
    // The result is not looked at here. If saving fails, the text read back is empty, and the
    // caller's first load refuses it.
    control.toCVDOC(path.c_str());
    return readText(path);
}

// A copy of the text with a few random bytes changed, spans dropped or
// repeated, or XML pieces put in.
std::string mutated(const std::string& text, std::mt19937& random) {
    // A mix of XML marks, element and attribute names that the documents use, and numbers that are
    // negative, huge or not numbers.
    static const char* const kPieces[] = {"<",      ">",           "/>",      "\"",
                                          "=",      "&amp;",       "&#0;",    "LAYER1",
                                          "PAINT2", "VALUE=\"",    "SYMBOL1", "<LINE P1=\"9,9\"/>",
                                          "-1",     "99999999999", "nan",     "."};
    std::string copy = text;
    // Gives one to four edits. The loop also stops when the text has become empty, since the
    // position is a remainder by its size.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !copy.empty(); ++e) {
        const std::size_t at = random() % copy.size();
        // A span is 1 to 40 characters long, cut at the end of the text: at position 95 of 100 it
        // is at most 5.
        const std::size_t span = std::min<std::size_t>(1 + random() % 40, copy.size() - at);
        switch (random() % 4) {
            case 0:
                // Takes from the whole byte range, so zero bytes and broken UTF-8 come up too.
                copy[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                copy.erase(at, span);
                break;
            case 2:
                // substr makes a copy first, so the span is repeated right in front of itself
                // without reading from the string while it changes.
                copy.insert(at, copy.substr(at, span));
                break;
            default:
                copy.insert(at, kPieces[random() % std::size(kPieces)]);
                break;
        }
    }
    return copy;
}

}  // namespace

// Whatever a damaged document holds, reading it loads a map or fails
// cleanly, and a map it loads is saved and read back unchanged.
TEST_F(Reading, DamagedDocumentsLoadOrFailCleanlyAndWhatLoadsSavesExactly) {
    const std::string original = richDocument(m_folder.path());
    // The undamaged document must load with both layers; otherwise the failures below would say
    // nothing about the damage.
    ASSERT_EQ(load(original), 1);
    ASSERT_EQ(m_control.getMap()->getLayerCount(), 2u);
    // The fixed seed gives the same sequence of random numbers on each run, so a failure can be
    // repeated.
    std::mt19937 random(20240607);
    // Counts the loads that succeed. The check at the end makes sure the save and reload part has
    // really been exercised.
    int loaded = 0;
    for (int i = 0; i < 300; ++i) {
        // Damage is applied to the original each time and does not build up from round to round.
        const std::string text = mutated(original, random);
        // The map may have been replaced in the round before, so the pointer is taken anew. A
        // failed load must leave this same map in place.
        const KMap* before = m_control.getMap();
        const int result = load(text);
        if (result == 0) {
            ASSERT_EQ(m_control.getMap(), before) << text;
            continue;
        }
        ++loaded;
        ASSERT_EQ(result, 1);
        // The copy is saved in the folder the damaged document was read from, so relative folders
        // mean the same in both.
        ASSERT_TRUE(m_control.toCVDOC(m_folder.file("saved.xml").c_str()));
        KMapControl_qt reloaded;
        ASSERT_EQ(reloaded.fromCVDOC(m_folder.file("saved.xml").c_str()), 1) << text;
        // The two maps are compared as texts, including the order of layers and render entries.
        // The damaged document is printed on failure, as it is not kept anywhere else.
        ASSERT_EQ(describeMap(reloaded), describeMap(m_control)) << text;
    }
    // Most damage leaves a readable document behind.
    EXPECT_GT(loaded, 50);
}
