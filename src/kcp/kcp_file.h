#pragma once
// Buffered-file reading for the shapefile code: the C library's calls with
// 64-bit offsets, results and errno left exactly as the library set them.

#include <cstddef>
#include <cstdint>
#include <cstdio>

size_t KCPFRead(void* buffer, size_t size, size_t count, FILE* file);
// origin: SEEK_SET, SEEK_CUR or SEEK_END; 0 on success.
int KCPFSeek(FILE* file, std::int64_t offset, int origin);
