#pragma once
// KBTreeKeyFile: a view of one key record of a value tree: the node that
// holds it, its left child (values below it) and right child (values above
// it), the offset of its record-number tree, the value type (1 int, 2
// double, 3 text) and the value (4-byte int, 8-byte double, or 4-byte
// length and the text bytes). 20 bytes and the value.

#include <cstdint>
#include <cstdio>
#include <optional>

#include "kcp/kdata.h"
#include "kcp/kobject.h"
#include "kcp/kref.h"

// The key's fixed fields as one record.
struct KBTreeKey {
    std::int32_t node = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t idTree = 0;
    std::int32_t type = 0;
};

class KBTreeKeyFile : public KObject {
public:
    static constexpr int kFixedSize = 20;

    KBTreeKeyFile(FILE* file, std::int32_t offset);
    ~KBTreeKeyFile() override = default;

    // Appends a key record without children; answers its offset, 0 when
    // the value cannot be stored (an absent text) or the write fails.
    static std::int32_t write(FILE* file, std::int32_t node, std::int32_t idTree,
                              const KData& value);

    std::int32_t getOffset() const { return m_offset; }
    // None when the fixed fields cannot be read.
    std::optional<KBTreeKey> load() const;
    bool setNode(std::int32_t node) const;
    bool setLeft(std::int32_t left) const;
    bool setRight(std::int32_t right) const;
    // The value, read on first use and kept by the view; null when it cannot
    // be read or its type is unknown.
    const KData* getValue() const;

private:
    FILE* m_file;
    std::int32_t m_offset;
    mutable KRef<KData> m_value;
    mutable bool m_valueRead = false;
};
