/*
 * Keeps one entry in m_entry and the whole list in the file, at positions computed from the entry
 * numbers. get and set touch just the loaded entry in memory, so a change lasts only if writeBack
 * runs before another entry is loaded. clear and cut lower the count without shortening the file;
 * later appends write over the old bytes.
 */
#include "data/shape/shape_edit_list.h"

#include "kcp/kcp_byte_order.h"
#include "kcp/kcp_file.h"

KEditList::KEditList(int intsPerEntry, int firstNumber)
    : m_file(std::tmpfile()),
      m_ints(intsPerEntry),
      m_first(firstNumber),
      m_loaded(firstNumber - 1),
      m_entry(intsPerEntry, 0),
      m_bytes(std::size_t(intsPerEntry) * 4, 0) {}

void KEditList::clear() {
    m_count = 0;
    m_loaded = m_first - 1;
}

void KEditList::cut(int count) {
    if (count < 0 || count >= m_count) return;
    m_count = count;
    // With first number 1, cut(2) unloads entry 3, since 3 >= 1 + 2; entry 1 or 2 would stay
    // loaded.
    if (m_loaded >= m_first + count) m_loaded = m_first - 1;
}

bool KEditList::load(int number) {
    if (!m_file || number < m_first || number >= m_first + m_count) return false;
    if (number == m_loaded) return true;
    // The bytes go to m_bytes first, so a failed read leaves m_entry whole.
    if (KCPFSeek(m_file.get(), offsetOf(number), SEEK_SET) != 0 ||
        KCPFRead(m_bytes.data(), m_bytes.size(), 1, m_file.get()) != 1)
        return false;
    for (int i = 0; i < m_ints; ++i) m_entry[i] = KCPGetInt32LE(&m_bytes[i * 4]);
    m_loaded = number;
    return true;
}

bool KEditList::writeBack() {
    if (m_loaded < m_first) return false;
    return writeEntry(m_loaded, m_entry);
}

int KEditList::append(const std::vector<int>& entry) {
    const int number = m_first + m_count;
    if (!writeEntry(number, entry)) return m_first - 1;
    ++m_count;
    m_entry = entry;
    m_entry.resize(m_ints, 0);
    m_loaded = number;
    return number;
}

bool KEditList::appendZeros(int count) {
    if (!m_file || count < 0) return false;
    const std::vector<unsigned char> zeros(std::size_t(count) * m_ints * 4, 0);
    if (KCPFSeek(m_file.get(), offsetOf(m_first + m_count), SEEK_SET) != 0 ||
        (!zeros.empty() && std::fwrite(zeros.data(), zeros.size(), 1, m_file.get()) != 1) ||
        std::fflush(m_file.get()) != 0)
        return false;
    m_count += count;
    return true;
}

bool KEditList::writeEntry(int number, const std::vector<int>& entry) {
    if (!m_file) return false;
    for (int i = 0; i < m_ints; ++i) {
        // Missing trailing fields are written as 0, and surplus ones are ignored.
        const int value = i < static_cast<int>(entry.size()) ? entry[i] : 0;
        KCPPutInt32LE(&m_bytes[i * 4], value);
    }
    return KCPFSeek(m_file.get(), offsetOf(number), SEEK_SET) == 0 &&
           std::fwrite(m_bytes.data(), m_bytes.size(), 1, m_file.get()) == 1 &&
           std::fflush(m_file.get()) == 0;
}

long KEditList::offsetOf(int number) const {
    // Entry 3 of a list numbered from 1 with 7 ints starts at byte (3 - 1) * 7 * 4 = 56.
    return static_cast<long>(number - m_first) * m_ints * 4;
}
