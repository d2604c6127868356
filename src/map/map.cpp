/*
 * Keeps the layers and the unavailable entries in two separate vectors of references, linked only
 * by each entry's m_position, the number of layers in front of it. Adding an entry sets that
 * number and removing a layer corrects it. Both removing methods let the matching getter check the
 * index before they touch a vector.
 */
#include "map/map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "crs/coordinate_reference_system.h"
#include "data/data_set.h"
#include "map/layer.h"
#include "map/unavailable_layer.h"

namespace {

// The data set's name followed by the number, with the format the map has
// always used.
std::string numberedName(const char* base, int n) {
    const int length = std::snprintf(nullptr, 0, "%s%d", base, n);
    if (length < 0) return base;
    std::string name(static_cast<std::size_t>(length), '\0');
    // The measured length leaves out the terminator, so size() + 1 lets snprintf write it over the
    // string's own closing null.
    std::snprintf(name.data(), name.size() + 1, "%s%d", base, n);
    return name;
}

}  // namespace

KMap::KMap() : KObject("KMap") {}

KMap::~KMap() = default;

void KMap::addLayer(KLayer* layer) {
    if (!layer) return;
    const KDataSet* dataSet = layer->getDataSet();
    const char* setName = dataSet ? dataSet->getName() : nullptr;
    // With "roads" and "roads1" in the map, a further set called "roads" stops at n = 2 and its
    // layer becomes "roads2". A layer whose set has no name keeps its own.
    if (setName && isNameTaken(setName)) {
        int n = 1;
        while (isNameTaken(numberedName(setName, n).c_str())) ++n;
        layer->setName(numberedName(setName, n).c_str());
    }
    m_layers.emplace_back(layer);
}

int KMap::moveLayer(int from, int to) {
    const int count = static_cast<int>(m_layers.size());
    if (from < 0 || to < 0 || from >= count || to >= count) return 0;
    const auto begin = m_layers.begin();
    if (from < to) {
        // From 1 to 3, A B C D becomes A C D B: the layers in between slide down one place.
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    } else if (to < from) {
        std::rotate(begin + to, begin + from, begin + from + 1);
    }
    return 1;
}

void KMap::removeLayer(int index) {
    if (!getLayer(index)) return;
    m_layers.erase(m_layers.begin() + index);
    for (const KRef<KUnavailableLayer>& entry : m_unavailable) {
        // An entry at 2 moves to 1 when layer 0 goes, but stays at 2 when layer 2 goes, since that
        // layer came after it.
        if (entry->m_position > index) --entry->m_position;
    }
}

KLayer* KMap::getLayer(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_layers.size()) return nullptr;
    return m_layers[index].get();
}

void KMap::addUnavailableLayer(KUnavailableLayer* entry) {
    if (!entry) return;
    entry->m_position = static_cast<int>(m_layers.size());
    m_unavailable.emplace_back(entry);
}

void KMap::removeUnavailableLayer(int index) {
    if (!getUnavailableLayer(index)) return;
    m_unavailable.erase(m_unavailable.begin() + index);
}

KUnavailableLayer* KMap::getUnavailableLayer(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_unavailable.size()) return nullptr;
    return m_unavailable[index].get();
}

void KMap::setCRS(KCoordinateReferenceSystem* crs) {
    m_crs.reset(crs);
}

bool KMap::isNameTaken(const char* name) const {
    return std::any_of(m_layers.begin(), m_layers.end(), [name](const KRef<KLayer>& layer) {
        const char* layerName = layer->getName();
        return layerName && std::strcmp(layerName, name) == 0;
    });
}
