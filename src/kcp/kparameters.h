#pragma once
// KParameters: an ordered list of named attribute values, used to open data
// sources ("DRIVER", "DIR", "EXT", ...) and stored in the map document.
// Names may repeat; lookups find the first.

#include <cstdint>
#include <string>
#include <vector>

#include "kcp/kdata.h"
#include "kcp/kobject.h"
#include "kcp/kref.h"

class KParameters : public KObject {
public:
    KParameters() : KObject("KParameters") {}
    ~KParameters() override = default;

    // Appends a clone of the value and a copy of the name; a null value or
    // name adds nothing.
    void addParameter(const KData* value, const char* name);
    // The first entry named exactly so (case-sensitive), or null. The list
    // keeps the value.
    KData* findParameter(const char* name) const;
    // A new list with the same names and clones of the values, owned by the
    // caller.
    KParameters* clone() const;
    // True when every entry of other has an entry of the same name here
    // (the first one) whose value isEqual to it; an empty other matches.
    bool matches(const KParameters* other) const;

    std::uint32_t getCount() const { return static_cast<std::uint32_t>(m_values.size()); }
    // Entries by position; null for a position out of range.
    const char* getName(std::uint32_t index) const;
    KData* getValue(std::uint32_t index) const;

private:
    std::vector<std::string> m_names;
    std::vector<KRef<KData>> m_values;
};
