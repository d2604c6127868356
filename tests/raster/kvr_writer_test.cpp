// The KVR writer: the pyramid it lays out, the tile bytes exactly as the
// format stores them (bottom row first, blue, green, red), and a target that
// is only ever replaced by a complete file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kcp/kcp_error.h"
#include "kvr_test_support.h"
#include "raster_test_support.h"

namespace {

const std::string kRgbPath = testDataPath("raster/lux_elev_rgb.tif");

std::int32_t intAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return static_cast<std::int32_t>(value);
}

double doubleAt(const std::string& bytes, std::size_t at) {
    double value;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}

class KvrWriterTest : public ::testing::Test {
protected:
    std::string write(const KKvrWriteOptions& options, const KKvrImageSource& source) {
        const std::string path = m_folder.file("out.kvr");
        EXPECT_TRUE(KWriteKvrFile(source, path.c_str(), options));
        return readFile(path);
    }

    ScratchFolder m_folder;
};

TEST_F(KvrWriterTest, PyramidHalvesDownToOneTile) {
    const KKvrImageSource source = gdalImageSource(kRgbPath);
    ASSERT_TRUE(source.read);
    const std::string bytes = write(KKvrWriteOptions{32, 0}, source);
    const GdalGeometry gdal = gdalGeometry(kRgbPath);
    const double* g = gdal.transform;
    EXPECT_EQ(doubleAt(bytes, 32), g[0]);
    EXPECT_EQ(doubleAt(bytes, 40), g[3] + 90 * g[5]);
    EXPECT_EQ(doubleAt(bytes, 48), g[0] + 95 * g[1]);
    EXPECT_EQ(doubleAt(bytes, 56), g[3]);
    EXPECT_EQ(intAt(bytes, 64), 32);
    EXPECT_EQ(intAt(bytes, 68), 32);
    // 95 x 90 pixels: 3 x 3 tiles, then 48 x 45 in 2 x 2, then 24 x 23 in one.
    EXPECT_EQ(intAt(bytes, 72), 3);
    EXPECT_NEAR(doubleAt(bytes, 80), g[1], 1e-15);
    EXPECT_EQ(intAt(bytes, 88), 32 * 32 * 3);
    EXPECT_EQ(intAt(bytes, 92), 0);
    const int table[] = {1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(intAt(bytes, 96 + 4 * i), table[i]) << i;
    EXPECT_EQ(bytes.size(), 96u + 24u + 14u * 3072u);
    // Written under another name and renamed: nothing else is left.
    EXPECT_EQ(m_folder.names(), std::vector<std::string>{"out.kvr"});
}

// The finest grid is 96 x 96 pixels centred on 95 x 90: half a pixel left
// of the image and three pixels above it. A tile pixel whose centre lies on
// a pixel edge takes the image pixel before the edge, so tile column c
// shows image column c - 1 and tile row r image row r - 3; pixels beyond
// the image repeat its edge.
TEST_F(KvrWriterTest, FinestTilesHoldTheImagePixelsBottomRowFirstInBlueGreenRed) {
    const std::string bytes = write(KKvrWriteOptions{32, 0}, gdalImageSource(kRgbPath));
    std::vector<unsigned char> bands[3];
    for (int band = 0; band < 3; ++band) {
        bands[band] = readBandBytes(kRgbPath, band + 1, 0, 0, 95, 90, 95, 90);
    }
    const std::size_t finestStart = 96 + 24 + 5 * 3072;
    int wrong = 0;
    for (int ty = 0; ty < 3; ++ty) {
        for (int tx = 0; tx < 3; ++tx) {
            const std::size_t tile = finestStart + (tx + ty * 3) * 3072;
            for (int stored = 0; stored < 32; ++stored) {
                const int row = ty * 32 + 31 - stored;
                for (int i = 0; i < 32; ++i) {
                    const int column = tx * 32 + i;
                    const std::size_t source = std::size_t(std::clamp(row - 3, 0, 89)) * 95 +
                                               std::clamp(column - 1, 0, 94);
                    const std::size_t at = tile + (stored * 32 + i) * 3;
                    wrong += static_cast<unsigned char>(bytes[at]) != bands[2][source] ||
                             static_cast<unsigned char>(bytes[at + 1]) != bands[1][source] ||
                             static_cast<unsigned char>(bytes[at + 2]) != bands[0][source];
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(KvrWriterTest, LevelsAskedForAreWritten) {
    const KKvrImageSource source = gdalImageSource(kRgbPath);
    std::string bytes = write(KKvrWriteOptions{32, 2}, source);
    EXPECT_EQ(intAt(bytes, 72), 2);
    EXPECT_EQ(intAt(bytes, 96), 2);
    EXPECT_EQ(intAt(bytes, 104), 3);
    // More levels than halving needs: the coarsest ones are single tiles.
    bytes = write(KKvrWriteOptions{32, 5}, source);
    EXPECT_EQ(intAt(bytes, 72), 5);
    for (int level = 0; level < 3; ++level) EXPECT_EQ(intAt(bytes, 96 + 8 * level), 1);
    EXPECT_EQ(intAt(bytes, 96 + 8 * 4), 3);
}

TEST_F(KvrWriterTest, WrittenFileOpensAsAKvrDataSet) {
    write(KKvrWriteOptions{32, 0}, gdalImageSource(kRgbPath));
    KKvrDriver driver;
    auto* dataSet =
        static_cast<KKvrDataSet*>(kvrSource(driver, m_folder.path().string())->openDataSet("out"));
    ASSERT_NE(dataSet, nullptr);
    EXPECT_EQ(dataSet->getWidth(), 96);
    EXPECT_EQ(dataSet->getHeight(), 96);
    EXPECT_EQ(dataSet->getPyramid().levels().size(), 3u);
}

TEST_F(KvrWriterTest, UnusableOptionsOrImagesWriteNothing) {
    const KKvrImageSource source = gdalImageSource(kRgbPath);
    const std::string path = m_folder.file("out.kvr");
    CaughtReports reports;
    for (const KKvrWriteOptions& options :
         {KKvrWriteOptions{0, 0}, KKvrWriteOptions{4097, 0}, KKvrWriteOptions{-5, 0},
          KKvrWriteOptions{256, -1}, KKvrWriteOptions{256, 31}}) {
        EXPECT_FALSE(KWriteKvrFile(source, path.c_str(), options));
    }
    KKvrImageSource empty = source;
    empty.width = 0;
    EXPECT_FALSE(KWriteKvrFile(empty, path.c_str(), KKvrWriteOptions{}));
    KKvrImageSource flat = source;
    flat.extent = KRect(0, 5, 10, 5);
    EXPECT_FALSE(KWriteKvrFile(flat, path.c_str(), KKvrWriteOptions{}));
    // Pixels a millimetre wide and a world high: no level table counts the
    // tiles of the finer side.
    KKvrImageSource lopsided = source;
    lopsided.extent = KRect(0, 1e300, 1e-3, 0);
    EXPECT_FALSE(KWriteKvrFile(lopsided, path.c_str(), KKvrWriteOptions{}));
    EXPECT_FALSE(
        KWriteKvrFile(source, m_folder.file("no/such/folder.kvr").c_str(), KKvrWriteOptions{}));
    EXPECT_FALSE(KWriteKvrFile(source, nullptr, KKvrWriteOptions{}));
    EXPECT_TRUE(m_folder.names().empty());
}

TEST_F(KvrWriterTest, FailedReadLeavesTheOldFileInPlace) {
    m_folder.write("out.kvr", "the old file");
    KKvrImageSource source = gdalImageSource(kRgbPath);
    int reads = 0;
    auto read = source.read;
    source.read = [&](int c, int r, int cs, int rs, int w, int h, unsigned char* rgb) {
        return ++reads < 5 && read(c, r, cs, rs, w, h, rgb);
    };
    CaughtReports reports;
    EXPECT_FALSE(KWriteKvrFile(source, m_folder.file("out.kvr").c_str(), KKvrWriteOptions{32, 0}));
    EXPECT_EQ(readFile(m_folder.file("out.kvr")), "the old file");
    EXPECT_EQ(m_folder.names(), std::vector<std::string>{"out.kvr"});
}

}  // namespace
