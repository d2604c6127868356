/*
 * Forwards to fread and fseeko; a read returns complete items, not bytes.
 */
#include "kcp/kcp_file.h"

size_t KCPFRead(void* buffer, size_t size, size_t count, FILE* file) {
    return fread(buffer, size, count, file);
}

int KCPFSeek(FILE* file, std::int64_t offset, int origin) {
    return fseeko(file, static_cast<off_t>(offset), origin);
}
