#pragma once
// KPaintChoice: the paint of each feature during one layer pass, chosen by
// the layer's render. A simple render gives its one paint; a unique-value
// render gives the paint of the feature's value of its field, and the
// default paint for a value without an entry, an absent value, or when the
// data set has no field of that name.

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

private:
    const KFeatureRenderSimple* m_simple = nullptr;
    const KFeatureRenderUnique* m_unique = nullptr;
    int m_fieldindex = -1;
};
