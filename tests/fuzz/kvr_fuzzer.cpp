// libFuzzer target: KVR tiled raster files (see kvr_fuzz_harness.h).
#include "kvr_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzKvr(data, size);
    return 0;
}
