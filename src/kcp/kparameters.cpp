/*
 * Keeps names and values in two parallel vectors, where equal positions form one entry. Values are
 * cloned on the way in, so the list never shares an object with the caller of addParameter.
 */
#include "kcp/kparameters.h"

void KParameters::addParameter(const KData* value, const char* name) {
    if (!value || !name) return;
    m_values.emplace_back(value->clone());
    m_names.emplace_back(name);
}

KData* KParameters::findParameter(const char* name) const {
    if (!name) return nullptr;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name) return m_values[i].get();
    }
    return nullptr;
}

KParameters* KParameters::clone() const {
    auto* copy = new KParameters;
    for (size_t i = 0; i < m_names.size(); ++i) {
        // addParameter clones the value itself, so it is passed on as it is.
        copy->addParameter(m_values[i].get(), m_names[i].c_str());
    }
    return copy;
}

bool KParameters::matches(const KParameters* other) const {
    if (!other) return true;
    for (size_t i = 0; i < other->m_names.size(); ++i) {
        // A name repeated in other is checked against the same first entry here each time, so
        // integers A=1 and A=2 in other can never both match.
        const KData* mine = findParameter(other->m_names[i].c_str());
        if (!mine || !mine->isEqual(other->m_values[i].get())) return false;
    }
    return true;
}

const char* KParameters::getName(std::uint32_t index) const {
    return index < m_names.size() ? m_names[index].c_str() : nullptr;
}

KData* KParameters::getValue(std::uint32_t index) const {
    return index < m_values.size() ? m_values[index].get() : nullptr;
}
