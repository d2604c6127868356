// A small corpus of malformed inputs for every format (tests/data/hostile,
// made by its make_corpus.sh) replayed through corvane-cli: every run ends
// with exit 0 and a picture, or with a non-zero exit and one line that says
// what is wrong with which file. No run prints an error beside an exit of 0,
// writes anything but its output (nothing at all when it fails), changes an
// input or leaves a temporary file behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "png_image.h"

namespace {

namespace fs = std::filesystem;

enum class Outcome { Succeeds, Fails };

// One run of the program and what it must leave behind. The cases fill it by position, so the
// order of the members matters. The last two have defaults and may be left out; a case that needs
// only the last one passes {} for the files.
struct HostileCase {
    const char* name;
    // File names are relative, as the program is run from the work folder.
    std::vector<std::string> arguments;
    Outcome outcome;
    // What standard error must hold: the reason of a failure, the warning of
    // a success (empty: nothing to look for).
    std::string says;
    // The files a success writes.
    std::vector<std::string> outputs = {};
    // What standard output must hold.
    std::string prints = {};
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of HostileCase.
// Without it a failure would show the bytes of the struct instead of the name of the case.
void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

// Maps each file name to its full bytes. The map is sorted, so two snapshots compare equal
// whatever order the folder is listed in, and a file that was added, removed or changed makes them
// differ. Subfolders are not entered.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Stream buffer iterators copy every byte, white space included, up to the end given by
        // the empty braces.
        contents[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
}

// A newline at the end adds no extra line: "a\nb\n" gives two lines and an empty text none. A
// blank line in the middle does count.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Each case works on its own copy of the corpus, so a program that changed an input would spoil
// neither the originals nor the next case.
class HostileInputs : public testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        m_scratch = fs::temp_directory_path() / ("corvane-hostile-" + std::to_string(::getpid()));
        m_work = m_scratch / "work";
        fs::remove_all(m_scratch);
        fs::create_directories(m_work);
        // The script that makes the corpus is no input and stays behind.
        for (const fs::directory_entry& entry :
             fs::directory_iterator(std::string(CORVANE_TEST_DATA) + "/hostile")) {
            if (entry.path().extension() != ".sh")
                fs::copy_file(entry.path(), m_work / entry.path().filename());
        }
    }
    void TearDown() override { fs::remove_all(m_scratch); }

    // Holds nothing but the work folder, so that a file written one level above the inputs is
    // noticed as well.
    fs::path m_scratch;
    fs::path m_work;
};

TEST_P(HostileInputs, EndsCleanly) {
    const HostileCase& hostile = GetParam();
    // Must be taken before the run, since the last checks compare the folder with it.
    const std::map<std::string, std::string> before = folderContents(m_work);
    const CliResult result = runCli(hostile.arguments, m_work.string());

    // GDAL's own error printing starts its lines with "ERROR". Searching backwards from position 0
    // can only match at the start of the line, so the word further along a message does not count.
    for (const std::string& line : linesOf(result.err))
        EXPECT_NE(line.rfind("ERROR", 0), 0u) << result.err;
    // An empty text is found at position 0, so a case that leaves it empty passes this check, and
    // the next one likewise.
    EXPECT_NE(result.err.find(hostile.says), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(hostile.prints), std::string::npos) << result.out;
    std::map<std::string, std::string> after = folderContents(m_work);
    if (hostile.outcome == Outcome::Succeeds) {
        EXPECT_EQ(result.status, 0) << result.err;
        for (const std::string& output : hostile.outputs) {
            // Each expected file must be there and is then taken out of the snapshot. What remains
            // has to equal the state before the run, so an unexpected extra file still fails the
            // test. So does an output that overwrote an input, as that input would then be
            // missing.
            EXPECT_EQ(after.count(output), 1u) << output;
            if (output.ends_with(".png")) {
                PngImage image;
                // Reading the picture back shows that it is a whole PNG and not just a file of
                // that name. Its size must be the 64x48 that the calls ask for with --size.
                ASSERT_TRUE(readPngImage((m_work / output).string(), image)) << output;
                EXPECT_EQ(image.width, 64);
                EXPECT_EQ(image.height, 48);
            }
            after.erase(output);
        }
    } else {
        EXPECT_NE(result.status, 0) << result.out;
        std::vector<std::string> lines = linesOf(result.err);
        // Warnings may come before the failure, so they are dropped and the one line left must be
        // the reason.
        std::erase_if(lines, [](const std::string& line) {
            return line.find("warning:") != std::string::npos;
        });
        // An ASSERT, because the next check reads the first line, which does not exist when
        // nothing was printed.
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_EQ(lines[0].rfind("corvane-cli ", 0), 0u) << lines[0];
    }
    // Inputs as they were; nothing else written, no temporary file left.
    EXPECT_EQ(after, before);
    // The work folder is the single entry allowed here. A file left beside it would make the count
    // 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_scratch), fs::directory_iterator()), 1);
}

// With --stats the counts go to standard error, where cases look for texts such as "records
// unreadable: 1".
std::vector<std::string> render(const std::string& input) {
    return {"render", input, "-o", "out.png", "--size", "64x48", "--stats"};
}

// Each case built with this is expected to fail, so the check of the folder also proves that no
// part of out.ksp is left.
std::vector<std::string> kspBuild(const std::string& input) {
    return {"ksp", "build", input, "out.ksp"};
}

const Outcome kOk = Outcome::Succeeds;
const Outcome kFails = Outcome::Fails;
// Has to stand above the table: objects in one file are initialised from top to bottom, and the
// cases copy this list.
const std::vector<std::string> kPicture{"out.png"};

// Several inputs appear twice, since drawing and converting differ. In shx_offsets one record
// cannot be read: drawing leaves it out, counts it and succeeds, while building a KSP set stops at
// record 0 and fails. Where no record can be read, as in shp_cut, drawing fails too. The numbers
// in the messages follow from the files: dbf_cut.dbf has 120 bytes, but 3 records of 105 bytes
// need 315 even without a header.
const HostileCase kCases[] = {
    // Shapefile sets.
    {"sound", render("sound.shp"), kOk, "records unreadable: 0", kPicture},
    {"shp_cut_alone_refused", render("shp_cut.shp"), kFails,
     "shp_cut.shp: none of its 3 record(s) can be read"},
    {"shp_cut_converts", kspBuild("shp_cut.shp"), kFails,
     "shp_cut.shp: the shape of record 0 cannot be read"},
    {"shp_nan_box_indexed", {"index", "spatial", "shp_nan_box.shp"}, kOk, "", {"shp_nan_box.qix"}},
    {"shx_offsets_draws", render("shx_offsets.shp"), kOk, "records unreadable: 1", kPicture},
    {"shx_offsets_converts", kspBuild("shx_offsets.shp"), kFails, "record 0 cannot be read"},
    {"shp_parts_draws", render("shp_parts.shp"), kOk, "1 record(s) could not be read", kPicture},
    {"shx_short", render("shx_short.shp"), kFails,
     "shx_short.shx: 12 bytes, shorter than its header"},
    {"shx_code", {"info", "shx_code.shp"}, kFails, "shx_code.shx: not a shape index file"},
    {"shx_count", {"info", "shx_count.shp"}, kFails, "shx_count.shx: its header gives a length"},
    {"prj_grid_path",
     {"render", "prj_grid.shp", "--map-crs", "EPSG:4326", "-o", "out.png", "--size", "64x48"},
     kOk,
     "The grid \"./prj_grid.dbf\" cannot be used",
     kPicture},
    // dBASE tables.
    {"dbf_length", render("dbf_length.shp"), kFails,
     "dbf_length.dbf: record length 4 disagrees with its fields (105)"},
    {"dbf_cut",
     {"info", "dbf_cut.shp"},
     kFails,
     "dbf_cut.dbf: 120 bytes, too short for the 3 records of 105 bytes"},
    {"dbf_count", {"info", "dbf_count.shp"}, kFails, "too short for the 2147483647 records"},
    {"dbf_cut_indexed",
     {"index", "build", "dbf_cut.shp", "NAME"},
     kFails,
     "dbf_cut.dbf: 120 bytes"},
    // Attribute indexes.
    {"kai_stale",
     {"info", "kai_stale.shp", "--where", "NAME = 'Ashe'"},
     kOk,
     "kai_stale.kai: the attribute indexes are not used, as its table has changed",
     {},
     "Matching NAME = 'Ashe': 1"},
    {"kai_garbage",
     {"info", "kai_garbage.shp", "--where", "NAME = 'Ashe'"},
     kOk,
     "kai_garbage.kai: the attribute indexes are not used, as it is damaged",
     {},
     "Matching NAME = 'Ashe': 1"},
    {"kai_garbage_listed",
     {"index", "list", "kai_garbage.shp"},
     kOk,
     "",
     {},
     "Not used: it is damaged"},
    {"kai_for_a_cut_shp",
     {"index", "build", "shp_cut.shp", "NAME"},
     kOk,
     "",
     {"shp_cut.KAI"},
     "Indexed NAME"},
    // KSP sets.
    {"ksp_header",
     {"info", "ksp_header.ksp"},
     kFails,
     "ksp_header.ksp: 40 bytes, its header cut short"},
    {"ksp_cut_alone_refused", render("ksp_cut.ksp"), kFails,
     "ksp_cut.ksp: none of its 3 record(s) can be read"},
    {"ksp_cut_converts", kspBuild("ksp_cut.ksp"), kFails, "ksp_cut: record 0 cannot be read"},
    {"kpi_cut_refused", render("kpi_cut.ksp"), kFails,
     "kpi_cut.kpi: 20 bytes, too short for the 3 records of its geometry file"},
    {"kpi_cut_converts", kspBuild("kpi_cut.ksp"), kFails, "kpi_cut.kpi: 20 bytes"},
    {"kpi_cut_info", {"info", "kpi_cut.ksp"}, kFails, "kpi_cut.kpi: 20 bytes"},
    {"kdb_cut", render("kdb_cut.ksp"), kFails, "kdb_cut.kdb: header length 97"},
    // Rasters.
    {"tif_cut", render("tif_cut.tif"), kFails, "tif_cut.tif: TIFFReadDirectory"},
    {"tif_cut_converts", {"kvr", "build", "tif_cut.tif", "out.kvr"}, kFails, "tif_cut.tif"},
    {"kvr_cut", render("kvr_cut.kvr"), kFails, "kvr_cut.kvr: not a KVR pyramid"},
    {"kvr_levels", {"info", "kvr_levels.kvr"}, kFails, "kvr_levels.kvr: not a KVR pyramid"},
    // MapInfo and DXF through OGR.
    {"tab_dat_cut_draws", render("tab_dat_cut.tab"), kOk,
     "tab_dat_cut.tab: ReadBytes(): Attempt to read past end of data block", kPicture},
    {"tab_dat_cut_converts", kspBuild("tab_dat_cut.tab"), kFails, "tab_dat_cut.tab: ReadBytes()"},
    {"dxf_cut", render("dxf_cut.dxf"), kFails, "dxf_cut.dxf"},
    {"dxf_cut_converts", kspBuild("dxf_cut.dxf"), kFails, "dxf_cut.dxf"},
    // Map documents.
    {"doc_deep", render("doc_deep.xml"), kFails, "doc_deep.xml: its elements are nested more than"},
    {"doc_cut", render("doc_cut.xml"), kFails,
     "doc_cut.xml: not well-formed XML (line 2: parsing element)"},
    {"doc_latin1", render("doc_latin1.xml"), kOk, "doc_latin1.xml: not UTF-8 text", kPicture},
    {"doc_missing", render("doc_missing.xml"), kFails,
     "none of its 1 layers can be reopened: \"gone\""},
    {"doc_labels", render("doc_labels.xml"), kFails,
     "doc_labels.xml: its layer 1 (\"LAYER1\") has 3 \"LABEL\" elements"},
    {"doc_one_bad", render("doc_one_bad.xml"), kOk,
     "shx_short.shx: 12 bytes, shorter than its header", kPicture},
};

// Each case becomes a test of its own, such as Corpus/HostileInputs.EndsCleanly/kai_stale, with
// its own set-up and tear-down.
INSTANTIATE_TEST_SUITE_P(Corpus, HostileInputs, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once, so the names in the table must keep to that.
                             return std::string(info.param.name);
                         });

}  // namespace
