/*
 * Passes file writes through a replaceable hook kept in an atomic pointer.
 */
#include "data/shapefile/shapefile_write.h"

#include <atomic>

namespace shapefile_io {

namespace {
std::atomic<WriteFaultHook> g_writeFaultHook{nullptr};
}  // namespace

bool writeRefused() {
    const WriteFaultHook hook = g_writeFaultHook.load();
    return hook && hook();
}

bool writeBytes(FILE* file, const void* data, std::size_t size) {
    if (writeRefused()) return false;
    // fwrite returns 0 for a size of 0, so an empty write is accepted without calling it.
    return size == 0 || std::fwrite(data, size, 1, file) == 1;
}

void setWriteFaultHook(WriteFaultHook hook) {
    g_writeFaultHook.store(hook);
}

}  // namespace shapefile_io
