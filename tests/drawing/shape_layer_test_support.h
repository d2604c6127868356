#pragma once
// A map control drawing one shapefile of the test data, opened as Add Data
// opens it (the "SHAPE" driver over the file's folder).

#include <cstdint>
#include <string>

#include "kcp/kref.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"

class ShapeMapView {
public:
    // A width x height control without antialiasing, showing the file's
    // layer; the map gets the coordinate system of the WKT when given.
    ShapeMapView(const std::string& folder, const char* name, int width, int height,
                 const char* mapCrsWkt = nullptr);

    KMapControl_qt& control() { return m_control; }
    KFeatureLayer* layer() const { return m_layer.get(); }
    // Fill and pen of one colour.
    void paintWith(std::uint32_t color);
    std::uint32_t pixel(int x, int y) const;

private:
    KMapControl_qt m_control;
    KRef<KMap> m_map;
    KRef<KFeatureLayer> m_layer;
};
