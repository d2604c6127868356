#pragma once
// The files fuzz inputs become: the readers under test open files, so every
// input is written to a file in one folder per process first.

#include <cstddef>
#include <cstdint>
#include <string>

// The process's scratch folder, made on first use and removed with
// everything in it at exit; under /dev/shm when it exists, to keep the
// disk out of the fuzzing speed.
const std::string& fuzzScratchFolder();

// Writes the bytes as the whole file (an empty file for no bytes).
void fuzzWriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);
