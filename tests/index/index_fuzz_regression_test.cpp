// Index files kept from fuzzing (tests/data/fuzz/index, listed in its
// README.md), replayed through the fuzz harness under the test build's
// sanitizers: each is damaged where the harness must notice it, by a failed
// search or a refused build, never by a crash, a hang or a read outside the
// file.

#include <gtest/gtest.h>

#include <filesystem>

#include "index_fuzz_harness.h"
#include "index_test_support.h"

namespace {

TEST(IndexFuzzRegressionTest, KeptInputsFailCleanly) {
    const std::filesystem::path folder =
        std::filesystem::path(CORVANE_TEST_DATA) / "fuzz" / "index";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::vector<unsigned char> input = readWholeFile(entry.path().string());
        const IndexFuzzOutcome outcome = fuzzIndexFile(input.data(), input.size());
        EXPECT_EQ(outcome.indexes, 1) << entry.path();
        EXPECT_TRUE(outcome.searchesFailed > 0 || !outcome.built) << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
