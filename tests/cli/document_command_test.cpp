// corvane-cli render with map documents: documents drawn at their own view,
// maps saved with --save and drawn again, the sample map, and documents that
// cannot be read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_run.h"
#include "png_image.h"

namespace {

namespace fs = std::filesystem;

std::string testData(const std::string& relative) {
    return std::string(CORVANE_TEST_DATA) + "/" + relative;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One shape layer of a hand-written document.
struct ShapeLayer {
    std::string dir;
    std::string name;
};

// A document whose shape layers are filled red and outlined blue, at the
// view given as "x,y" and scale.
std::string redDocument(const std::vector<ShapeLayer>& layers, const std::string& center,
                        const std::string& scale) {
    std::string map, renders;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        map += "<LAYER" + n + " NAME=\"" + layers[i].name +
               "\" VISIBLE=\"TRUE\" SCALEMIN=\"0\" SCALEMAX=\"0\" RENDER=\"RENDER" + n + "\">\n" +
               "<DATASET NAME=\"" + layers[i].name + "\"><DATASOURCE DIR=\"" + layers[i].dir +
               "\" DRIVER=\"SHAPE\"/></DATASET>\n</LAYER" + n + ">\n";
        renders += "<RENDER" + n +
                   " TYPE=\"SIMPLE\"><PAINT1><PEN STYLE=\"SOLID\" WIDTH=\"1\" "
                   "COLOR=\"255,0,0,255\"/><BRUSH TYPE=\"SOILDBRUSH\" COLOR=\"255,255,0,0\"/>"
                   "</PAINT1></RENDER" +
                   n + ">\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CVDOC VERSION=\"1.0\">\n<MAP CENTER=\"" +
           center + "\" SCALE=\"" + scale + "\" DODGELABEL=\"FALSE\">\n" + map +
           "</MAP>\n<RENDER>\n" + renders + "</RENDER>\n</CVDOC>\n";
}

class DocumentCommand : public testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("corvane-document-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string file(const std::string& name) const { return (m_folder / name).string(); }

    // Renders with the arguments after "render"; the image read into image.
    void render(std::vector<std::string> arguments, PngImage& image,
                const std::string& folder = ".") {
        const std::string png = file("render.png");
        arguments.insert(arguments.begin(), "render");
        for (const char* option : {"-o", png.c_str(), "--no-antialias"})
            arguments.emplace_back(option);
        fs::remove(png);
        const CliResult result = runCli(arguments, folder);
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_TRUE(readPngImage(png, image));
    }

    fs::path m_folder;
};

// The document's view lies inside North Carolina: drawn there, nearly every
// pixel is the red fill. Fitting the whole state instead would leave more
// than a third of the image white.
TEST_F(DocumentCommand, DrawsItsLayersAtItsOwnViewUnlessTheViewIsGiven) {
    const std::string document = file("nc.xml");
    writeText(document, redDocument({{testData("vector"), "nc"}}, "-79,35.6", "0.01"));
    const long long pixels = 200 * 100;

    PngImage image;
    render({document, "--size", "200x100"}, image);
    EXPECT_EQ(image.width, 200);
    EXPECT_GT(countPixels(image, 255, 0, 0), pixels * 8 / 10);
    EXPECT_GT(countPixels(image, 0, 0, 255), 0);

    // Views away from the state leave only the background.
    const std::vector<std::vector<std::string>> elsewhere = {
        {"--extent", "0,0,10,5"}, {"--center", "-60,20", "--scale", "0.01"}};
    for (const auto& view : elsewhere) {
        SCOPED_TRACE(view[1]);
        std::vector<std::string> arguments = {document, "--size", "200x100"};
        arguments.insert(arguments.end(), view.begin(), view.end());
        render(arguments, image);
        EXPECT_EQ(countPixels(image, 255, 255, 255), pixels);
    }
}

TEST_F(DocumentCommand, DataFilesAfterADocumentAreDrawnOnTopOfItsLayers) {
    const std::string document = file("nc.xml");
    writeText(document, redDocument({{testData("vector"), "nc"}}, "-79,35.6", "0.01"));
    PngImage image;
    render({document, testData("vector/nc.shp"), "--size", "200x100", "--fill", "00ff00", "--pen",
            "00ff00"},
           image);
    EXPECT_EQ(countPixels(image, 255, 0, 0), 0);
    EXPECT_GT(countPixels(image, 0, 255, 0), 200 * 100 * 8 / 10);
}

// A layer whose data is gone is not drawn, and saving the map keeps it.
TEST_F(DocumentCommand, ALayerWhoseDataIsGoneIsNamedInAWarningAndKeptWhenSaved) {
    const std::string document = file("partly.xml");
    writeText(document,
              redDocument({{testData("vector"), "nc"}, {file("gone"), "nc"}}, "-79,35.6", "0.01"));
    const std::string png = file("partly.png");
    const std::string saved = file("saved.xml");
    const CliResult result = runCli(
        {"render", document, "-o", png, "--size", "200x100", "--no-antialias", "--save", saved});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("warning: " + document + ": layer \"nc\" cannot be reopened from " +
                              file("gone") + "/nc.shp"),
              std::string::npos)
        << result.err;
    PngImage image;
    ASSERT_TRUE(readPngImage(png, image));
    EXPECT_GT(countPixels(image, 255, 0, 0), 200 * 100 * 8 / 10);

    const std::string text = readText(saved);
    EXPECT_NE(text.find("<LAYER2 NAME=\"nc\""), std::string::npos) << text;
    EXPECT_NE(text.find("DIR=\"./gone\""), std::string::npos) << text;
    EXPECT_NE(text.find("<RENDER2 TYPE=\"SIMPLE\">"), std::string::npos) << text;
}

// A map composed from data files, saved and drawn again from the document
// alone, gives the same picture: layers, random fills, labels, the view and
// the dodge-labels flag all come back. The vector data lies in the
// document's folder, which is then moved: the document finds it through the
// folder stored relative to its own.
TEST_F(DocumentCommand, ASavedMapDrawsAsTheCommandThatSavedIt) {
    const fs::path first = m_folder / "first";
    fs::create_directories(first / "data");
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
        fs::copy_file(testData(std::string("vector/nc") + extension),
                      first / "data" / (std::string("nc") + extension));

    struct Case {
        const char* name;
        std::vector<std::string> composition;
        const char* size;
        bool dataInDocumentFolder;
    };
    const Case cases[] = {
        {"labelled polygons",
         {"data/nc.shp", "--label", "NAME", "--dodge-labels"},
         "320x160",
         true},
        {"raster under polygons",
         {testData("raster/lux_elev_rgb.tif"), testData("vector/ne_countries_110m.shp"), "--fill",
          "none", "--pen", "0000ff,2", "--extent", "5.5,49.3,6.8,50.3"},
         "120x100",
         false},
        {"view by centre and scale",
         {"data/nc.shp", testData("vector/ne_country_points_110m.shp"), "--label", "NAME",
          "--center", "-80,35.5", "--scale", "0.02"},
         "200x150",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(first / "map.xml");
        std::vector<std::string> arguments = c.composition;
        arguments.insert(arguments.end(), {"--size", c.size, "--save", "map.xml"});
        PngImage composed;
        render(arguments, composed, first.string());
        if (c.dataInDocumentFolder) {
            const std::string text = readText(first / "map.xml");
            EXPECT_NE(text.find("DIR=\"./data\""), std::string::npos) << text;
        }

        const fs::path moved = m_folder / "moved";
        fs::rename(first, moved);
        PngImage reloaded;
        render({"moved/map.xml", "--size", c.size}, reloaded, m_folder.string());
        fs::rename(moved, first);
        EXPECT_TRUE(reloaded == composed);
        EXPECT_GT(countColours(composed), 2u);
    }
}

TEST_F(DocumentCommand, SaveAloneWritesTheDocumentAndNoImage) {
    const std::string document = file("only.xml");
    const CliResult result =
        runCli({"render", testData("vector/nc.shp"), "--save", document}, m_folder.string());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string text = readText(document);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CVDOC VERSION=\"1.0\">", 0),
              0u);
    // The data folder, read from the document's own folder: stored whole, or
    // relative to it where both lie in one parent (a checkout beside the
    // temporary folder).
    const std::size_t dir = text.find("DIR=\"");
    ASSERT_NE(dir, std::string::npos) << text;
    const std::size_t value = dir + 5;
    const std::string stored = text.substr(value, text.find('"', value) - value);
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(m_folder / stored, testData("vector"), error)) << stored;
    // Nothing but the document: no image, no file left over from the save.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);

    const CliResult neither = runCli({"render", testData("vector/nc.shp")});
    EXPECT_NE(neither.status, 0);
    EXPECT_NE(neither.err.find("corvane-cli render: "), std::string::npos) << neither.err;
}

TEST_F(DocumentCommand, TheSampleMapDrawsEveryLayer) {
    const std::string png = file("sample.png");
    const CliResult result = runCli({"render", std::string(CORVANE_SAMPLES) + "/sample-map.xml",
                                     "-o", png, "--size", "640x400", "--stats"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("warning"), std::string::npos) << result.err;
    EXPECT_GT(statValue(result.err, "features drawn"), 30);
    EXPECT_GT(statValue(result.err, "labels placed"), 10);
    PngImage image;
    ASSERT_TRUE(readPngImage(png, image));
    EXPECT_EQ(image.width, 640);
    EXPECT_GT(countColours(image), 30u);
}

TEST_F(DocumentCommand, DocumentsThatCannotBeReadFailWithAMessageAndWriteNothing) {
    const std::string png = file("bad.png");
    const std::string saved = file("saved.xml");
    const std::string good = redDocument({{testData("vector"), "nc"}}, "-79,35.6", "0.01");
    struct Case {
        const char* name;
        const char* text;  // none: no file
        std::string expected;
    };
    const std::string gone = redDocument({{file("gone"), "nc"}}, "0,0", "1");
    std::string wrongVersion = good;
    wrongVersion.replace(wrongVersion.find("VERSION=\"1.0\">"), 14, "VERSION=\"2.0\">");
    const Case cases[] = {
        {"missing file", nullptr, "no such file"},
        {"not XML", "this is not a map", "not well-formed XML (line 1: parsing text)"},
        {"truncated XML", "<?xml version=\"1.0\"?>\n<CVDOC VERSION=\"1.0\">\n<MAP>",
         "not well-formed XML (line 3: mismatched element)"},
        {"wrong root", "<MAPDOC VERSION=\"1.0\"><MAP/></MAPDOC>", "not a map document"},
        {"wrong version", wrongVersion.c_str(), "not a map document"},
        {"no map", "<CVDOC VERSION=\"1.0\"><RENDER/></CVDOC>", "not a map document"},
        {"all data gone", gone.c_str(), "none of its 1 layers can be reopened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document = file("bad.xml");
        fs::remove(document);
        if (c.text) writeText(document, c.text);
        const CliResult result = runCli({"render", document, "-o", png, "--save", saved});
        EXPECT_NE(result.status, 0);
        EXPECT_EQ(result.err.rfind("corvane-cli render: " + document + ": " + c.expected, 0), 0u)
            << result.err;
        EXPECT_FALSE(fs::exists(png));
        EXPECT_FALSE(fs::exists(saved));
    }

    // A document anywhere but first is refused before anything is read.
    const std::string document = file("good.xml");
    writeText(document, good);
    const CliResult late = runCli({"render", testData("vector/nc.shp"), document, "-o", png});
    EXPECT_NE(late.status, 0);
    EXPECT_NE(late.err.find("must be the first input"), std::string::npos) << late.err;
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace
