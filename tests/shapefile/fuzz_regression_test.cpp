// Inputs kept from fuzzing (tests/data/fuzz, listed in its README.md),
// replayed through the fuzz harness under the test build's sanitizers: each
// must fail cleanly, with the files refused or records refused, never a
// crash, hang or out-of-bounds read, and writing a record back must not
// make the file jump in size.

#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz_harness.h"
#include "shapefile_test_util.h"

namespace {

struct KeptInputs {
    const char* folder;
    FuzzOutcome (*run)(const std::uint8_t*, std::size_t);
};

void PrintTo(const KeptInputs& inputs, std::ostream* out) {
    *out << inputs.folder;
}

class FuzzRegressionTest : public ::testing::TestWithParam<KeptInputs> {};

TEST_P(FuzzRegressionTest, KeptInputsFailCleanly) {
    const std::filesystem::path folder =
        std::filesystem::path(CORVANE_TEST_DATA) / "fuzz" / GetParam().folder;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const Bytes input = readBytes(entry.path().string());
        const FuzzOutcome outcome = GetParam().run(input.data(), input.size());
        EXPECT_TRUE(!outcome.opened || outcome.recordsRefused > 0) << entry.path();
        EXPECT_LE(outcome.shpLength, 2 * static_cast<long long>(input.size())) << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressionTest,
                         ::testing::Values(KeptInputs{"shapefile", fuzzShapefile},
                                           KeptInputs{"dbf", fuzzTable}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
