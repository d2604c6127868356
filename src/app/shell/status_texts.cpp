/*
 * Turns map state into status bar text in two stages. MapUnitsOf reduces a coordinate system to a
 * plain CMapUnits value, and CoordinateText and ScaleText format numbers from that value alone,
 * without touching the map again. A default CMapUnits, with known false, means no system was
 * found: coordinates then lose their unit and the scale text is empty.
 */
#include "shell/status_texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "crs/geographic_coordinate_system.h"
#include "crs/linear_unit.h"
#include "crs/projected_coordinate_system.h"
#include "crs/spheroid.h"
#include "data/feature_data_set.h"
#include "data/raster_data_set.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control.h"

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("CStatusTexts", text);
}

const KCoordinateReferenceSystem* layerCrs(const KLayer* layer) {
    // A layer whose data set is null fails both casts and so counts as having no system.
    const KDataSet* data = layer->getDataSet();
    if (const auto* features = dynamic_cast<const KFeatureDataSet*>(data))
        return features->getCRS();
    if (const auto* raster = dynamic_cast<const KRasterDataSet*>(data)) return raster->getCRS();
    return nullptr;
}

// The short name users read in a status bar, for the common linear units.
QString unitName(const KLinearUnit* unit) {
    if (!unit) return QStringLiteral("m");
    const double factor = unit->getFactor();
    if (std::fabs(factor - 1.0) < 1e-9) return QStringLiteral("m");
    // The international and US survey foot differ by about 6.1e-7, far more than this tolerance,
    // so the survey foot falls through to its own test.
    if (std::fabs(factor - 0.3048) < 1e-9) return QStringLiteral("ft");
    if (std::fabs(factor - 0.3048006096012192) < 1e-12) return QStringLiteral("US ft");
    if (std::fabs(factor - 1000.0) < 1e-9) return QStringLiteral("km");
    return QString::fromLocal8Bit(unit->getName());
}

CMapUnits unitsOf(const KCoordinateReferenceSystem* crs) {
    CMapUnits units;
    units.known = true;
    const KGeographicCoordinateSystem* geographic = nullptr;
    if (crs->getCrsKind() == KCRS_Projected) {
        const auto* projected = static_cast<const KProjectedCoordinateSystem*>(crs);
        const KLinearUnit* unit = projected->getUnit();
        // A missing unit or a factor of zero or less counts as metres, which keeps the scale
        // positive.
        units.metres = unit && unit->getFactor() > 0 ? unit->getFactor() : 1.0;
        units.name = unitName(unit);
        geographic = projected->getGeogCS();
    } else {
        units.geographic = true;
        units.name = tr("degrees");
        geographic = static_cast<const KGeographicCoordinateSystem*>(crs);
    }
    const KDatum* datum = geographic ? geographic->getDatum() : nullptr;
    const KSpheroid* spheroid = datum ? datum->getSpheroid() : nullptr;
    // Otherwise the default radius in CMapUnits stands.
    if (spheroid && spheroid->getSemiMajor() > 0) units.radius = spheroid->getSemiMajor();
    return units;
}

// Decimals that keep a tenth of a pixel's worth of map units.
int decimalsFor(double mapScale) {
    // Written as a negation so that NaN is caught as well as zero and negative scales.
    if (!(mapScale > 0) || !std::isfinite(mapScale)) return 2;
    // At 0.5 units per pixel, -log10 is 0.30, rounded up to 1, plus 1 gives 2 decimals. At 250 the
    // sum is -1, which the clamp lifts to 0.
    return std::clamp(int(std::ceil(-std::log10(mapScale))) + 1, 0, 9);
}

}  // namespace

CMapUnits MapUnitsOf(const KMapControl& control) {
    const KMap* map = control.getMap();
    if (!map) return {};
    if (const KCoordinateReferenceSystem* crs = map->getCRS()) return unitsOf(crs);
    for (int i = 0; i < int(map->getLayerCount()); ++i) {
        if (const KCoordinateReferenceSystem* crs = layerCrs(map->getLayer(i))) return unitsOf(crs);
    }
    return {};
}

QString CoordinateText(double x, double y, double mapScale, const CMapUnits& units) {
    const int decimals = decimalsFor(mapScale);
    QString text = QStringLiteral("%1, %2").arg(x, 0, 'f', decimals).arg(y, 0, 'f', decimals);
    if (units.known) text += QLatin1Char(' ') + units.name;
    return text;
}

QString ScaleText(double mapScale, double latitude, double dotsPerInch, const CMapUnits& units) {
    if (!units.known || !(mapScale > 0) || !std::isfinite(mapScale) || !(dotsPerInch > 0)) {
        return QString();
    }
    double metresPerPixel = mapScale * units.metres;
    if (units.geographic) {
        // Degrees per pixel become metres along the parallel, which shrinks with the cosine of the
        // latitude. Stopping at 89.9 keeps the cosine away from zero at the poles.
        const double radians = std::clamp(latitude, -89.9, 89.9) * std::numbers::pi / 180.0;
        metresPerPixel = mapScale * std::numbers::pi / 180.0 * units.radius * std::cos(radians);
    }
    const double screenPixelMetres = 0.0254 / dotsPerInch;
    const double denominator = metresPerPixel / screenPixelMetres;
    // Also catches a NaN latitude, which passes through the clamp and the cosine; llround has no
    // defined result for it.
    if (!std::isfinite(denominator) || denominator <= 0) return QString();
    // At 96 dots per inch and 1 metre per pixel the ratio is 96 / 0.0254, shown as 1:3780 with the
    // locale's digit grouping. Ratios below 1 are shown as 1:1.
    return QStringLiteral("1:%L1").arg(std::llround(std::max(1.0, denominator)));
}
