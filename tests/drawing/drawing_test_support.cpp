/*
 * Sets up a white surface whose paint environment looks at a given map rectangle, solid paints,
 * and an in-memory data set to draw from. Geometries go into a MemorySet, its layer is painted
 * through the canvas's environment, and the result is read back by counting pixels. Paints take
 * colours with an alpha byte, while pixels are compared without one.
 */
#include "drawing_test_support.h"

#include "data/feature.h"
#include "geometry/geometry.h"
#include "kcp/kcp_conv.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/feature_layer.h"
#include "map/geos_context.h"

namespace {

void addString(KParameters& parameters, const char* name, const char* text) {
    KDataString value(text);
    parameters.addParameter(&value, name);
}

}  // namespace

DrawingCanvas::DrawingCanvas(int width, int height, const KRect& bounds, double rotation)
    : m_env(new KPaintEnv), m_width(width), m_height(height) {
    KCPSetConfigOption("KCP_ANTIALIAS", "NO");
    KInitGeosContext();
    m_bitmap.reset(createBitmap(width, height));
    m_dc = createContext(m_bitmap.get());
    clear();
    KPaintEnv& env = *m_env;
    env.m_hdc = m_dc;
    env.m_width = width;
    env.m_height = height;
    // Map units per pixel, taken from the width alone: 0 to 100 over 100 pixels gives 1. The
    // bounds should have the proportions of the surface, since their height only serves to find
    // the centre.
    env.m_mapscale = (bounds.m_right - bounds.m_left) / width;
    env.m_mapcenterx = (bounds.m_left + bounds.m_right) / 2;
    env.m_mapcentery = (bounds.m_bottom + bounds.m_top) / 2;
    env.m_rotation = rotation;
    // Asked for only now, because the bounds depend on the size, scale, centre and rotation set
    // above.
    const KRect view = env.getMapBounds();
    env.setClipRect(view.m_left, view.m_top, view.m_right, view.m_bottom);
}

DrawingCanvas::~DrawingCanvas() {
    // The context was made on the bitmap and must go first; the bitmap is released after this
    // body, with the members.
    deleteContext(m_dc);
}

int DrawingCanvas::count(std::uint32_t color) const {
    return countIn(color, 0, 0, m_width - 1, m_height - 1);
}

int DrawingCanvas::countIn(std::uint32_t color, int left, int top, int right, int bottom) const {
    int found = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) found += pixel(x, y) == color;
    }
    return found;
}

KRef<kcp_paint> makePaint(std::uint32_t fill, std::uint32_t pen) {
    KRef<kcp_paint> paint(new kcp_paint);
    // The cast holds only while a new paint starts out with a solid brush.
    static_cast<kcp_solidbrush*>(paint->m_brush.get())->m_color = fill;
    paint->m_pen->m_color = pen;
    return paint;
}

MemorySet::MemorySet(const char* crsWkt) : m_source(new KMemoryDataSource(new KParameters)) {
    KRef<KParameters> parameters(new KParameters);
    addString(*parameters, "NAME", "features");
    addString(*parameters, "FIELDNAME1", "NAME");
    addString(*parameters, "FIELDTYPE1", "STRING");
    if (crsWkt) addString(*parameters, "CRS", crsWkt);
    // The set is created under the NAME given above and has to be opened by that same name.
    m_source->createDataSet(parameters.get());
    m_set = static_cast<KMemoryDataSet*>(m_source->openDataSet("features"));
}

void MemorySet::add(KGeometry* geometry, const char* name) {
    KRef<KFeature> feature(m_set->createFeature());
    feature->setGeometry(std::unique_ptr<KGeometry>(geometry));
    if (name) {
        KRef<KData> value(new KDataString(name));
        feature->setValue(0, value.get());
    }
    feature->save();
}

KRef<KFeatureLayer> MemorySet::layer() const {
    return KRef<KFeatureLayer>(static_cast<KFeatureLayer*>(m_set->createLayer()));
}

std::string testDataPath(const char* relative) {
    return std::string(CORVANE_TEST_DATA) + "/" + relative;
}

