#pragma once
// KPaintChoice: the paint of each feature during one layer pass, chosen by
// the layer's render. A simple render gives its one paint; a unique-value
// render gives the paint of the feature's value of its field, and the
// default paint for a value without an entry, an absent value, or when the
// data set has no field of that name.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kcp/kdata.h"
#include "kcp/kref.h"

class KData;
class KFeatureDataSet;
class KFeatureRender;
class KFeatureRenderSimple;
class KFeatureRenderUnique;
class kcp_paint;

class KPaintChoice {
public:
    // Looks the render's field up in the data set once for the whole pass.
    // Neither is held: both must outlive the choice.
    KPaintChoice(const KFeatureRender* render, const KFeatureDataSet* dataSet);

    // The field whose value the walk must read for paintFor; -1 when no
    // value is needed.
    int getFieldIndex() const { return m_fieldindex; }
    // The paint for a feature with that value of the field (none when the
    // feature has no value); none only when the layer has no render.
    kcp_paint* paintFor(const KData* value) const;
    // The same paint for a feature whose value is known by its stored form:
    // the bytes a driver reads for the field before they become a value.
    // Each distinct form is made into a value (makeValue: a new value, or
    // none) once in the pass; later features with the same bytes find
    // their paint without making a value. The stored form must decide the
    // value alone.
    template <typename MakeValue>
    kcp_paint* paintForStored(std::string_view stored, MakeValue&& makeValue);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    const KFeatureRenderSimple* m_simple = nullptr;
    const KFeatureRenderUnique* m_unique = nullptr;
    int m_fieldindex = -1;
    // The paints found so far by stored form, in this pass.
    std::unordered_map<std::string, kcp_paint*, TextHash, std::equal_to<>> m_storedPaints;
};

template <typename MakeValue>
kcp_paint* KPaintChoice::paintForStored(std::string_view stored, MakeValue&& makeValue) {
    if (const auto found = m_storedPaints.find(stored); found != m_storedPaints.end())
        return found->second;
    // Kept before the value is made: making it may reuse the bytes' buffer.
    std::string key(stored);
    const KRef<KData> value(makeValue());
    kcp_paint* paint = paintFor(value.get());
    m_storedPaints.emplace(std::move(key), paint);
    return paint;
}
