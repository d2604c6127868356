/*
 * Turns geometries from two readers, OGR handles and engine objects, into one list of coordinate
 * parts, and compares those lists and single field values through GoogleTest expectations. Both
 * flatten overloads fill a FlatGeometry, and expectSameGeometry pairs the parts by index, so the
 * order of parts counts as much as their content. Opening a shapefile first sets up GDAL for the
 * whole process, because no driver can open anything before registration.
 */
#include "ogr_reader.h"

#include <cpl_conv.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>

#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "kcp/kdata.h"

namespace {

// The initializer of a static local runs on the first call only, even when threads race, so later
// calls cost nothing and settings are not applied twice.
void registerOnce() {
    static const bool registered = [] {
        GDALAllRegister();
        // Without this OGR sorts rings into outer rings and holes and may reorder them, and the
        // comparison by index would then pair the wrong parts.
        CPLSetConfigOption("OGR_ORGANIZE_POLYGONS", "SKIP");
        // Rings kept apart make OGR warn about every polygon with holes.
        CPLSetErrorHandler(CPLQuietErrorHandler);
        return true;
    }();
    (void)registered;
}

// Goes depth first through nested geometries: a polygon adds one part per ring, a multipoint one
// per point, and an empty collection none.
void collectParts(OGRGeometryH geometry, std::vector<FlatPart>& parts) {
    // Flattening strips the Z and M variants from the type code, so a point with Z still matches
    // wkbPoint below.
    const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(geometry));
    if (type != wkbPoint && type != wkbLineString && type != wkbLinearRing) {
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i)
            collectParts(OGR_G_GetGeometryRef(geometry, i), parts);
        return;
    }
    FlatPart part;
    for (int i = 0; i < OGR_G_GetPointCount(geometry); ++i) {
        double x, y, z, m;
        // OGR fills in 0 for an axis the geometry lacks; flatten clears those placeholders
        // afterwards.
        OGR_G_GetPointZM(geometry, i, &x, &y, &z, &m);
        part.x.push_back(x);
        part.y.push_back(y);
        part.z.push_back(z);
        part.m.push_back(m);
    }
    parts.push_back(part);
}

FlatPart vertexPart(double x, double y, bool hasZ, double z, bool hasM, double m) {
    FlatPart part{{x}, {y}, {}, {}};
    if (hasZ) part.z = {z};
    if (hasM) part.m = {m};
    return part;
}

// Comparing bits tells 0.0 from -0.0 and lets a NaN equal an identical NaN, where == does the
// opposite on both counts.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameBits(a[i], b[i])) return false;
    }
    return true;
}

// Plain comparison on purpose differs from sameBits: -0.0 passes as zero here, a NaN fails, and an
// empty vector passes.
bool allZero(const std::vector<double>& values) {
    for (double value : values) {
        if (value != 0.0) return false;
    }
    return true;
}

// Values of an axis that one side may lack.
void expectSameAxis(bool engineHas, const std::vector<double>& engine, bool ogrHas,
                    const std::vector<double>& ogr, const char* axis, std::size_t part) {
    // When neither side has the axis no branch applies and nothing is checked.
    if (engineHas && ogrHas) {
        EXPECT_TRUE(sameBits(engine, ogr)) << axis << " of part " << part;
    } else if (engineHas) {
        EXPECT_TRUE(allZero(engine)) << axis << " of part " << part << " that OGR does not read";
    } else if (ogrHas) {
        EXPECT_TRUE(allZero(ogr)) << axis << " of part " << part << " that the engine lacks";
    }
}

// Anything that is not KDT_Integer is cast to KDataDouble unchecked, so the caller must have
// verified the type first.
double numberOf(const KData* value) {
    if (value->getType() == KDT_Integer) return static_cast<const KDataInt*>(value)->getValue();
    return static_cast<const KDataDouble*>(value)->getValue();
}

// The assertions return from this function only, before the cast could touch a null or a value of
// another type.
void expectText(const KData* engine, const std::string& text) {
    ASSERT_TRUE(engine);
    ASSERT_EQ(engine->getType(), KDT_String);
    EXPECT_EQ(static_cast<const KDataString*>(engine)->getValue(), text);
}

}  // namespace

OgrShapefile::OgrShapefile(const std::string& path) {
    registerOnce();
    m_dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
}

// Closing the data set also ends the life of the layer handle that layer() gave out.
OgrShapefile::~OgrShapefile() {
    if (m_dataset) GDALClose(m_dataset);
}

OGRLayerH OgrShapefile::layer() const {
    return m_dataset ? GDALDatasetGetLayer(m_dataset, 0) : nullptr;
}

// A null handle leaves present false, which keeps a record without geometry apart from a geometry
// that has no parts.
FlatGeometry flatten(OGRGeometryH geometry) {
    FlatGeometry flat;
    if (!geometry) return flat;
    flat.present = true;
    flat.hasZ = OGR_G_Is3D(geometry);
    flat.hasM = OGR_G_IsMeasured(geometry);
    collectParts(geometry, flat.parts);
    for (FlatPart& part : flat.parts) {
        if (!flat.hasZ) part.z.clear();
        if (!flat.hasM) part.m.clear();
    }
    return flat;
}

// The kind is found by casts, and a geometry that matches none of the three comes out present but
// with zero parts.
FlatGeometry flatten(const KGeometry* geometry) {
    FlatGeometry flat;
    if (!geometry) return flat;
    flat.present = true;
    flat.hasZ = geometry->m_hasz;
    flat.hasM = geometry->m_hasm;
    if (const auto* point = dynamic_cast<const KPoint*>(geometry)) {
        flat.parts.push_back(
            vertexPart(point->m_x, point->m_y, flat.hasZ, point->m_z, flat.hasM, point->m_m));
    } else if (const auto* lines = dynamic_cast<const KPolyline*>(geometry)) {
        for (int i = 0; i < lines->m_partnum; ++i) {
            FlatPart part{lines->m_partx[i], lines->m_party[i], {}, {}};
            if (flat.hasZ) part.z = lines->m_partz[i];
            if (flat.hasM) part.m = lines->m_partm[i];
            flat.parts.push_back(part);
        }
    } else if (const auto* points = dynamic_cast<const KMultiPoint*>(geometry)) {
        for (int i = 0; i < points->m_count; ++i) {
            // The arguments are evaluated before vertexPart looks at its flags, so the
            // conditionals here keep m_z and m_m from being indexed when the axis is absent.
            flat.parts.push_back(vertexPart(points->m_x[i], points->m_y[i], flat.hasZ,
                                            flat.hasZ ? points->m_z[i] : 0.0, flat.hasM,
                                            flat.hasM ? points->m_m[i] : 0.0));
        }
    }
    return flat;
}

void expectSameGeometry(const FlatGeometry& engine, const FlatGeometry& ogr) {
    ASSERT_EQ(engine.present, ogr.present);
    // Stops on unequal counts, since the loop indexes both lists by the engine's size.
    ASSERT_EQ(engine.parts.size(), ogr.parts.size());
    for (std::size_t i = 0; i < engine.parts.size(); ++i) {
        const FlatPart& a = engine.parts[i];
        const FlatPart& b = ogr.parts[i];
        ASSERT_EQ(a.x.size(), b.x.size()) << "vertices of part " << i;
        EXPECT_TRUE(sameBits(a.x, b.x)) << "x of part " << i;
        EXPECT_TRUE(sameBits(a.y, b.y)) << "y of part " << i;
        expectSameAxis(engine.hasZ, a.z, ogr.hasZ, b.z, "z", i);
        expectSameAxis(engine.hasM, a.m, ogr.hasM, b.m, "m", i);
    }
}

bool fieldTypesAgree(int engineType, OGRFieldType ogrType) {
    switch (engineType) {
        case KDT_Integer:
            return ogrType == OFTInteger;
        case KDT_Double:
            // OGR reports a wide numeric column without decimals as a 64 bit integer, which the
            // engine holds as a double.
            return ogrType == OFTReal || ogrType == OFTInteger64;
        case KDT_String:
            return ogrType == OFTString || ogrType == OFTDate;
        default:
            // A logical field, which OGR reads as a text or a boolean.
            return ogrType == OFTString || ogrType == OFTInteger;
    }
}

void expectSameValue(const KData* engine, int engineType, OGRFeatureH feature, int field) {
    if (engineType == 0) {
        EXPECT_EQ(engine, nullptr) << "a logical field has no value";
        return;
    }
    ASSERT_TRUE(engine);
    const bool isNull = !OGR_F_IsFieldSetAndNotNull(feature, field);
    const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, field));
    if (engineType == KDT_String) {
        if (isNull) return expectText(engine, " ");
        if (type != OFTDate) return expectText(engine, OGR_F_GetFieldAsString(feature, field));
        int year, month, day, hour, minute, zone;
        float second;
        OGR_F_GetFieldAsDateTimeEx(feature, field, &year, &month, &day, &hour, &minute, &second,
                                   &zone);
        char date[32];
        // Zero padding gives the table's form: year 2003, month 7, day 9 becomes 20030709.
        std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
        return expectText(engine, date);
    }
    // Guards the unchecked cast in numberOf.
    ASSERT_EQ(engine->getType(), engineType);
    const double expected = isNull            ? 0.0
                            : type == OFTReal ? OGR_F_GetFieldAsDouble(feature, field)
                                              : double(OGR_F_GetFieldAsInteger64(feature, field));
    EXPECT_TRUE(sameBits(numberOf(engine), expected))
        << numberOf(engine) << " against " << expected;
}
