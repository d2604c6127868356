// Opening KVR files: the file name, the header, level table and palette,
// and files whose numbers cannot be right, which give no data set without
// reading or allocating what they claim.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "kcp/kdata.h"
#include "kvr_test_support.h"
#include "map/layer.h"
#include "raster/kvr/kvr_layer.h"
#include "raster_test_support.h"

namespace {

// Builds small KVR files from KvrFileParts, writes them to a scratch folder and opens them by name
// through a source of the KVR driver. The fixture holds the driver and the folder, and the
// parameterised fixture derived from it reuses both for a table of damaged files. The default
// parts make a valid file whose finest level is 64 x 64 pixels, so a test changes only the numbers
// it is about. A file has to be in the folder before its set is opened, and a refused open shows
// as a null set that leaves the source's count at 0.
class KvrOpenTest : public ::testing::Test {
protected:
    KKvrDataSet* open(const KvrFileParts& parts, const char* name = "city") {
        m_folder.write(std::string(name) + ".kvr", parts.bytes());
        return static_cast<KKvrDataSet*>(
            kvrSource(m_driver, m_folder.path().string())->openDataSet(name));
    }

    KKvrDriver m_driver;
    ScratchFolder m_folder;
};

TEST_F(KvrOpenTest, HeaderLevelsAndPaletteAreRead) {
    KvrFileParts parts;
    parts.minx = 10;
    parts.miny = 20;
    parts.maxx = 70;
    parts.maxy = 75;
    // The explicit length keeps all six bytes even if one of them is changed to zero, where the
    // plain constructor would stop.
    parts.palette = std::string("\x01\x02\x03\x04\x05\x06", 6);
    KKvrDataSet* dataSet = open(parts);
    ASSERT_NE(dataSet, nullptr);
    EXPECT_STREQ(dataSet->getClassName(), "KKvrDataSet");
    EXPECT_STREQ(dataSet->getName(), "city");
    EXPECT_EQ(dataSet->getDataSource()->getType(), 2);
    EXPECT_STREQ(dataSet->getDataSource()->getClassName(), "KKvrDataSource");
    const KKvrPyramid& pyramid = dataSet->getPyramid();
    EXPECT_EQ(pyramid.header().levelCount, 3);
    EXPECT_EQ(pyramid.header().tileBytes, 16 * 16 * 3);
    EXPECT_EQ(pyramid.palette(), std::vector<unsigned char>({1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(pyramid.levels().size(), 3u);
    EXPECT_EQ(pyramid.levels()[1].across, 2);
    // Four tiles of 16 pixels make 64; the extent is only 60 map units wide, so a size taken from
    // it would fail here.
    EXPECT_EQ(dataSet->getWidth(), 64);
    EXPECT_EQ(dataSet->getHeight(), 64);

    KRef<KLayer> layer(dataSet->createLayer());
    EXPECT_STREQ(layer->getClassName(), "KKvrLayer");
    EXPECT_STREQ(layer->getName(), "city");
    EXPECT_EQ(layer->getType(), 2);
    EXPECT_EQ(layer->getDataSet(), dataSet);
    // The envelope is the header's extent, 60 x 55 units, not the 64 x 64 units that the finest
    // tiles cover at resolution 1.
    const KRect envelope = layer->getEnvelope();
    EXPECT_EQ(envelope.m_left, 10);
    EXPECT_EQ(envelope.m_bottom, 20);
    EXPECT_EQ(envelope.m_right, 70);
    EXPECT_EQ(envelope.m_top, 75);
    // A layer constructed directly has the default name, so "city" above was set by createLayer.
    KKvrLayer fresh(dataSet);
    EXPECT_STREQ(fresh.getName(), "layer");
}

TEST_F(KvrOpenTest, SizeIsThatOfTheFinestLevel) {
    KvrFileParts parts;
    parts.tileWidth = parts.tileHeight = 256;
    // A single level is both the coarsest and the finest: 4 x 256 = 1024 pixels across and 3 x 256
    // = 768 down.
    parts.levels = {{4, 3}};
    KKvrDataSet* dataSet = open(parts);
    ASSERT_NE(dataSet, nullptr);
    EXPECT_EQ(dataSet->getWidth(), 1024);
    EXPECT_EQ(dataSet->getHeight(), 768);
    KRef<KLayer> layer(dataSet->createLayer());
    EXPECT_EQ(static_cast<KKvrLayer*>(layer.get())->getWidth(), 1024);
    EXPECT_EQ(static_cast<KKvrLayer*>(layer.get())->getHeight(), 768);
}

TEST_F(KvrOpenTest, FolderWithOrWithoutFinalSeparator) {
    m_folder.write("city.kvr", KvrFileParts().bytes());
    const std::string folder = m_folder.path().string();
    // A final backslash has to count as a separator too, even where the platform's own is a slash.
    for (const std::string& dir : {folder, folder + "/", folder + "\\"}) {
        EXPECT_NE(kvrSource(m_driver, dir)->openDataSet("city"), nullptr) << dir;
    }
    // The folder's own name followed by the set's name is another file.
    m_folder.write("rivercity.kvr", KvrFileParts().bytes());
    // Joining folder and name without a separator would give "rivercity.kvr", which exists, so a
    // wrong join shows up as a set that opens.
    EXPECT_EQ(kvrSource(m_driver, folder + "/river")->openDataSet("city"), nullptr);
}

TEST_F(KvrOpenTest, EveryOpenAddsANewSet) {
    m_folder.write("city.kvr", KvrFileParts().bytes());
    KKvrDataSource* source = kvrSource(m_driver, m_folder.path().string());
    KDataSet* first = source->openDataSet("city");
    KDataSet* second = source->openDataSet("city");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(source->getDataSetCount(), 2);
    EXPECT_EQ(source->createDataSet(nullptr), 0);
    EXPECT_EQ(source->deleteDataSet("city"), 0);
    // Both sets are named "city"; closing by name takes the first and leaves its slot null, so the
    // second keeps index 1. The pointer in first must not be used after this.
    source->closeDataSet("city");
    EXPECT_EQ(source->getDataSetAt(0), nullptr);
    EXPECT_EQ(source->getDataSetAt(1), second);
}

TEST_F(KvrOpenTest, MissingFolderParameterOrFileGivesNoSet) {
    m_folder.write("city.kvr", KvrFileParts().bytes());
    KRef<KParameters> none(new KParameters);
    // The driver still gives a source when DIR is absent; the failure appears only when a set is
    // opened.
    EXPECT_EQ(m_driver.open(none.get())->openDataSet("city"), nullptr);
    KRef<KParameters> number(new KParameters);
    // DIR is present here but holds an integer, which must not be taken for a folder.
    KDataInt value(3);
    number->addParameter(&value, "DIR");
    EXPECT_EQ(m_driver.open(number.get())->openDataSet("city"), nullptr);
    KKvrDataSource* source = kvrSource(m_driver, m_folder.path().string());
    EXPECT_EQ(source->openDataSet("town"), nullptr);
    EXPECT_EQ(source->openDataSet(nullptr), nullptr);
    EXPECT_EQ(source->getDataSetCount(), 0);
}

// The bytes come from a function, so each file is built when its test runs, not when the suite is
// registered. The text in what becomes the test's name.
struct BrokenFile {
    const char* what;
    std::function<std::string()> bytes;
};

// KvrOpenTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KvrBrokenFileTest : public KvrOpenTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(KvrBrokenFileTest, GivesNoSet) {
    m_folder.write("broken.kvr", GetParam().bytes());
    KKvrDataSource* source = kvrSource(m_driver, m_folder.path().string());
    EXPECT_EQ(source->openDataSet("broken"), nullptr);
    EXPECT_EQ(source->getDataSetCount(), 0);
}

// Each call starts from fresh default parts, so no case carries its change into another.
KvrFileParts changed(const std::function<void(KvrFileParts&)>& change) {
    KvrFileParts parts;
    change(parts);
    return parts;
}

// A size at or beyond the end returns the whole valid file, so the cases must ask for less.
std::string cutTo(std::size_t size) {
    return KvrFileParts().bytes().substr(0, size);
}

// As a count this overflows int once multiplied by a table entry's 8 bytes, so a size check done
// in int could wrap and pass.
constexpr int kHuge = std::numeric_limits<int>::max();

// The cuts stop one byte short of a boundary: 95 of the header's 96 bytes, then 119 of the 120
// that end the table of three 8-byte entries, then the last tile byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvrBrokenFileTest,
    ::testing::Values(
        BrokenFile{"empty", [] { return std::string(); }},
        BrokenFile{"header cut short", [] { return cutTo(95); }},
        BrokenFile{"level table cut short", [] { return cutTo(96 + 8 * 3 - 1); }},
        BrokenFile{"tiles cut short", [] { return cutTo(KvrFileParts().bytes().size() - 1); }},
        BrokenFile{"palette beyond the file",
                   [] { return changed([](auto& p) { p.paletteCountOverride = kHuge; }).bytes(); }},
        BrokenFile{"negative palette",
                   [] { return changed([](auto& p) { p.paletteCountOverride = -2; }).bytes(); }},
        BrokenFile{"no levels",
                   [] { return changed([](auto& p) { p.levelCountOverride = 0; }).bytes(); }},
        BrokenFile{"more levels than the table holds",
                   [] { return changed([](auto& p) { p.levelCountOverride = kHuge; }).bytes(); }},
        BrokenFile{"zero tile width",
                   [] { return changed([](auto& p) { p.tileWidth = 0; }).bytes(); }},
        BrokenFile{"negative tile height",
                   [] { return changed([](auto& p) { p.tileHeight = -16; }).bytes(); }},
        BrokenFile{"huge tiles",
                   [] {
                       return changed([](auto& p) {
                                  p.tileWidth = 40000;
                                  // The stored size stays at 768 bytes, while 40000 x 16 pixels of
                                  // three bytes need 1,920,000.
                                  p.tileBytes = 16 * 16 * 3;
                              })
                           .bytes();
                   }},
        BrokenFile{"tiles stored smaller than their pixels",
                   [] { return changed([](auto& p) { p.tileBytes = 100; }).bytes(); }},
        BrokenFile{"level without tiles",
                   [] {
                       return changed([](auto& p) { p.levels[1] = {0, 2}; }).bytes();
                   }},
        BrokenFile{"negative tile count",
                   [] {
                       return changed([](auto& p) { p.levels[2] = {-4, 4}; }).bytes();
                   }},
        BrokenFile{"tile counts beyond the file",
                   [] {
                       KvrFileParts parts;
                       std::string bytes = parts.bytes();
                       // The finest level claims 65536 x 65536 tiles.
                       const std::size_t at = 96 + 16;
                       // Sets bytes 2 and 6 to 1 and the rest to 0. Each little-endian count then
                       // reads 00 00 01 00, which is 65536. Patching the finished bytes leaves the
                       // tile data at its default size.
                       for (int i = 0; i < 8; ++i) bytes[at + i] = i % 4 == 2 ? 1 : 0;
                       return bytes;
                   }},
        BrokenFile{"resolution not a number",
                   [] {
                       // NaN compares false with everything, so a test for "zero or less" alone
                       // would let it through.
                       return changed([](auto& p) {
                                  p.resolution = std::numeric_limits<double>::quiet_NaN();
                              })
                           .bytes();
                   }},
        BrokenFile{"zero resolution",
                   [] { return changed([](auto& p) { p.resolution = 0.0; }).bytes(); }},
        BrokenFile{"infinite extent",
                   [] {
                       // Infinity still passes a check that maxx is greater than minx, so it has
                       // to be refused for not being finite.
                       return changed(
                                  [](auto& p) { p.maxx = std::numeric_limits<double>::infinity(); })
                           .bytes();
                   }}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores: "no levels" becomes
        // "no_levels". Names must also be unique, so two labels may not differ in punctuation
        // alone.
        std::string name = info.param.what;
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// A pyramid written by a tool that spells its extension in capitals, and
// one found through an empty folder, the working folder (not "/city.kvr"
// at the root).
TEST_F(KvrOpenTest, UpperCaseExtensionAndEmptyFolder) {
    m_folder.write("CITY.KVR", KvrFileParts().bytes());
    const std::string folder = m_folder.path().string();
    EXPECT_NE(kvrSource(m_driver, folder)->openDataSet("CITY"), nullptr);
    m_folder.write("town.kvr", KvrFileParts().bytes());
    // The working folder belongs to the whole process, so it is put back before the result is
    // checked and later tests resolve relative paths as before.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder.path());
    KDataSet* found = kvrSource(m_driver, "")->openDataSet("town");
    std::filesystem::current_path(previous);
    EXPECT_NE(found, nullptr);
}

}  // namespace
