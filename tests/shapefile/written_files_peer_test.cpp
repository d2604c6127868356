// Shapefiles written by our writers, read back by GDAL/OGR: every shape
// family, records rewritten in place and moved, null records, every field
// type, empty values and a field added to a table that holds records.

#include <gtest/gtest.h>

#include <cstring>

#include "data/shapefile/dbf_file.h"
#include "data/shapefile/shape_file.h"
#include "peer_check.h"
#include "shapefile_test_util.h"

namespace {

// A record of the type: rings of 5 and 4 vertices for multi-part types (the
// second only when two parts are asked for), three vertices for multipoints,
// one for points. Vertices differ with shift; z and m follow x and y, so a
// closed ring is closed in z and m too.
SHPObject* sample(int type, double shift, int parts) {
    std::vector<double> x, y;
    std::vector<int> starts;
    if (SHPTypeIsPoint(type)) {
        x = {2.5}, y = {45.25};
    } else if (SHPTypeIsMultiPoint(type)) {
        x = {1, 2, 3}, y = {7, 8.5, 7};
    } else {
        starts.push_back(0);
        x = {0, 0, 4, 4, 0}, y = {0, 4, 4, 0, 0};
        if (parts == 2) {
            starts.push_back(5);
            x.insert(x.end(), {5, 6, 7, 5});
            y.insert(y.end(), {5, 6, 5, 5});
        }
    }
    std::vector<double> z, m;
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] += shift;
        y[i] -= shift / 3;
        z.push_back(100 + x[i] / 7 + y[i]);
        m.push_back(1000 + x[i] + y[i] / 3);
    }
    return SHPCreateObject(type, int(starts.size()), starts.data(), int(x.size()), x.data(),
                           y.data(), z.data(), m.data());
}

void widenBounds(SHPInfo& shp, const SHPObject& object, bool first) {
    const double low[4] = {object.xmin, object.ymin, object.zmin, object.mmin};
    const double high[4] = {object.xmax, object.ymax, object.zmax, object.mmax};
    for (int i = 0; i < 4; ++i) {
        shp.bounds_min[i] = first ? low[i] : std::min(shp.bounds_min[i], low[i]);
        shp.bounds_max[i] = first ? high[i] : std::max(shp.bounds_max[i], high[i]);
    }
}

enum Field { NAME, COUNT, AREA, RATE, DAY, FLAG, EXTRA };

// Three records: 0 rewritten in place by a smaller shape, 1 null with empty
// values, 2 moved to the end by a larger shape; then a field is added to
// the table, which already holds the records.
void writeSample(const std::string& base, int type) {
    ASSERT_TRUE(SHPCreate(base, type));
    SHPInfoPtr shp(SHPOpen(base));
    DBFInfoPtr dbf(DBFCreate(base));
    ASSERT_TRUE(shp && dbf);
    DBFAddField(dbf.get(), "NAME", 'C', 12, 0);
    DBFAddField(dbf.get(), "COUNT", 'N', 6, 0);
    DBFAddField(dbf.get(), "AREA", 'N', 14, 6);
    DBFAddField(dbf.get(), "RATE", 'F', 10, 3);
    DBFAddField(dbf.get(), "DAY", 'D', 8, 0);
    DBFAddField(dbf.get(), "FLAG", 'L', 1, 0);

    SHPObjectPtr large(sample(type, 10, 2)), small(sample(type, 20, 1));
    SHPObjectPtr null(
        SHPCreateObject(SHPT_NULL, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(SHPWriteObject(large.get(), shp.get(), -1), 0);
    ASSERT_EQ(SHPWriteObject(null.get(), shp.get(), -1), 1);
    ASSERT_EQ(SHPWriteObject(small.get(), shp.get(), -1), 2);
    ASSERT_EQ(SHPWriteObject(small.get(), shp.get(), 0), 0);
    ASSERT_EQ(SHPWriteObject(large.get(), shp.get(), 2), 2);
    widenBounds(*shp, *small, true);
    widenBounds(*shp, *large, false);
    SHPWriteHeader(shp.get());

    DBFWriteAttribute(dbf.get(), "Nantes \xc3\xa9t\xc3\xa9", NAME, 0);
    DBFWriteAttribute(dbf.get(), -42.0, COUNT, 0);
    DBFWriteAttribute(dbf.get(), 1234.567891, AREA, 0);
    DBFWriteAttribute(dbf.get(), 0.125, RATE, 0);
    DBFWriteAttribute(dbf.get(), 20240131.0, DAY, 0);
    DBFWriteAttribute(dbf.get(), "T", FLAG, 0);
    for (int field = NAME; field <= FLAG; ++field)
        DBFWriteAttribute(dbf.get(), std::nullopt, field, 1);
    DBFWriteAttribute(dbf.get(), "Brest", NAME, 2);
    DBFWriteAttribute(dbf.get(), 29.0, COUNT, 2);
    dbf.reset();
    dbf.reset(DBFOpen(base, "dbf"));
    ASSERT_TRUE(dbf);
    ASSERT_EQ(DBFAddField(dbf.get(), "EXTRA", 'N', 5, 1), EXTRA);
    DBFWriteAttribute(dbf.get(), 2.5, EXTRA, 2);
}

class WrittenFilesPeerTest : public ::testing::TestWithParam<int> {
protected:
    std::string base() const { return m_folder.path("written"); }

    ScratchFolder m_folder;
};

TEST_P(WrittenFilesPeerTest, PeerReadsWhatWasWritten) {
    writeSample(base(), GetParam());
    PeerCheck check;
    ASSERT_TRUE(check.open(base() + ".shp"));
    check.expectHeaderAndSchemaAgree();
    check.expectEveryRecordAgrees();

    OgrPeer peer = OgrPeer::open(base() + ".shp");
    OGRLayerH layer = peer.layer();
    ASSERT_TRUE(layer);
    ASSERT_EQ(OGR_L_GetFeatureCount(layer, TRUE), 3);
    PeerFeature first(OGR_L_GetFeature(layer, 0));
    EXPECT_STREQ(OGR_F_GetFieldAsString(first.get(), NAME), "Nantes \xc3\xa9t\xc3\xa9");
    EXPECT_EQ(OGR_F_GetFieldAsInteger(first.get(), COUNT), -42);
    EXPECT_EQ(OGR_F_GetFieldAsDouble(first.get(), AREA), 1234.567891);
    EXPECT_EQ(OGR_F_GetFieldAsDouble(first.get(), RATE), 0.125);
    EXPECT_STREQ(OGR_F_GetFieldAsString(first.get(), DAY), "2024/01/31");
    EXPECT_STREQ(OGR_F_GetFieldAsString(first.get(), FLAG), "T");
    EXPECT_FALSE(OGR_F_IsFieldSetAndNotNull(first.get(), EXTRA));

    PeerFeature empty(OGR_L_GetFeature(layer, 1));
    EXPECT_FALSE(OGR_F_GetGeometryRef(empty.get()));
    for (int field = NAME; field <= EXTRA; ++field) {
        if (field == FLAG) continue;
        EXPECT_FALSE(OGR_F_IsFieldSetAndNotNull(empty.get(), field)) << field;
    }
    // OGR shows the unset logical '?' as it is.
    EXPECT_STREQ(OGR_F_GetFieldAsString(empty.get(), FLAG), "?");

    PeerFeature last(OGR_L_GetFeature(layer, 2));
    EXPECT_EQ(OGR_F_GetFieldAsDouble(last.get(), EXTRA), 2.5);
    EXPECT_STREQ(OGR_F_GetFieldAsString(last.get(), NAME), "Brest");
    SHPObjectPtr large(sample(GetParam(), 10, 2));
    const std::vector<PeerPart> parts = peerParts(OGR_F_GetGeometryRef(last.get()));
    ASSERT_FALSE(parts.empty());
    const PeerVertex& vertex = parts.back().vertices.back();
    const int lastVertex = large->vertex_count - 1;
    EXPECT_EQ(vertex.x, large->arrx[lastVertex]);
    EXPECT_EQ(vertex.y, large->arry[lastVertex]);
    if (SHPTypeHasZ(GetParam())) {
        EXPECT_EQ(vertex.z, large->arrz[lastVertex]);
    }
    if (SHPTypeHasM(GetParam())) {
        EXPECT_EQ(vertex.m, large->arrm[lastVertex]);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, WrittenFilesPeerTest,
                         ::testing::Values(SHPT_POINT, SHPT_POINTZ, SHPT_POINTM, SHPT_ARC,
                                           SHPT_ARCZ, SHPT_ARCM, SHPT_POLYGON, SHPT_POLYGONZ,
                                           SHPT_POLYGONM, SHPT_MULTIPOINT, SHPT_MULTIPOINTZ,
                                           SHPT_MULTIPOINTM));

}  // namespace
