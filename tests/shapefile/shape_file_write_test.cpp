// Building records with SHPCreateObject and writing them: appends, in-place
// rewrites, relocations, headers and index entries.

#include <gtest/gtest.h>

#include <filesystem>

#include "data/shapefile/shape_file.h"
#include "shapefile_test_util.h"

namespace {

// A closed square ring of the given size with z = index and m = 10 × index.
SHPObject* square(int type, double size, int vertices = 5) {
    std::vector<double> x, y, z, m;
    for (int i = 0; i < vertices; ++i) {
        // Corners run (0,0), (size,0), (size,size), (0,size) and repeat, so the ring closes only
        // when the vertex count is one more than a multiple of 4: 5 vertices make one lap and 9
        // make two laps over the same square. That gives a larger record with the same extents.
        const int corner = i % 4;
        x.push_back(corner == 1 || corner == 2 ? size : 0);
        y.push_back(corner >= 2 ? size : 0);
        z.push_back(i);
        m.push_back(10 * i);
    }
    const int start = 0;
    // The caller owns the returned object; the tests wrap it in SHPObjectPtr at once.
    return SHPCreateObject(type, 1, &start, vertices, x.data(), y.data(), z.data(), m.data());
}

// Each test works on one shapefile pair under a scratch folder. The base path has no extension, so
// a test can append ".shp" or ".shx" to look at the raw bytes behind an open handle.
class ShapeFileWriteTest : public ::testing::Test {
protected:
    // A failed SHPCreate is only recorded here and the open is still tried, so callers check the
    // returned pointer before using it. A second call in the same test starts the pair afresh,
    // which the loop over point types depends on for its file sizes.
    SHPInfoPtr create(int type) {
        EXPECT_TRUE(SHPCreate(base(), type));
        return SHPInfoPtr(SHPOpen(base() + ".shp"));
    }
    std::string base() const { return m_folder.path("written"); }

    ScratchFolder m_folder;
};

TEST(ShapeObjectTest, CreateObjectCopiesWhatTheTypeCarries) {
    // The first start is deliberately wrong: a first part has to begin at vertex 0, so {3, 2} must
    // come out as {0, 2}.
    const int starts[2] = {3, 2};
    const double x[3] = {1, 5, 3}, y[3] = {-1, 0, 4}, z[3] = {7, 8, 9}, m[3] = {4, 6, 5};
    SHPObjectPtr arc(SHPCreateObject(SHPT_ARCM, 2, starts, 3, x, y, z, m));
    EXPECT_EQ(arc->shape_id, 1);
    EXPECT_EQ(arc->part_count, 2);
    EXPECT_EQ(arc->part_panstart, (KCPLargeVector<int>{0, 2}));
    EXPECT_EQ(arc->part_pantype, (KCPLargeVector<int>{SHPP_RING, SHPP_RING}));
    EXPECT_EQ(arc->arrz, (KCPLargeVector<double>{0, 0, 0}));  // M type: no Z
    EXPECT_EQ(arc->arrm, (KCPLargeVector<double>{4, 6, 5}));
    EXPECT_EQ(arc->measure_used, 1);
    EXPECT_EQ(arc->xmin, 1);
    EXPECT_EQ(arc->xmax, 5);
    EXPECT_EQ(arc->ymin, -1);
    EXPECT_EQ(arc->ymax, 4);
    EXPECT_EQ(arc->mmin, 4);
    EXPECT_EQ(arc->mmax, 6);

    // Without parts the start array still holds a single 0 while part_count stays 0. The z values
    // 7 to 9 are passed in but dropped, because the type has no Z, so arrz is zero-filled to the
    // vertex count and zmax stays 0.
    SHPObjectPtr polygon(SHPCreateObject(SHPT_POLYGON, 0, nullptr, 3, x, y, z, m));
    EXPECT_EQ(polygon->part_count, 0);
    EXPECT_EQ(polygon->part_panstart, KCPLargeVector<int>{0});
    EXPECT_EQ(polygon->measure_used, 0);
    EXPECT_EQ(polygon->arrz, (KCPLargeVector<double>{0, 0, 0}));
    EXPECT_EQ(polygon->zmax, 0);

    // Point types have no parts at all, so here the start array is empty instead of {0}.
    SHPObjectPtr pointZ(SHPCreateObject(SHPT_POINTZ, 0, nullptr, 1, x, y, z, m));
    EXPECT_TRUE(pointZ->part_panstart.empty());
    EXPECT_EQ(pointZ->arrz[0], 7);
    EXPECT_EQ(pointZ->arrm[0], 4);
    EXPECT_EQ(pointZ->measure_used, 1);
}

TEST(ShapeObjectTest, ExtentsOfAnObjectWithoutVerticesStay) {
    SHPObjectPtr empty(
        SHPCreateObject(SHPT_ARC, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    // Marker values set by hand: with no first vertex to start from, computing the extents must
    // leave them as they are and not reset them.
    empty->xmin = 3;
    empty->ymax = 4;
    SHPComputeExtents(empty.get());
    EXPECT_EQ(empty->xmin, 3);
    EXPECT_EQ(empty->ymax, 4);
    EXPECT_TRUE(empty->arrx.empty());
}

TEST_F(ShapeFileWriteTest, CreateWritesEmptyFilesWithHeaders) {
    ASSERT_TRUE(SHPCreate(base(), SHPT_POLYGONZ));
    for (const char* extension : {".shp", ".shx"}) {
        const Bytes header = readBytes(base() + extension);
        ASSERT_EQ(header.size(), 100u);
        // The file code 9994 (0x270a), stored big-endian.
        EXPECT_EQ(Bytes(header.begin(), header.begin() + 4), (Bytes{0, 0, 0x27, 0x0a}));
        // The length is big-endian and counts 16-bit words, so 50 stands for the 100 header bytes.
        // The version 1000 (0x03e8) and the shape type after it are little-endian.
        EXPECT_EQ(Bytes(header.begin() + 24, header.begin() + 36),
                  (Bytes{0, 0, 0, 50, 0xe8, 0x03, 0, 0, SHPT_POLYGONZ, 0, 0, 0}));
    }
    SHPInfoPtr shp(SHPOpen(base()));
    ASSERT_TRUE(shp);
    EXPECT_EQ(shp->record_count, 0);
    EXPECT_EQ(shp->file_size, 100);
    // Missing parent folders make the call fail; they are not created.
    EXPECT_FALSE(SHPCreate(m_folder.path("missing/folder/x"), SHPT_POINT));
}

TEST_F(ShapeFileWriteTest, AppendedRecordsReadBackWithHeaderAndIndex) {
    SHPInfoPtr shp = create(SHPT_POLYGONZ);
    ASSERT_TRUE(shp);
    SHPObjectPtr first(square(SHPT_POLYGONZ, 2));
    SHPObjectPtr second(square(SHPT_POLYGONZ, 3, 9));
    EXPECT_EQ(SHPWriteObject(first.get(), shp.get(), -1), 0);
    // An index at the record count appends as -1 does.
    EXPECT_EQ(SHPWriteObject(second.get(), shp.get(), 1), 1);
    EXPECT_EQ(shp->record_count, 2);

    // Record header 8, then type, box and two counts 44, one part start 4, five XY pairs 80, and a
    // Z and an M block of 56 each (range 16 plus 5 values): 248 bytes. The second record therefore
    // starts at 348.
    const int firstSize = 8 + 44 + 4 + 16 * 5 + 2 * (16 + 8 * 5);
    int offset = 0, size = 0;
    ASSERT_EQ(SHPReadIndexEntry(shp.get(), 0, &offset, &size), 0);
    EXPECT_EQ(offset, 100);
    EXPECT_EQ(size, firstSize);
    ASSERT_EQ(SHPReadIndexEntry(shp.get(), 1, &offset, &size), 0);
    EXPECT_EQ(offset, 100 + firstSize);
    EXPECT_EQ(shp->file_size, offset + size);
    EXPECT_EQ(SHPReadIndexEntry(shp.get(), 2, &offset, &size), -1);
    // Closed before the sizes on disk are compared. The index then holds its 100-byte header and
    // two 8-byte entries.
    shp.reset();

    EXPECT_EQ(std::filesystem::file_size(base() + ".shx"), 116u);
    shp.reset(SHPOpen(base() + ".shp"));
    ASSERT_TRUE(shp);
    EXPECT_EQ(shp->record_count, 2);
    EXPECT_EQ(shp->file_size, int(std::filesystem::file_size(base() + ".shp")));
    SHPObjectPtr back(SHPReadObject(shp.get(), 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shape_type, SHPT_POLYGONZ);
    EXPECT_EQ(back->arrx, second->arrx);
    EXPECT_EQ(back->arry, second->arry);
    EXPECT_EQ(back->arrz, second->arrz);
    EXPECT_EQ(back->arrm, second->arrm);
    EXPECT_EQ(back->measure_used, 1);
    EXPECT_EQ(back->zmax, 8);
    EXPECT_EQ(back->mmax, 80);
    // Record numbers in the file count from 1 and are big-endian, so the fourth byte of the second
    // record's header is 2.
    EXPECT_EQ(readBytes(base() + ".shp")[100 + firstSize + 3], 2);  // record number
}

TEST_F(ShapeFileWriteTest, SmallerRecordIsRewrittenInPlace) {
    SHPInfoPtr shp = create(SHPT_POLYGON);
    ASSERT_TRUE(shp);
    SHPObjectPtr big(square(SHPT_POLYGON, 2, 9));
    SHPObjectPtr small(square(SHPT_POLYGON, 1, 5));
    // Written twice so that another record follows the one being rewritten and would show any
    // spill.
    SHPWriteObject(big.get(), shp.get(), -1);
    SHPWriteObject(big.get(), shp.get(), -1);
    const Bytes shpBefore = readBytes(base() + ".shp");
    const int fileSize = shp->file_size;

    TraceCapture trace;
    EXPECT_EQ(SHPWriteObject(small.get(), shp.get(), 0), 0);
    const int smallSize = 8 + 44 + 4 + 16 * 5;
    // A single trace line means no relocation took place: 200 bytes were there and 136 are needed.
    EXPECT_EQ(trace.lines(),
              std::vector<std::string>{
                  "SHPWriteObject: org_record_size=" + std::to_string(8 + 44 + 4 + 16 * 9) +
                  ", record_size=" + std::to_string(smallSize)});
    int offset = 0, size = 0;
    SHPReadIndexEntry(shp.get(), 0, &offset, &size);
    EXPECT_EQ(offset, 100);
    EXPECT_EQ(size, smallSize);
    EXPECT_EQ(shp->file_size, fileSize);
    const Bytes shpAfter = readBytes(base() + ".shp");
    ASSERT_EQ(shpAfter.size(), shpBefore.size());
    // From byte 236 on nothing may change: neither the 64 bytes left over from the old record nor
    // the second record. Only the index entry tells that the first record is now shorter.
    EXPECT_TRUE(std::equal(shpAfter.begin() + 100 + smallSize, shpAfter.end(),
                           shpBefore.begin() + 100 + smallSize));
    SHPObjectPtr back(SHPReadObject(shp.get(), 0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->arrx, small->arrx);
}

TEST_F(ShapeFileWriteTest, LargerRecordMovesToTheEnd) {
    SHPInfoPtr shp = create(SHPT_POLYGON);
    ASSERT_TRUE(shp);
    SHPObjectPtr small(square(SHPT_POLYGON, 1, 5));
    SHPObjectPtr big(square(SHPT_POLYGON, 2, 9));
    SHPWriteObject(small.get(), shp.get(), -1);
    SHPWriteObject(small.get(), shp.get(), -1);
    // Two records of 136 bytes end at 372, which is where the 200-byte record has to land, taking
    // the file to 572.
    const int end = shp->file_size;

    TraceCapture trace;
    EXPECT_EQ(SHPWriteObject(big.get(), shp.get(), 0), 0);
    const int bigSize = 8 + 44 + 4 + 16 * 9;
    EXPECT_EQ(trace.lines(),
              (std::vector<std::string>{
                  "SHPWriteObject: org_record_size=" + std::to_string(8 + 44 + 4 + 16 * 5) +
                      ", record_size=" + std::to_string(bigSize),
                  "SHPWriteObject: record_offset=" + std::to_string(end),
                  "SHPWriteObject: shp->file_size=" + std::to_string(end + bigSize)}));
    int offset = 0, size = 0;
    SHPReadIndexEntry(shp.get(), 0, &offset, &size);
    EXPECT_EQ(offset, end);
    EXPECT_EQ(size, bigSize);
    // The record keeps its index slot and only its offset changes. Its old 136 bytes stay behind
    // as a gap, so the file grows by the whole new size.
    EXPECT_EQ(shp->record_count, 2);
    // Reopening takes the size from disk, which shows that the relocation also updated the stored
    // length.
    shp.reset(SHPOpen(base()));
    ASSERT_TRUE(shp);
    EXPECT_EQ(shp->file_size, end + bigSize);
    SHPObjectPtr back(SHPReadObject(shp.get(), 0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->arrx, big->arrx);
}

TEST_F(ShapeFileWriteTest, IndexEntryThatPointsIntoTheHeaderIsNotWrittenOver) {
    SHPInfoPtr shp = create(SHPT_POLYGON);
    ASSERT_TRUE(shp);
    SHPObjectPtr small(square(SHPT_POLYGON, 1, 5));
    SHPWriteObject(small.get(), shp.get(), -1);
    // The claimed 500 bytes are more than the 136 needed, so a check of size alone would allow an
    // in-place write at offset 0, right over the file header.
    ASSERT_EQ(SHPWriteIndexEntry(shp.get(), 0, 0, 500), 0);
    const int end = shp->file_size;
    EXPECT_EQ(SHPWriteObject(small.get(), shp.get(), 0), 0);
    int offset = 0, size = 0;
    SHPReadIndexEntry(shp.get(), 0, &offset, &size);
    EXPECT_EQ(offset, end);
    shp.reset(SHPOpen(base()));
    ASSERT_TRUE(shp);
    // The type is read from the header, so it survives only if those bytes were left alone.
    EXPECT_EQ(shp->shape_type, SHPT_POLYGON);
}

TEST_F(ShapeFileWriteTest, RefusedWritesLeaveTheFilesAlone) {
    SHPInfoPtr shp = create(SHPT_ARC);
    ASSERT_TRUE(shp);
    SHPObjectPtr arc(square(SHPT_ARC, 1));
    SHPWriteObject(arc.get(), shp.get(), -1);
    const Bytes shpBefore = readBytes(base() + ".shp");
    const Bytes shxBefore = readBytes(base() + ".shx");

    SHPObjectPtr polygon(square(SHPT_POLYGON, 1));
    EXPECT_EQ(SHPWriteObject(polygon.get(), shp.get(), -1), -1);
    // Of the negative indexes tried, -1 appends and -2 is refused.
    EXPECT_EQ(SHPWriteObject(arc.get(), shp.get(), -2), -1);
    SHPObjectPtr broken(square(SHPT_ARC, 1));
    // The count now claims 50 vertices while the arrays hold 5; the write has to be refused before
    // anything is read past their ends.
    broken->vertex_count = 50;
    EXPECT_EQ(SHPWriteObject(broken.get(), shp.get(), -1), -1);
    // Comparing whole files also catches a refusal that comes only after some bytes have been
    // written.
    EXPECT_EQ(readBytes(base() + ".shp"), shpBefore);
    EXPECT_EQ(readBytes(base() + ".shx"), shxBefore);
    EXPECT_EQ(shp->record_count, 1);
}

TEST_F(ShapeFileWriteTest, NullRecordsGoIntoAnyFile) {
    SHPInfoPtr shp = create(SHPT_MULTIPOINTM);
    ASSERT_TRUE(shp);
    SHPObjectPtr null(
        SHPCreateObject(SHPT_NULL, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(SHPWriteObject(null.get(), shp.get(), -1), 0);
    // A null record is just the 8-byte record header and a 4-byte type.
    EXPECT_EQ(shp->file_size, 100 + 12);
    SHPObjectPtr back(SHPReadObject(shp.get(), 0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->shape_type, SHPT_NULL);
    EXPECT_EQ(back->vertex_count, 0);
}

TEST_F(ShapeFileWriteTest, PointAndMultiPointRecordsHaveTheFormatsSizes) {
    const double x[2] = {1, 2}, y[2] = {3, 4}, z[2] = {5, 6}, m[2] = {7, 8};
    struct Case {
        int type;
        int vertices;
        int size;
    };
    // A point is 8 + 4 + 16 = 28 bytes, with 8 more for M and another 8 for Z. A multipoint starts
    // with 48 bytes (header 8, type 4, box 32, count 4), then takes 16 per vertex and 16 + 8 × 2 =
    // 32 for each of the Z and M blocks. Z types carry M as well.
    const Case cases[] = {{SHPT_POINT, 1, 28},
                          {SHPT_POINTM, 1, 36},
                          {SHPT_POINTZ, 1, 44},
                          {SHPT_MULTIPOINT, 2, 48 + 32},
                          {SHPT_MULTIPOINTM, 2, 48 + 64},
                          {SHPT_MULTIPOINTZ, 2, 48 + 96}};
    for (const Case& c : cases) {
        SHPInfoPtr shp = create(c.type);
        ASSERT_TRUE(shp);
        SHPObjectPtr object(SHPCreateObject(c.type, 0, nullptr, c.vertices, x, y, z, m));
        ASSERT_EQ(SHPWriteObject(object.get(), shp.get(), -1), 0) << c.type;
        EXPECT_EQ(shp->file_size, 100 + c.size) << c.type;
        SHPObjectPtr back(SHPReadObject(shp.get(), 0));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->arrx, object->arrx);
        // Compared with the built object and not with the input, since types without Z or M hold
        // zeros there.
        EXPECT_EQ(back->arrz, object->arrz) << c.type;
        EXPECT_EQ(back->arrm, object->arrm) << c.type;
        EXPECT_EQ(back->measure_used, SHPTypeHasM(c.type) ? 1 : 0) << c.type;
    }
    SHPInfoPtr shp = create(SHPT_POINT);
    // Coordinates are passed but the count is 0. Such an object can be built, yet a point record
    // has no way to store it, so the write fails.
    SHPObjectPtr empty(SHPCreateObject(SHPT_POINT, 0, nullptr, 0, x, y, z, m));
    EXPECT_EQ(SHPWriteObject(empty.get(), shp.get(), -1), -1);
}

TEST_F(ShapeFileWriteTest, WriteHeaderStoresTheBoundsInTheFormatsOrder) {
    SHPInfoPtr shp = create(SHPT_ARCZ);
    ASSERT_TRUE(shp);
    // In memory the four bounds are ordered X, Y, Z, M.
    const double low[4] = {1, 2, 3, 4}, high[4] = {5, 6, 7, 8};
    std::copy(low, low + 4, shp->bounds_min);
    std::copy(high, high + 4, shp->bounds_max);
    SHPWriteHeader(shp.get());
    Bytes expected;
    // On disk the XY box comes first as both minima then both maxima, followed by the Z pair and
    // the M pair: eight doubles filling bytes 36 to 99.
    for (double value : {1.0, 2.0, 5.0, 6.0, 3.0, 7.0, 4.0, 8.0}) putDouble(expected, value);
    for (const char* extension : {".shp", ".shx"}) {
        const Bytes header = readBytes(base() + extension);
        EXPECT_EQ(Bytes(header.begin() + 36, header.begin() + 100), expected) << extension;
    }
}

TEST_F(ShapeFileWriteTest, IndexSizeRewritesOnlyTheLengthWord) {
    SHPInfoPtr shp = create(SHPT_ARC);
    ASSERT_TRUE(shp);
    SHPObjectPtr arc(square(SHPT_ARC, 1));
    SHPWriteObject(arc.get(), shp.get(), -1);
    // Sizes passed in include the 8-byte record header, but the stored length leaves it out and
    // counts 16-bit words: (0 - 8) / 2 = -4, or 0xfffffffc. The offset word before it stays 50,
    // meaning byte 100.
    ASSERT_EQ(SHPWriteIndexSize(shp.get(), 0, 0), 0);
    // The handle is still open, so buffered index bytes are pushed out before the file is read by
    // its path.
    std::fflush(shp->fp_shx);
    const Bytes shx = readBytes(base() + ".shx");
    EXPECT_EQ(Bytes(shx.begin() + 100, shx.end()), (Bytes{0, 0, 0, 50, 0xff, 0xff, 0xff, 0xfc}));
    EXPECT_EQ(SHPWriteIndexSize(shp.get(), 1, 20), -1);
    // With that negative length in the index the record can no longer be read, and the result is
    // null.
    EXPECT_FALSE(SHPObjectPtr(SHPReadObject(shp.get(), 0)));
}

}  // namespace
