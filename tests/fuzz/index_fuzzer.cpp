// libFuzzer target: attribute index files (see index_fuzz_harness.h).
#include "index_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzIndexFile(data, size);
    return 0;
}
