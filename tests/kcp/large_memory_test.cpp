#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kcp/kcp_large_memory.h"

namespace {

// The VmFlags line of the mapping of /proc/self/smaps that holds address.
std::string mappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return std::string();
}

}  // namespace

TEST(LargeMemoryTest, LargeBlocksAreAlignedWritableAndMarkedForLargePages) {
    const std::size_t bytes = 3 * KCPLargeMemory::kLargeBlock + 5;
    auto* block = static_cast<unsigned char*>(KCPLargeMemory::allocate(bytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xab, bytes);
    EXPECT_EQ(block[bytes - 1], 0xab);
    if (KCPLargeMemory::kTakesLargePages) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t(2) << 20), 0u);
        // A kernel built without large pages has no such folder and no
        // such mark.
        if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
            EXPECT_NE(mappingFlags(block).find(" hg"), std::string::npos) << mappingFlags(block);
        }
    }
    KCPLargeMemory::release(block, bytes);
}

TEST(LargeMemoryTest, SmallBlocksAndNothingAreServed) {
    void* none = KCPLargeMemory::allocate(0);
    EXPECT_NE(none, nullptr);
    KCPLargeMemory::release(none, 0);
    auto* small = static_cast<char*>(KCPLargeMemory::allocate(100));
    ASSERT_NE(small, nullptr);
    std::memset(small, 1, 100);
    KCPLargeMemory::release(small, 100);
    KCPLargeMemory::release(nullptr, KCPLargeMemory::kLargeBlock);
}

TEST(LargeMemoryTest, VectorsKeepTheirValuesAcrossTheLargeBlockSize) {
    KCPLargeVector<double> values(1000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = double(i) * 0.5;
    // Grows from the heap into large pages, then back down by a copy.
    values.resize(KCPLargeMemory::kLargeBlock / sizeof(double) * 3);
    EXPECT_EQ(values[999], 499.5);
    EXPECT_EQ(values[1000], 0.0);  // new elements are cleared, as in std::vector
    EXPECT_EQ(values.back(), 0.0);
    KCPLargeVector<double> copy(values.begin(), values.begin() + 1000);
    values.clear();
    values.shrink_to_fit();
    EXPECT_EQ(copy[999], 499.5);
    // A size no system can give fails as an allocation, which KCPGrowBuffer
    // reports. (AddressSanitizer's heap stops the program on such a size.)
    if (KCPLargeMemory::kTakesLargePages) {
        EXPECT_THROW(values.resize(values.max_size()), std::bad_alloc);
    }
}
