// libFuzzer target: .dbf tables (see fuzz_harness.h for the input).
#include "fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzTable(data, size);
    return 0;
}
