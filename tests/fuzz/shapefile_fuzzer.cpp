// libFuzzer target: .shp/.shx records (see fuzz_harness.h for the input).
#include "fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzShapefile(data, size);
    return 0;
}
