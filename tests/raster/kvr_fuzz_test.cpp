// The KVR fuzz harness under the test build's sanitizers: a real pyramid
// and every cut of it, and the inputs kept from fuzzing (tests/data/fuzz/kvr,
// listed in tests/data/fuzz/README.md), each opened and drawn or refused
// cleanly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "kvr_fuzz_harness.h"
#include "kvr_test_support.h"
#include "raster_test_support.h"

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(KvrFuzzHarness, PyramidIsDrawnAndEveryCutOfItRefused) {
    ScratchFolder folder;
    ASSERT_TRUE(KWriteKvrFile(gdalImageSource(testDataPath("raster/geomatrix.tif")),
                              folder.file("seed.kvr").c_str(), KKvrWriteOptions{8, 0}));
    const std::vector<std::uint8_t> seed = bytesOf(readFile(folder.file("seed.kvr")));
    const KvrFuzzOutcome whole = fuzzKvr(seed.data(), seed.size());
    EXPECT_TRUE(whole.opened);
    EXPECT_GT(whole.viewsDrawn, 3);
    EXPECT_GT(whole.tilesRead, 0);
    for (std::size_t size = 0; size < seed.size(); size += 37) {
        EXPECT_FALSE(fuzzKvr(seed.data(), size).opened) << size;
    }
}

// Every kept input holds numbers no file can hold: each is refused on open.
TEST(KvrFuzzHarness, KeptInputsAreRefused) {
    const std::filesystem::path folder = std::filesystem::path(CORVANE_TEST_DATA) / "fuzz" / "kvr";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)), {});
        EXPECT_FALSE(fuzzKvr(input.data(), input.size()).opened) << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
