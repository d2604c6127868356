// libFuzzer target: KSP geometry files and record indexes (see
// ksp_fuzz_harness.h for the input).
#include "ksp_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzKsp(data, size);
    return 0;
}
