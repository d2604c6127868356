#pragma once
// Reading a file's records through large windows: one system call brings
// in many records, and a walk over the file in order costs a few calls per
// megabyte instead of a seek and a read per record.
//
// Windows are read with pread, never mapped: a file that shrinks while it
// is open (replaced, cut by another program) gives a failed read here, not
// a fault in the middle of the decoding of a record.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class KCPWindowReader {
public:
    // The first window read after a jump holds at least firstWindow bytes;
    // each window that continues the one before doubles, up to maxWindow.
    explicit KCPWindowReader(std::size_t firstWindow = 64 * 1024,
                             std::size_t maxWindow = 4 * 1024 * 1024);

    // The size bytes at offset of the file, valid until the next call or
    // invalidate; null when they cannot all be read (past the end, a file
    // that shrank, a read error).
    const unsigned char* read(FILE* file, std::int64_t offset, std::size_t size);

    // As read, for a few bytes at offset whose surroundings will likely not
    // be wanted (the head of a record far longer than a window): they come
    // from the window when it holds them, else from a read of their own
    // that leaves the window as it was.
    const unsigned char* peek(FILE* file, std::int64_t offset, std::size_t size);

    // The least a window read after a jump holds.
    std::size_t firstWindow() const { return m_firstWindow; }

    // Forgets the window: to be called after every write to the file, as
    // the window holds the bytes from before it.
    void invalidate();

    // How many times read went to the system, for checks and statistics.
    std::size_t systemReads() const { return m_systemReads; }

private:
    bool holds(std::int64_t offset, std::size_t size) const;
    bool fill(FILE* file, std::int64_t offset, std::size_t size);
    // Reads up to size bytes at offset into buffer; answers how many came.
    std::size_t readAt(FILE* file, std::int64_t offset, unsigned char* buffer, std::size_t size);

    // Not cleared when it grows: every byte used is read first, and the
    // pages of a large window are touched only as the file fills them.
    struct WindowRelease {
        std::size_t capacity;
        void operator()(unsigned char* window) const;
    };
    std::unique_ptr<unsigned char[], WindowRelease> m_window{nullptr, WindowRelease{0}};
    std::size_t m_capacity = 0;
    std::int64_t m_start = 0;
    std::size_t m_filled = 0;
    std::size_t m_nextSize;
    std::size_t m_firstWindow;
    std::size_t m_maxWindow;
    std::size_t m_systemReads = 0;
    std::vector<unsigned char> m_peeked;
};
