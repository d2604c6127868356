#pragma once
// An image list whose slots are reused: the legend of the layer list and
// the value rows of the unique render page keep their symbol pictures here.
// A slot in use is marked in the slot map; a freed slot keeps its picture
// until the next picture takes the lowest free slot, and only when none is
// free does the list grow. The first fixedCount slots never free.

#include <QPixmap>
#include <optional>
#include <vector>

class CSlotImageList {
public:
    // The fixed pictures take slots 0 to fixed.size() - 1.
    explicit CSlotImageList(std::vector<QPixmap> fixed = {});

    // Drops every picture but the fixed ones.
    void reset();
    // Puts the picture in the lowest free slot, else appends it; answers
    // the slot.
    int allocate(const QPixmap& picture);
    // As allocate, for a picture drawn later (replace): the slot holds none
    // until then, which costs no picture object while thousands of rows
    // take their slots.
    int allocate();
    // Marks the slot free; fixed slots and slots out of range stay.
    void free(int slot);
    // Replaces the picture of a slot in use; nothing for a slot out of range.
    void replace(int slot, const QPixmap& picture);

    bool isSlot(int slot) const { return slot >= 0 && slot < count(); }
    // A null picture for a slot out of range or without a picture.
    QPixmap image(int slot) const;
    int count() const { return int(m_images.size()); }
    const std::vector<bool>& slotMap() const { return m_slotMap; }

private:
    std::size_t m_fixedCount;
    // Every slot below this one is in use, so the search for a free slot
    // starts here: filling thousands of rows stays linear.
    std::size_t m_firstMaybeFree;
    std::vector<std::optional<QPixmap>> m_images;
    std::vector<bool> m_slotMap;
};
