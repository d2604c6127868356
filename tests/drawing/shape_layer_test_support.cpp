/*
 * Opens a shapefile through the data source registry and puts its layer on a map in a control,
 * which callers redraw before reading pixels.
 */
#include "shape_layer_test_support.h"

#include "crs/coordinate_reference_system.h"
#include "data/data_source.h"
#include "data/driver_registry.h"
#include "drawing_test_support.h"
#include "kcp/kcp_conv.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/simple_render.h"

ShapeMapView::ShapeMapView(const std::string& folder, const char* name, int width, int height,
                           const char* mapCrsWkt)
    : m_map(new KMap) {
    // Without blended edges, tests can compare a pixel with an exact colour.
    KCPSetConfigOption("KCP_ANTIALIAS", "NO");
    m_control.resize(width, height);
    KRef<KParameters> parameters(new KParameters);
    KDataString dir(folder.c_str());
    KDataString driver("SHAPE");
    parameters->addParameter(&dir, "DIR");
    parameters->addParameter(&driver, "DRIVER");
    KDataSource* source = openDataSource(parameters.get());
    KDataSet* dataSet = source ? source->openDataSet(name) : nullptr;
    // On failure layer() stays null and the control gets no map, so callers check it first.
    if (!dataSet) return;
    m_layer.reset(static_cast<KFeatureLayer*>(dataSet->createLayer()));
    if (mapCrsWkt) m_map->setCRS(KCoordinateReferenceSystem::fromWkt(mapCrsWkt));
    m_map->addLayer(m_layer.get());
    m_control.setMap(m_map.get());
}

void ShapeMapView::paintWith(std::uint32_t color) {
    KRef<kcp_paint> paint = makePaint(color, color);
    // The cast holds only while the layer has a simple render, not after setRender() installs
    // another kind.
    auto* render = static_cast<KFeatureRenderSimple*>(m_layer->getRender());
    // Holds the replaced paint so that its reference is dropped on return.
    KRef<kcp_paint> old(render->setPaint(paint.get()));
}

std::uint32_t ShapeMapView::pixel(int x, int y) const {
    return getSurfacePixel(m_control.m_hdc, x, y);
}
