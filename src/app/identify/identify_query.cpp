/*
 * Finds what lies under a view pixel. IdentifyAt turns the pixel, and a second one the tolerance
 * away, into map points and walks the layers from last to first. Feature layers go to
 * identifyInLayer and raster layers to identifyInRaster; both convert the points to the data set's
 * coordinates through CLayerToMap before searching, and append to one list, so a layer's hits stay
 * together.
 */
#include "identify/identify_query.h"

#include <QCoreApplication>
#include <cmath>

#include "attribute_table/attribute_values.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "data/raster_data_set.h"
#include "data/spatial_filter.h"
#include "geometry/point.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control.h"
#include "map/raster_layer.h"
#include "symbols/kcp_element.h"

namespace {

// A spatial filter of one leaf: within a distance of a point.
class CPointDistanceFilter : public KSpatialFilter {
public:
    CPointDistanceFilter(double x, double y, double distance)
        : m_point(x, y), m_distance(distance) {}
    int getNodeKind() const override { return KSPATIAL_LEAF; }
    int getPredicate() const override { return KSF_Distance; }
    // Points into the filter itself, so the pointer is valid only as long as the filter lives.
    const KPoint* getQueryPoint() const override { return &m_point; }
    double getDistance() const override { return m_distance; }

private:
    KPoint m_point;
    double m_distance;
};

QString layerNameOf(const KLayer& layer) {
    return layer.getName() ? EngineText(layer.getName()) : QString();
}

// The features of one layer near the map point, in the data set's order.
void identifyInLayer(KFeatureLayer& layer, const KMap* map, const KPoint& at, const KPoint& reach,
                     std::vector<CIdentifiedFeature>& found) {
    KFeatureDataSet* dataSet = layer.getFeatureDataSet();
    if (!dataSet) return;
    const CLayerToMap convert(dataSet->getCRS(), map);
    // The click and the tolerance in the data set's own units.
    const QPointF centre = convert.toData(at.m_x, at.m_y);
    // A length in map units means nothing in other coordinates, so both points are converted and
    // the distance is measured afterwards. A centre of (10, 20) and an edge of (13, 24) give a
    // radius of 5.
    const QPointF edge = convert.toData(reach.m_x, reach.m_y);
    const double distance = std::hypot(edge.x() - centre.x(), edge.y() - centre.y());
    // A conversion that yields NaN or infinity ends here, and the layer adds no hits instead of
    // being queried with a meaningless radius.
    if (!std::isfinite(distance)) return;
    // Declared before the cursor, so it is destroyed after it; keep this order, as the query is
    // given the filter's address.
    const CPointDistanceFilter filter(centre.x(), centre.y(), distance);
    KRef<KFeatureCursor> cursor(dataSet->query(nullptr, &filter));
    if (!cursor) return;
    QStringList fieldNames;
    for (int i = 0; i < dataSet->getFieldCount(); ++i) {
        fieldNames << EngineText(dataSet->getFieldName(i));
    }
    // The reference lives for one round of the loop, so whatever is needed from the feature must
    // be put into the hit before the round ends. A null feature ends the loop.
    while (KRef<KFeature> feature{cursor->nextFeature()}) {
        CIdentifiedFeature hit;
        hit.layerName = layerNameOf(layer);
        hit.fieldNames = fieldNames;
        for (int i = 0; i < fieldNames.size(); ++i) {
            // Running over the names keeps values[i] paired with fieldNames[i].
            hit.values << FormatAttributeValue(feature->getValue(i));
        }
        hit.shape = convert.shapeOf(feature->getGeometry());
        found.push_back(std::move(hit));
    }
}

QString bandValueText(const KRasterBandValue& value) {
    if (value.noData) return QCoreApplication::translate("CIdentifyPanel", "NoData");
    // Zero digits marks a whole number, written in full: 1234567 stays 1234567 where 'g' could
    // switch to an exponent. Otherwise digits counts significant digits, so 3.14159 with 3 becomes
    // 3.14.
    if (value.digits == 0) return QString::number(value.value, 'f', 0);
    return QString::number(value.value, 'g', value.digits);
}

// The pixel of the raster layer under the map point, one value per band.
void identifyInRaster(const KRasterLayer& layer, const KMap* map, const KPoint& at,
                      std::vector<CIdentifiedFeature>& found) {
    // A layer with no data set, or one of another kind, gives null here and adds no hit.
    const auto* dataSet = dynamic_cast<const KRasterDataSet*>(layer.getDataSet());
    if (!dataSet) return;
    const QPointF point = CLayerToMap(dataSet->getCRS(), map).toData(at.m_x, at.m_y);
    KRasterPixel pixel;
    if (!layer.getPixelValues(point.x(), point.y(), pixel)) return;
    CIdentifiedFeature hit;
    hit.layerName = layerNameOf(layer);
    // A title that isn't empty is what makes isPixel() true, so translations must not leave this
    // text empty.
    hit.title = QCoreApplication::translate("CIdentifyPanel", "Pixel %1, %2")
                    .arg(pixel.column)
                    .arg(pixel.row);
    for (std::size_t band = 0; band < pixel.bands.size(); ++band) {
        // Bands are indexed from 0 but labelled from 1.
        hit.fieldNames << QCoreApplication::translate("CIdentifyPanel", "Band %1").arg(band + 1);
        hit.values << bandValueText(pixel.bands[band]);
    }
    found.push_back(std::move(hit));
}

}  // namespace

std::vector<CIdentifiedFeature> IdentifyAt(const KMapControl& control, int x, int y,
                                           int tolerance) {
    std::vector<CIdentifiedFeature> found;
    const KMap* map = control.getMap();
    if (!map) return found;
    const KPoint at = control.screenToMap(kcp_point(x, y));
    // A point the tolerance away along the screen's x axis: the distance in
    // map units whatever the rotation.
    const KPoint reach = control.screenToMap(kcp_point(x + tolerance, y));
    // The last layer is drawn on top: it comes first.
    for (int i = int(map->getLayerCount()) - 1; i >= 0; --i) {
        KLayer* layer = map->getLayer(i);
        // Layers not drawn at the control's present scale are passed over, so the user gets no
        // hits from them.
        if (!layer || !layer->isDrawnAtScale(control.m_mapscale)) continue;
        if (auto* features = dynamic_cast<KFeatureLayer*>(layer)) {
            identifyInLayer(*features, map, at, reach, found);
        } else if (auto* raster = dynamic_cast<const KRasterLayer*>(layer)) {
            identifyInRaster(*raster, map, at, found);
        }
    }
    return found;
}
