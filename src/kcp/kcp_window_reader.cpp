/*
 * Serves byte ranges of a file from one buffered window and refills it with pread when a range is
 * not inside. The window does not remember its file, so a reader stays with one file unless it is
 * invalidated in between. Peeks that miss go to a separate buffer and leave the window and its
 * growth alone.
 */
#include "kcp/kcp_window_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "kcp/kcp_large_memory.h"

KCPWindowReader::KCPWindowReader(std::size_t firstWindow, std::size_t maxWindow)
    : m_nextSize(firstWindow), m_firstWindow(firstWindow), m_maxWindow(maxWindow) {}

void KCPWindowReader::WindowRelease::operator()(unsigned char* window) const {
    KCPLargeMemory::release(window, capacity);
}

const unsigned char* KCPWindowReader::read(FILE* file, std::int64_t offset, std::size_t size) {
    if (!file || offset < 0) return nullptr;
    if (!holds(offset, size) && !fill(file, offset, size)) return nullptr;
    return m_window.get() + (offset - m_start);
}

const unsigned char* KCPWindowReader::peek(FILE* file, std::int64_t offset, std::size_t size) {
    if (!file || offset < 0) return nullptr;
    if (holds(offset, size)) return m_window.get() + (offset - m_start);
    try {
        // Only ever grows, so repeated peeks reuse the buffer.
        if (m_peeked.size() < size) m_peeked.resize(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return readAt(file, offset, m_peeked.data(), size) == size ? m_peeked.data() : nullptr;
}

bool KCPWindowReader::holds(std::int64_t offset, std::size_t size) const {
    // The size test comes first so that the unsigned subtraction below cannot wrap. With 100 bytes
    // held from 1000, 40 bytes at 1060 fit (60 <= 60), 41 do not.
    return offset >= m_start && size <= m_filled &&
           std::uint64_t(offset - m_start) <= m_filled - size;
}

void KCPWindowReader::invalidate() {
    m_filled = 0;
    m_start = 0;
    m_nextSize = m_firstWindow;
}

// Reads a new window starting at offset. A window that continues the last
// one (a walk in file order) is read larger than the last, a jump starts
// small again, so random reads do not pay for megabytes they never use.
bool KCPWindowReader::fill(FILE* file, std::int64_t offset, std::size_t size) {
    // Continuing means starting inside the last window or at most m_firstWindow bytes past its
    // end. After 64 KiB read from 0, a read at 100 KiB continues and the next window is 128 KiB.
    const bool continues = m_filled > 0 && offset >= m_start &&
                           std::uint64_t(offset - m_start) <= m_filled + m_firstWindow;
    m_nextSize = continues ? std::min(m_nextSize * 2, m_maxWindow) : m_firstWindow;
    // A request larger than the window limit is still read whole.
    const std::size_t wanted = std::max(size, m_nextSize);
    // Emptied before the buffer is replaced, so a failed allocation cannot leave holds() answering
    // for bytes that are gone.
    m_filled = 0;
    if (m_capacity < wanted) {
        // What the old window held is read again: nothing is copied over.
        m_window.reset();
        m_capacity = 0;
        m_window = std::unique_ptr<unsigned char[], WindowRelease>(
            static_cast<unsigned char*>(KCPLargeMemory::allocate(wanted)), WindowRelease{wanted});
        if (!m_window) return false;
        m_capacity = wanted;
    }
    m_start = offset;
    m_filled = readAt(file, offset, m_window.get(), wanted);
    // A window cut short by the end of the file is fine as long as the requested bytes came.
    return m_filled >= size;
}

std::size_t KCPWindowReader::readAt(FILE* file, std::int64_t offset, unsigned char* buffer,
                                    std::size_t size) {
    const int descriptor = fileno(file);
    std::size_t filled = 0;
    while (filled < size) {
        // Bypasses the stream's buffer and position: written data must be flushed before it can be
        // seen here. A short count just continues the loop.
        const ssize_t count = ::pread(descriptor, buffer + filled, size - filled,
                                      static_cast<off_t>(offset + std::int64_t(filled)));
        ++m_systemReads;
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        filled += static_cast<std::size_t>(count);
    }
    return filled;
}
