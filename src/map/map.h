#pragma once
// KMap: the ordered list of layers a map control shows, and the map's
// coordinate system. Layer 0 is drawn first and ends up underneath.

#include <cstdint>
#include <vector>

#include "kcp/kobject.h"
#include "kcp/kref.h"

class KCoordinateReferenceSystem;
class KLayer;
class KUnavailableLayer;

class KMap : public KObject {
public:
    KMap();
    ~KMap() override;

    // Appends the layer (drawn last, on top) and holds it. When a layer of
    // the map already bears the name of the new layer's data set, the new
    // layer is named after the set with the smallest number n >= 1 that no
    // layer bears ("roads1", "roads2", ...). No layer given adds nothing.
    void addLayer(KLayer* layer);
    // Takes the layer at from out and inserts it at to. 0 and no change when
    // either index is out of range; 1 otherwise.
    int moveLayer(int from, int to);
    // Takes the layer out and releases the map's hold on it (deleting it
    // when nobody else holds it). Nothing for an index out of range.
    void removeLayer(int index);

    std::uint32_t getLayerCount() const { return static_cast<std::uint32_t>(m_layers.size()); }
    // None for an index out of range.
    KLayer* getLayer(int index) const;

    // Layer entries of the map's document that could not be reopened
    // (map/unavailable_layer.h). Adding one holds it and places it after the
    // layers the map has now; removing a layer moves the entries behind it
    // up with it. Removing one releases it; nothing for an index out of
    // range.
    void addUnavailableLayer(KUnavailableLayer* entry);
    void removeUnavailableLayer(int index);
    std::uint32_t getUnavailableLayerCount() const {
        return static_cast<std::uint32_t>(m_unavailable.size());
    }
    // None for an index out of range.
    KUnavailableLayer* getUnavailableLayer(int index) const;

    // Holds the new system and releases the previous one; none is allowed.
    void setCRS(KCoordinateReferenceSystem* crs);
    KCoordinateReferenceSystem* getCRS() const { return m_crs.get(); }

private:
    bool isNameTaken(const char* name) const;

    std::vector<KRef<KLayer>> m_layers;
    std::vector<KRef<KUnavailableLayer>> m_unavailable;
    KRef<KCoordinateReferenceSystem> m_crs;
};
