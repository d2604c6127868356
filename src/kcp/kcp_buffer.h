#pragma once
// Buffers that are kept and reused from one call to the next: they only
// grow, and a size that cannot be had is a failure to report, not an
// exception.

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

// Grows the buffer to at least n entries (nothing for n <= 0); never
// shrinks it. False, the buffer unchanged, when the memory cannot be had.
template <class T, class Allocator>
bool KCPGrowBuffer(std::vector<T, Allocator>& buffer, long long n) {
    if (n <= 0 || static_cast<unsigned long long>(n) <= buffer.size()) return true;
    try {
        buffer.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}
