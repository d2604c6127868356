/*
 * Reads one shapefile through our readers and through OGR side by side and reports each difference
 * as a test failure. open has to succeed before either expect method runs, since both use the
 * three handles unchecked. The header check compares totals, extent and field definitions; the
 * record check then walks OGR's features in order, reads the record of the same number from the
 * .shp and .dbf, and hands the pair to compareGeometry and compareValue.
 */
#include "peer_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "data/shapefile/dbf_row.h"

namespace {

// Comparing bytes tells 0.0 from -0.0 and lets a NaN equal the same NaN, where == would do the
// opposite on both counts.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Integer fields of width 10 may hold numbers beyond int; the reader keeps
// the nearest int.
int saturatedInt(double number) {
    // The clamp is done in double because converting an out-of-range double to int is undefined:
    // 9999999999 becomes 2147483647 before the cast.
    return static_cast<int>(std::clamp(number, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// The OGR geometry family a shape type is read as.
OGRwkbGeometryType ogrFamily(int shapeType) {
    if (SHPTypeIsPoint(shapeType)) return wkbPoint;
    if (SHPTypeIsMultiPoint(shapeType)) return wkbMultiPoint;
    if (shapeType == SHPT_ARC || shapeType == SHPT_ARCZ || shapeType == SHPT_ARCM)
        return wkbLineString;
    return wkbPolygon;
}

}  // namespace

bool PeerCheck::open(const std::string& path) {
    m_shp.reset(SHPOpen(path));
    m_dbf.reset(DBFOpen(path, "DBF"));
    m_peer = OgrPeer::open(path);
    // EXPECT rather than ASSERT, so that one run names each of the opens that failed.
    EXPECT_TRUE(m_shp) << path;
    EXPECT_TRUE(m_dbf) << path;
    EXPECT_TRUE(m_peer.layer()) << path;
    return m_shp && m_dbf && m_peer.layer();
}

void PeerCheck::compareGeometry(const SHPObject& object, OGRGeometryH geometry) {
    const std::vector<PeerPart> parts = peerParts(geometry);
    const bool hasZ = OGR_G_Is3D(geometry);
    const bool hasM = OGR_G_IsMeasured(geometry);
    EXPECT_EQ(object.measure_used != 0, hasM);

    // Runs on across the parts, because our vertex arrays are flat: parts of 4 and 5 vertices must
    // start at 0 and 4.
    int vertex = 0;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (SHPTypeIsMultiPart(object.shape_type)) {
            // This and the vertex check below guard the array accesses after them. ASSERT leaves
            // only this method; the caller notices the failure afterwards.
            ASSERT_LT(int(p), object.part_count);
            EXPECT_EQ(object.part_panstart[p], vertex) << "part " << p;
        }
        for (const PeerVertex& v : parts[p].vertices) {
            ASSERT_LT(vertex, object.vertex_count);
            EXPECT_TRUE(sameBits(object.arrx[vertex], v.x)) << "x of vertex " << vertex;
            EXPECT_TRUE(sameBits(object.arry[vertex], v.y)) << "y of vertex " << vertex;
            // Without Z in the OGR geometry our array must still hold an entry for each vertex,
            // and exactly +0.0.
            EXPECT_TRUE(sameBits(object.arrz[vertex], hasZ ? v.z : 0.0))
                << "z of vertex " << vertex;
            if (hasM) {
                EXPECT_TRUE(sameBits(object.arrm[vertex], v.m)) << "m of vertex " << vertex;
            }
            ++vertex;
        }
    }
    // The loop shows only that we have no fewer vertices than OGR; this catches the ones we have
    // beyond them.
    EXPECT_EQ(vertex, object.vertex_count);
    if (SHPTypeIsMultiPart(object.shape_type)) {
        EXPECT_EQ(int(parts.size()), object.part_count);
    }

    // OGR works the envelope out from the vertices, so the object's box has to fit them to the
    // last bit.
    OGREnvelope3D box;
    OGR_G_GetEnvelope3D(geometry, &box);
    EXPECT_TRUE(sameBits(object.xmin, box.MinX) && sameBits(object.xmax, box.MaxX));
    EXPECT_TRUE(sameBits(object.ymin, box.MinY) && sameBits(object.ymax, box.MaxY));
    if (hasZ) {
        EXPECT_TRUE(sameBits(object.zmin, box.MinZ) && sameBits(object.zmax, box.MaxZ));
    }
}

void PeerCheck::compareValue(OGRFeatureH feature, const KData* value, int record, int field) {
    const PeerValue peer = peerValue(feature, field);
    const std::string where =
        "record " + std::to_string(record) + ", field " + std::to_string(field);
    const char type = m_dbf->field_type[field];
    switch (DBFGetFieldInfo(m_dbf.get(), field, nullptr)) {
        case DBF_STRING:
            ASSERT_TRUE(value && value->getType() == KDT_String) << where;
            EXPECT_EQ(peerText(static_cast<const KDataString*>(value)->getValue(), type), peer)
                << where;
            break;
        case DBF_LOGICAL: {
            // The row is expected to carry no value for a logical field, so its text is fetched
            // separately, read as type 'C', and compared in place of the value.
            EXPECT_FALSE(value) << where;
            const std::optional<DBFValue> raw = DBFReadAttribute(m_dbf.get(), record, field, 'C');
            ASSERT_TRUE(raw) << where;
            EXPECT_EQ(peerText(std::string(std::get<std::string_view>(*raw)), type), peer) << where;
            break;
        }
        case DBF_INTEGER:
            // A number the peer reads as null is absent for us too.
            if (peer.isNull) {
                EXPECT_FALSE(value) << where;
                break;
            }
            ASSERT_TRUE(value && value->getType() == KDT_Integer) << where;
            // OGR may hand back a 64-bit number here, hence the saturation before comparing.
            EXPECT_EQ(static_cast<const KDataInt*>(value)->getValue(), saturatedInt(peer.number))
                << where;
            break;
        case DBF_DOUBLE: {
            if (peer.isNull) {
                EXPECT_FALSE(value) << where;
                break;
            }
            ASSERT_TRUE(value && value->getType() == KDT_Double) << where;
            const double number = static_cast<const KDataDouble*>(value)->getValue();
            EXPECT_TRUE(sameBits(number, peer.number))
                << where << ": ours " << number << ", peer " << peer.number;
            break;
        }
        default:
            ADD_FAILURE() << "unknown field kind at " << where;
    }
}

void PeerCheck::expectHeaderAndSchemaAgree() {
    OGRLayerH layer = m_peer.layer();
    EXPECT_EQ(m_shp->record_count, OGR_L_GetFeatureCount(layer, TRUE));
    EXPECT_EQ(m_dbf->record_count, m_shp->record_count);

    OGREnvelope extent;
    ASSERT_EQ(OGR_L_GetExtent(layer, &extent, TRUE), OGRERR_NONE);
    EXPECT_TRUE(sameBits(m_shp->bounds_min[0], extent.MinX));
    EXPECT_TRUE(sameBits(m_shp->bounds_min[1], extent.MinY));
    EXPECT_TRUE(sameBits(m_shp->bounds_max[0], extent.MaxX));
    EXPECT_TRUE(sameBits(m_shp->bounds_max[1], extent.MaxY));

    const OGRwkbGeometryType type = OGR_L_GetGeomType(layer);
    // Flattening strips the Z and M flags, which are checked on their own below.
    EXPECT_EQ(OGR_GT_Flatten(type), ogrFamily(m_shp->shape_type));
    EXPECT_EQ(bool(OGR_GT_HasZ(type)), SHPTypeHasZ(m_shp->shape_type));
    // Checked in one direction: a layer type with M needs an M type on our side, but our type may
    // have M where the layer's does not.
    if (OGR_GT_HasM(type)) {
        EXPECT_TRUE(SHPTypeHasM(m_shp->shape_type));
    }

    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    // An ASSERT, because the loop uses one index for both field lists.
    ASSERT_EQ(m_dbf->field_count, OGR_FD_GetFieldCount(definition));
    for (int i = 0; i < m_dbf->field_count; ++i) {
        std::string name;
        DBFGetFieldInfo(m_dbf.get(), i, &name);
        OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
        EXPECT_EQ(name, OGR_Fld_GetNameRef(field));
        EXPECT_EQ(
            peerFieldType(m_dbf->field_type[i], m_dbf->field_size[i], m_dbf->field_decimals[i]),
            OGR_Fld_GetType(field))
            << name;
        // Date fields are left out of the width comparison, though not out of the precision check
        // that follows.
        if (m_dbf->field_type[i] != 'D') {
            EXPECT_EQ(m_dbf->field_size[i], OGR_Fld_GetWidth(field)) << name;
        }
        EXPECT_EQ(m_dbf->field_decimals[i], OGR_Fld_GetPrecision(field)) << name;
    }
}

void PeerCheck::expectEveryRecordAgrees() {
    OGRLayerH layer = m_peer.layer();
    OGR_L_ResetReading(layer);
    int record = 0;
    // Each reset destroys the feature before it, and the geometry is borrowed from the feature, so
    // nothing taken from one may be kept for the next round.
    for (PeerFeature feature(OGR_L_GetNextFeature(layer)); feature;
         feature.reset(OGR_L_GetNextFeature(layer)), ++record) {
        // Feature ids must run 0, 1, 2 without gaps, or the two sides would be comparing different
        // records from here on.
        ASSERT_EQ(OGR_F_GetFID(feature.get()), record);
        SHPObjectPtr object(SHPReadObject(m_shp.get(), record));
        ASSERT_TRUE(object) << "record " << record;
        EXPECT_EQ(object->shape_id, record);
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
        if (!geometry) {
            EXPECT_EQ(object->shape_type, SHPT_NULL) << "record " << record;
        } else {
            EXPECT_EQ(object->shape_type, m_shp->shape_type);
            compareGeometry(*object, geometry);
        }
        const auto row = DBFReadRow(m_dbf.get(), record);
        ASSERT_TRUE(row) << "record " << record;
        ASSERT_EQ(int(row->size()), m_dbf->field_count);
        for (int field = 0; field < m_dbf->field_count; ++field)
            compareValue(feature.get(), (*row)[field].get(), record, field);
        // A failed ASSERT in a compare method returns from that method only, so the loop stops
        // itself here. HasFailure covers the whole test so far: an earlier header failure also
        // ends the loop after its first record.
        if (testing::Test::HasFailure()) FAIL() << "at record " << record;
    }
    // The loop ends when OGR runs out of features; this shows that it did not stop short of our
    // count.
    EXPECT_EQ(record, m_shp->record_count);
}
