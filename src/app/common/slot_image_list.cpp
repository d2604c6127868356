/*
 * Hands out picture slots by number and takes freed ones again before growing. m_images and
 * m_slotMap must keep the same length, and m_firstMaybeFree may only move up past slots that are
 * in use.
 */
#include "common/slot_image_list.h"

#include <algorithm>

CSlotImageList::CSlotImageList(std::vector<QPixmap> fixed)
    : m_fixedCount(fixed.size()),
      m_firstMaybeFree(m_fixedCount),
      m_images(fixed.begin(), fixed.end()),
      m_slotMap(m_fixedCount, true) {}

void CSlotImageList::reset() {
    m_images.resize(m_fixedCount);
    m_slotMap.assign(m_fixedCount, true);
    m_firstMaybeFree = m_fixedCount;
}

int CSlotImageList::allocate(const QPixmap& picture) {
    const int slot = allocate();
    m_images[std::size_t(slot)] = picture;
    return slot;
}

int CSlotImageList::allocate() {
    // With slots 0 to 4 in use and none fixed, freeing 3 and then 1 moves the start to 1. The next
    // call takes 1 and the one after it passes 2 and takes 3.
    for (std::size_t k = m_firstMaybeFree; k < m_slotMap.size(); ++k) {
        if (!m_slotMap[k]) {
            // Drops the freed slot's old picture, so image() answers a null one until replace() is
            // called.
            m_images[k].reset();
            m_slotMap[k] = true;
            m_firstMaybeFree = k + 1;
            return int(k);
        }
    }
    m_images.emplace_back();
    m_slotMap.push_back(true);
    m_firstMaybeFree = m_slotMap.size();
    return count() - 1;
}

void CSlotImageList::free(int slot) {
    if (!isSlot(slot) || std::size_t(slot) < m_fixedCount) return;
    m_slotMap[std::size_t(slot)] = false;
    m_firstMaybeFree = std::min(m_firstMaybeFree, std::size_t(slot));
}

void CSlotImageList::replace(int slot, const QPixmap& picture) {
    if (isSlot(slot)) m_images[std::size_t(slot)] = picture;
}

QPixmap CSlotImageList::image(int slot) const {
    if (!isSlot(slot) || !m_images[std::size_t(slot)]) return QPixmap();
    return *m_images[std::size_t(slot)];
}
