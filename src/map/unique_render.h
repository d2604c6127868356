#pragma once
// KFeatureRenderUnique: one paint per distinct value of an attribute field.
// The inherited paint is the default paint, used for features whose value
// has no entry (or when the layer's data set has no such field).
//
// Entries keep their insertion order, and no two entries hold values that
// findValue judges equal. Values match only within their own type: the
// integer 5 never selects the entry of the double 5.0.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kcp/kref.h"
#include "map/simple_render.h"
#include "map/unique_value_index.h"

class KData;
class kcp_paint;

class KFeatureRenderUnique : public KFeatureRenderSimple {
public:
    // Copies the field name (none given leaves the render without one).
    explicit KFeatureRenderUnique(const char* fieldName);
    ~KFeatureRenderUnique() override;

    int getType() const override;

    // The index of the first entry whose value has the same type and is
    // equal by that type's rule (doubles within 1e-13, texts exactly); -1
    // when there is none or no value is given.
    int findValue(const KData* value) const;
    // The paint of the entry findValue finds, or none.
    kcp_paint* getValuePaint(const KData* value) const;
    // Replaces the paint of the value's entry by a copy of the paint and
    // hands the old paint back, owned by the caller; without such an entry
    // appends one with copies of the paint and the value and answers none.
    // A missing paint or value changes nothing.
    kcp_paint* setValuePaint(const kcp_paint* paint, const KData* value);
    // As setValuePaint, but the render keeps the paint and the value given,
    // not copies: it becomes one more of their holders. For a caller that
    // made both for this render alone (the desktop's new value rows), so an
    // entry costs one paint and one value instead of two of each. Neither
    // may be changed afterwards: the render finds entries by their values.
    kcp_paint* adoptValuePaint(const KRef<kcp_paint>& paint, const KRef<KData>& value);
    // As setValuePaint for the entry at the index; none and no change when
    // the index is out of range or no paint is given.
    kcp_paint* setPaintAt(const kcp_paint* paint, int index);
    // Drops the entry; later entries move up one place. Nothing for an index
    // out of range.
    void removeAt(int index);

    // None when the render has no field name.
    const char* getFieldName() const;
    std::uint32_t getEntryCount() const { return static_cast<std::uint32_t>(m_values.size()); }
    // None for an index out of range.
    kcp_paint* getPaintAt(int index) const;
    KData* getValueAt(int index) const;

private:
    bool isEntry(int index) const;
    kcp_paint* replacePaint(int index, const KRef<kcp_paint>& paint);

    std::optional<std::string> m_fieldname;
    // Entry i is (m_paints[i], m_values[i]).
    std::vector<KRef<kcp_paint>> m_paints;
    std::vector<KRef<KData>> m_values;
    // Finds an entry by its value without walking them all.
    KUniqueValueIndex m_index;
};
