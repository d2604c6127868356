// Files a layer names besides its own: grids of a datum shift in its
// coordinate system and the side files GDAL reads beside a raster. A pipe
// among them never blocks the program, and a grid that cannot be used costs
// the datum shift, never the layer.

#include <gdal.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "test_deadline.h"

namespace {

namespace fs = std::filesystem;

// A std::string rather than a literal, so that "+" joins it to the folder and file names below.
const std::string kData = CORVANE_TEST_DATA;

// WKT2 text in adjacent raw literals, which the compiler joins into one string. The splits fall
// between tokens, so neither a space nor a line break gets into the definition.
const char* const kNad27 =
    R"(GEOGCRS["NAD27",DATUM["North American Datum 1927",ELLIPSOID["Clarke 1866",6378206.4,)"
    R"(294.978698213898,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",)"
    R"(0.0174532925199433]],CS[ellipsoidal,2],AXIS["latitude",north,ORDER[1],ANGLEUNIT[)"
    R"("degree",0.0174532925199433]],AXIS["longitude",east,ORDER[2],ANGLEUNIT["degree",)"
    R"(0.0174532925199433]]])";

const char* const kWgs84 =
    R"(GEOGCRS["WGS 84",DATUM["World Geodetic System 1984",ELLIPSOID["WGS 84",6378137,)"
    R"(298.257223563,LENGTHUNIT["metre",1]]],PRIMEM["Greenwich",0,ANGLEUNIT["degree",)"
    R"(0.0174532925199433]],CS[ellipsoidal,2],AXIS["latitude",north,ORDER[1],ANGLEUNIT[)"
    R"("degree",0.0174532925199433]],AXIS["longitude",east,ORDER[2],ANGLEUNIT["degree",)"
    R"(0.0174532925199433]]])";

// NAD27 bound to WGS 84 through the grid file at `grid`.
std::string boundToGrid(const std::string& grid) {
    // The leading std::string is needed: "+" on a literal and kNad27 would add two pointers and
    // not compile. The three brackets at the end close PARAMETERFILE, ABRIDGEDTRANSFORMATION and
    // BOUNDCRS. The path goes in unescaped, so it must not hold a quote.
    return std::string("BOUNDCRS[SOURCECRS[") + kNad27 + "],TARGETCRS[" + kWgs84 +
           R"(],ABRIDGEDTRANSFORMATION["NAD27 to WGS 84",METHOD["NTv2",ID["EPSG",9615]],)"
           R"(PARAMETERFILE["Latitude and longitude difference file",")" +
           grid + "\"]]]";
}

// Names the grid the WKT1 way, in an EXTENSION node with the key PROJ4_GRIDS directly under
// GEOGCS, so that the second syntax for a grid is covered too. No target system is named here.
std::string wkt1WithGrids(const std::string& grid) {
    return R"(GEOGCS["NAD27",DATUM["North_American_Datum_1927",SPHEROID["Clarke 1866",6378206.4,)"
           R"(294.978698213898]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],)"
           R"(EXTENSION["PROJ4_GRIDS",")" +
           grid + "\"]]";
}

void writeText(const fs::path& path, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the program is run on it.
    std::ofstream(path, std::ios::binary) << text;
}

// Gives each test a fresh folder holding two unusable grids: a named pipe and a regular file of
// plain text. The tests add their layers to it and run the program from there.
class GridAndSideFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. A folder left by an
        // earlier process with the same id is removed first, as mkfifo fails on a name that
        // exists.
        m_folder = fs::temp_directory_path() / ("corvane-grids-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // Opening a pipe for reading waits until someone opens it for writing. Nobody does here,
        // so a program that opened it the ordinary way would hang.
        ASSERT_EQ(::mkfifo((m_folder / "pipe.gsb").c_str(), 0600), 0);
        writeText(m_folder / "text.gsb", "not a grid\n");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // nc.shp copied under the name with the projection file's text.
    void shapefile(const std::string& name, const std::string& prj) {
        // The .prj of nc is left out on purpose, as the caller's text takes its place.
        for (const char* extension : {"shp", "shx", "dbf"}) {
            fs::copy_file(kData + "/vector/nc." + extension, m_folder / (name + "." + extension));
        }
        writeText(m_folder / (name + ".prj"), prj);
    }

    fs::path m_folder;
};

TEST_F(GridAndSideFiles, GridsNamedByPathAreNotOpenedAndTheLayerDrawsUnshifted) {
    // Lives to the end of the test and so spans all the runs below, any of which would hang if it
    // opened the pipe.
    const Deadline deadline;
    const std::string pipe = (m_folder / "pipe.gsb").string();
    // The grid is kept apart from the definition because the warning must quote it exactly as the
    // definition spells it. The relative case shows this: "../text.gsb" must come back as it is,
    // not resolved to a full path. Seen from the test folder it points one level up, where the
    // fixture writes nothing.
    const struct {
        const char* name;
        std::string prj;
        std::string grid;
    } cases[] = {
        {"bound_pipe", boundToGrid(pipe), pipe},
        {"wkt1_pipe", wkt1WithGrids(pipe), pipe},
        {"bound_text", boundToGrid((m_folder / "text.gsb").string()),
         (m_folder / "text.gsb").string()},
        {"bound_relative", boundToGrid("../text.gsb"), "../text.gsb"},
    };
    for (const auto& c : cases) {
        shapefile(c.name, c.prj);
        // Rendering to EPSG:4326 calls for a shift from NAD27, while info only describes the
        // layer. Both must warn about the grid and still end with 0.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"render", std::string(c.name) + ".shp", "--map-crs",
                                       "EPSG:4326", "-o", "out.png", "--stats"},
              std::vector<std::string>{"info", std::string(c.name) + ".shp"}}) {
            const CliResult result = runCli(arguments, m_folder.string());
            EXPECT_EQ(result.status, 0) << c.name << result.err;
            EXPECT_NE(result.err.find("The grid \"" + c.grid + "\" cannot be used"),
                      std::string::npos)
                << c.name << result.err;
            // Only the render call asks for --stats. nc.shp has 100 features, so 100 drawn means
            // that none was lost along with the datum shift.
            if (arguments[0] == "render") {
                EXPECT_EQ(statValue(result.err, "features drawn"), 100) << c.name;
            }
        }
    }
}

TEST_F(GridAndSideFiles, ARastersMetadataNamingAGridIsNotReadThroughGdal) {
    const Deadline deadline;
    fs::copy_file(kData + "/raster/lux_elev.tif", m_folder / "r.tif");
    std::string srs;
    // The definition becomes the text of an XML element, so each quote turns into an entity:
    // "NAD27" is written as &quot;NAD27&quot;. Nothing else is escaped, so the path of the folder
    // must not hold "&" or "<".
    for (const char c : boundToGrid((m_folder / "pipe.gsb").string())) {
        srs.append(c == '"' ? std::string("&quot;") : std::string(1, c));
    }
    // GDAL takes the .aux.xml file beside a raster as its extra metadata, and an SRS element there
    // gives the raster's coordinate system. That brings the pipe in without any change to the TIFF
    // itself.
    writeText(m_folder / "r.tif.aux.xml", "<PAMDataset><SRS>" + srs + "</SRS></PAMDataset>\n");
    for (const char* command : {"info", "render"}) {
        std::vector<std::string> arguments{command, "r.tif"};
        if (std::string(command) == "render") {
            arguments.insert(arguments.end(), {"--map-crs", "EPSG:4326", "-o", "out.png"});
        }
        const CliResult result = runCli(arguments, m_folder.string());
        EXPECT_EQ(result.status, 0) << command << result.err;
        // Drawing into another system reads the raster's own.
        if (arguments.size() > 2) {
            // The call has two arguments for info and six for render, so the warning is asked of
            // render only.
            EXPECT_NE(result.err.find("pipe.gsb\" cannot be used"), std::string::npos)
                << result.err;
        }
    }
    // Only the render run names an output, so the picture must come from it.
    EXPECT_TRUE(fs::exists(m_folder / "out.png"));
}

// An Imagine file of lux_elev.tif whose pixels lie in a spill file.
void writeSpilledImagine(const fs::path& path) {
    // Drivers must be registered before GDALOpen and GDALGetDriverByName can find them. Calling
    // this again does no harm.
    GDALAllRegister();
    GDALDatasetH source = GDALOpen((kData + "/raster/lux_elev.tif").c_str(), GA_ReadOnly);
    // An ASSERT here leaves only this function, not the test that called it. The caller therefore
    // checks for the spill file itself.
    ASSERT_NE(source, nullptr);
    // GDAL expects the option list to end with a null pointer. USE_SPILL makes the HFA driver put
    // the pixels into an .ige file beside the .img.
    const char* const options[] = {"USE_SPILL=YES", nullptr};
    GDALDatasetH copy = GDALCreateCopy(GDALGetDriverByName("HFA"), path.c_str(), source, FALSE,
                                       const_cast<char**>(options), nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    // Closing writes out what GDAL still holds in memory. Without it the .img and .ige could be
    // incomplete when the program reads them.
    GDALClose(copy);
    GDALClose(source);
}

TEST_F(GridAndSideFiles, PipesAmongARastersSideFilesAreNeverOpened) {
    const Deadline deadline;
    // Side files GDAL can do without: the raster is drawn and the pipe named.
    const struct {
        // The raster is copied as "r" plus its own extension. For lux_elev_png.png and the pipe
        // r.pgw, the folder r.pgw gets a raster r.png and a pipe r.pgw, the world file name that
        // belongs to a PNG.
        const char* raster;
        const char* pipe;
    } optional[] = {
        {"lux_elev.tif", "r.tif.aux.xml"},
        {"lux_elev.tif", "r.tif.ovr"},
        {"lux_elev.tif", "r.aux"},
        {"lux_elev.tif", "r.tfw"},
        {"lux_elev.tif", "r.wld"},
        {"lux_elev_png.png", "r.pgw"},
        {"lux_elev_png.png", "r.png.aux.xml"},
    };
    for (const auto& c : optional) {
        // A folder for each case, named after its pipe, keeps one case's pipe and picture from
        // being seen by the next.
        const fs::path folder = m_folder / c.pipe;
        fs::create_directories(folder);
        const std::string raster = std::string("r").append(fs::path(c.raster).extension().string());
        fs::copy_file(kData + "/raster/" + c.raster, folder / raster);
        ASSERT_EQ(::mkfifo((folder / c.pipe).c_str(), 0600), 0);
        const CliResult result = runCli({"render", raster, "-o", "out.png"}, folder.string());
        EXPECT_EQ(result.status, 0) << c.pipe << result.err;
        EXPECT_NE(result.err.find(std::string(c.pipe) + ": not a regular file"), std::string::npos)
            << result.err;
        EXPECT_TRUE(fs::exists(folder / "out.png")) << c.pipe;
    }
    // The spill file holds the pixels: the raster cannot be drawn.
    const fs::path spilled = m_folder / "spill";
    fs::create_directories(spilled);
    writeSpilledImagine(spilled / "s.img");
    // Stops here if no spill file was made. The pipe put in its place would then be a file the
    // image does not refer to, and the checks below would prove nothing.
    ASSERT_TRUE(fs::exists(spilled / "s.ige"));
    // The real spill file has to go first, since mkfifo does not replace an existing file.
    fs::remove(spilled / "s.ige");
    ASSERT_EQ(::mkfifo((spilled / "s.ige").c_str(), 0600), 0);
    const CliResult result = runCli({"render", "s.img", "-o", "out.png"}, spilled.string());
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("s.ige: not a regular file"), std::string::npos) << result.err;
    // A run that fails must not leave a picture behind, not even an empty one.
    EXPECT_FALSE(fs::exists(spilled / "out.png"));
}

}  // namespace
