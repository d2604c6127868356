/*
 * Reads a vector file directly through OGR's C API into plain peer structures, and checks the
 * engine's features against them. readPeerLayer opens layer 0 and turns each feature into a list
 * of values and a list of parts, using peerValue and peerGeometry. On the other side openOGRSource
 * opens the same folder through the engine's driver, queriedRecords collects the positions a query
 * returns, and expectFeatureMatches compares one engine feature with its peer after engineParts
 * has brought its geometry to the same form. Reading order links the two sides: a feature's
 * position in the peer list is its record number.
 */
#include "ogr_test_support.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_srs_api.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "data/feature_cursor.h"
#include "data/ogr/ogr_feature.h"
#include "geometry/multi_point.h"
#include "geometry/point.h"
#include "geometry/polyline.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

void addString(KParameters& parameters, const char* name, const char* text) {
    KDataString value(text);
    parameters.addParameter(&value, name);
}

Part peerPart(OGRGeometryH curve) {
    const int count = OGR_G_GetPointCount(curve);
    // The arrays start at zero and are tightly packed, hence strides of one double. A flat curve
    // ends up with z 0 at each vertex, and an empty one skips the call and gives an empty part.
    std::vector<double> x(count), y(count), z(count);
    if (count > 0) {
        OGR_G_GetPoints(curve, x.data(), sizeof(double), y.data(), sizeof(double), z.data(),
                        sizeof(double));
    }
    Part part;
    for (int i = 0; i < count; ++i) part.push_back({x[i], y[i], z[i]});
    return part;
}

PeerValue peerValue(OGRFeatureH feature, int index) {
    // A null number is absent; a null text reads as an empty one.
    const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index));
    // This has to come before the switch: OGR reads a null number as 0, which could not be told
    // from a stored 0.
    if ((type == OFTInteger || type == OFTReal) && !OGR_F_IsFieldSetAndNotNull(feature, index))
        return std::monostate{};
    switch (OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, index))) {
        case OFTInteger:
            return OGR_F_GetFieldAsInteger(feature, index);
        case OFTReal:
            return OGR_F_GetFieldAsDouble(feature, index);
        case OFTString:
            // The text belongs to OGR and may change with the next call on the feature, so it is
            // copied at once.
            return std::string(OGR_F_GetFieldAsString(feature, index));
        // Other field types, such as dates, are expected to be absent from the engine's feature.
        default:
            return std::monostate{};
    }
}

// The engine's geometry as the peer's parts.
std::vector<Part> engineParts(const KGeometry& geometry) {
    std::vector<Part> parts;
    if (geometry.m_type == KGT_Point) {
        const auto& point = static_cast<const KPoint&>(geometry);
        parts.push_back({{point.m_x, point.m_y, point.m_z}});
    } else if (geometry.m_type == KGT_MultiPoint) {
        const auto& points = static_cast<const KMultiPoint&>(geometry);
        for (int i = 0; i < points.m_count; ++i) {
            // One part per point, as peerGeometry gives one part per member: three points make
            // three parts of one vertex, not one part of three.
            parts.push_back({{points.m_x[i], points.m_y[i], points.m_z[i]}});
        }
    } else {
        // Lines and polygons are both read through KPolyline's part arrays, so a geometry of an
        // unrelated class must not reach this branch.
        const auto& line = static_cast<const KPolyline&>(geometry);
        for (int p = 0; p < line.m_partnum; ++p) {
            Part part;
            for (int i = 0; i < line.m_partcount[p]; ++i) {
                part.push_back({line.m_partx[p][i], line.m_party[p][i], line.m_partz[p][i]});
            }
            parts.push_back(part);
        }
    }
    return parts;
}

}  // namespace

std::string testDataPath(const char* relative) {
    return std::string(CORVANE_TEST_DATA) + "/" + relative;
}

std::string fixturePath(const OGRFixtureFile& file) {
    // For kMapInfoCounties this gives vector/mapinfo/nc.tab under the test data folder.
    return testDataPath(file.folder) + "/" + file.name + "." + file.extension;
}

KOGRDataSource* openOGRSource(KOGRDriver& driver, const std::string& folder,
                              const char* extension) {
    KRef<KParameters> request(new KParameters);
    addString(*request, "DRIVER", "OGR");
    addString(*request, "DIR", folder.c_str());
    addString(*request, "EXT", extension);
    // The cast keeps a null as null, so callers assert on the result before using it.
    return static_cast<KOGRDataSource*>(driver.open(request.get()));
}

PeerFeature peerGeometry(OGRGeometryH geometry) {
    PeerFeature peer;
    if (!geometry) return peer;
    const int members = OGR_G_GetGeometryCount(geometry);
    // Flattening drops the Z and M variants of a type, so a polygon with heights takes the same
    // case as a flat one.
    switch (wkbFlatten(OGR_G_GetGeometryType(geometry))) {
        case wkbPoint:
            peer.geometryType = KGT_Point;
            peer.parts.push_back(peerPart(geometry));
            break;
        case wkbLineString:
            peer.geometryType = KGT_Polyline;
            peer.parts.push_back(peerPart(geometry));
            break;
        case wkbPolygon:
            peer.geometryType = KGT_Polygon;
            // A polygon's members are its rings, the exterior first and then the holes.
            for (int i = 0; i < members; ++i)
                peer.parts.push_back(peerPart(OGR_G_GetGeometryRef(geometry, i)));
            break;
        case wkbMultiPoint:
        case wkbMultiLineString:
            peer.geometryType = wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbMultiPoint
                                    ? KGT_MultiPoint
                                    : KGT_Polyline;
            for (int i = 0; i < members; ++i) {
                peer.parts.push_back(peerPart(OGR_G_GetGeometryRef(geometry, i)));
            }
            break;
        case wkbMultiPolygon:
            peer.geometryType = KGT_Polygon;
            // Rings of all members go into one list. Two polygons with one and two rings give
            // three parts, and where one polygon ends is no longer recorded.
            for (int i = 0; i < members; ++i) {
                OGRGeometryH polygon = OGR_G_GetGeometryRef(geometry, i);
                for (int ring = 0; ring < OGR_G_GetGeometryCount(polygon); ++ring)
                    peer.parts.push_back(peerPart(OGR_G_GetGeometryRef(polygon, ring)));
            }
            break;
        // A kind not listed, such as a geometry collection, keeps type 0 and no parts, just like a
        // null geometry, so expectFeatureMatches then wants no geometry from the engine.
        default:
            break;
    }
    return peer;
}

PeerLayer readPeerLayer(const std::string& path) {
    // OGR can open nothing until its drivers are registered; repeating the call for each layer
    // does no harm.
    GDALAllRegister();
    PeerLayer peer;
    GDALDatasetH dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!dataset) {
        // The ASSERT macros need a function returning void, so the failure is recorded here and an
        // empty layer returned.
        ADD_FAILURE() << "OGR cannot open " << path;
        return peer;
    }
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < OGR_FD_GetFieldCount(definition); ++i) {
        OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
        peer.fieldNames.push_back(OGR_Fld_GetNameRef(field));
        peer.fieldTypes.push_back(OGR_Fld_GetType(field));
    }
    // The last argument lets OGR scan the whole layer when the extent is not at hand. Such a scan
    // can move the reading position, which is why reading is reset before the features are read.
    OGR_L_GetExtent(layer, &peer.extent, 1);
    if (OGRSpatialReferenceH system = OGR_L_GetSpatialRef(layer)) {
        peer.hasSystem = true;
        peer.semiMajor = OSRGetSemiMajor(system, nullptr);
        peer.inverseFlattening = OSRGetInvFlattening(system, nullptr);
    }
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        PeerFeature entry = peerGeometry(OGR_F_GetGeometryRef(feature));
        for (int i = 0; i < OGR_F_GetFieldCount(feature); ++i) {
            entry.values.push_back(peerValue(feature, i));
        }
        peer.features.push_back(std::move(entry));
        // Geometry and texts were borrowed from the feature; the entry holds copies by now.
        OGR_F_Destroy(feature);
    }
    GDALClose(dataset);
    return peer;
}

std::vector<int> queriedRecords(KFeatureDataSet& dataSet, const KAttributeFilter* filter,
                                const KSpatialFilter* spatial) {
    std::vector<int> records;
    KRef<KFeatureCursor> cursor(dataSet.query(filter, spatial));
    // A query without matches may give no cursor at all; that reads as an empty list.
    if (!cursor) return records;
    while (KFeature* next = cursor->nextFeature()) {
        KRef<KFeature> feature(next);
        // The cast is unchecked, so the data set must be one whose cursors yield KOGRFeature.
        records.push_back(static_cast<KOGRFeature*>(next)->getRecord());
    }
    return records;
}

void expectFeatureMatches(const KFeature& feature, const PeerFeature& peer, int record) {
    SCOPED_TRACE("record " + std::to_string(record));
    // A differing count ends the comparison here, before the loop could index past the peer's
    // values. Only this function is left; the calling test runs on.
    ASSERT_EQ(feature.getValueCount(), static_cast<int>(peer.values.size()));
    for (int i = 0; i < feature.getValueCount(); ++i) {
        SCOPED_TRACE("field " + std::to_string(i));
        const KData* value = feature.getValue(i);
        const PeerValue& expected = peer.values[i];
        if (std::holds_alternative<std::monostate>(expected)) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        if (const int* number = std::get_if<int>(&expected)) {
            ASSERT_EQ(value->getType(), KDT_Integer);
            EXPECT_EQ(static_cast<const KDataInt*>(value)->getValue(), *number);
        } else if (const double* real = std::get_if<double>(&expected)) {
            ASSERT_EQ(value->getType(), KDT_Double);
            // Exact equality is meant: both sides read the same file through the same library, so
            // no rounding lies between them.
            EXPECT_EQ(static_cast<const KDataDouble*>(value)->getValue(), *real);
        } else {
            ASSERT_EQ(value->getType(), KDT_String);
            EXPECT_STREQ(static_cast<const KDataString*>(value)->getValue(),
                         std::get<std::string>(expected).c_str());
        }
    }
    const KGeometry* geometry = feature.getGeometry();
    if (peer.geometryType == 0) {
        EXPECT_EQ(geometry, nullptr);
        return;
    }
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->m_type, peer.geometryType);
    // Heights are expected even from flat data, where the peer's z is 0.
    EXPECT_EQ(geometry->m_hasz, 1);
    EXPECT_EQ(engineParts(*geometry), peer.parts);
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-ogr-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer. If it fails,
    // m_path stays empty.
    if (mkdtemp(pattern.data())) m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // An empty path means no folder was made, so nothing is removed. The error code overload
    // reports failure without throwing, which a destructor must not do.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

void ScratchFolder::write(const char* name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // method returns.
    std::ofstream(m_path / name, std::ios::binary) << bytes;
}

void ScratchFolder::copyFrom(const char* relativeFolder) const {
    for (const auto& entry : std::filesystem::directory_iterator(testDataPath(relativeFolder))) {
        // Subfolders are skipped. copy_file throws when the target exists, so two source folders
        // sharing a file name cannot both be copied here.
        if (entry.is_regular_file()) {
            std::filesystem::copy_file(entry.path(), m_path / entry.path().filename());
        }
    }
}
