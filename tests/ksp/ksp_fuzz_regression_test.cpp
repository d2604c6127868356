// Inputs kept from fuzzing the KSP reader (tests/data/fuzz/ksp, listed in
// its README.md), replayed through the fuzz harness under the test build's
// sanitizers: each must fail cleanly, with the files or records refused,
// never a crash, hang or out-of-bounds read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ksp_fuzz_harness.h"

TEST(KspFuzzRegression, KeptInputsFailCleanly) {
    const std::filesystem::path folder = std::filesystem::path(CORVANE_TEST_DATA) / "fuzz" / "ksp";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)), {});
        const KspFuzzOutcome outcome = fuzzKsp(input.data(), input.size());
        EXPECT_TRUE(!outcome.opened || outcome.recordsRefused > 0 || outcome.blocksRead < 0)
            << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
