// Opening .shp/.shx pairs and reading their records: the header checks, the
// refusals of malformed records with their trace lines, and what a record
// of each kind reads as.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "data/shapefile/shape_file.h"
#include "shapefile_test_util.h"

namespace {

// Each test works on one shapefile base name in a scratch folder of its own, and overwrites the
// files there when it needs several variants.
class ShapeFileReadTest : public ::testing::Test {
protected:
    std::string base() const { return m_folder.path("shapes"); }

    // Writes a one-record file and answers its handle.
    SHPInfoPtr openWith(int shapeType, const Bytes& content) {
        writeShapefile(base(), shapeType, {content});
        return SHPInfoPtr(SHPOpen(base() + ".shp"));
    }

    ScratchFolder m_folder;
};

// The head alone takes 44 bytes: type 4, a zero box 32, and the two counts 4 each. Part starts and
// vertices are left to the caller, so a test can claim counts with no data behind them.
Bytes polyHead(int type, int parts, int points) {
    Bytes content;
    putLE32(content, type);
    for (int i = 0; i < 4; ++i) putDouble(content, 0.0);
    putLE32(content, parts);
    putLE32(content, points);
    return content;
}

// The count is unsigned so that a test can pass 0xffffffff; the bytes written are the same as for
// -1. The head takes 40 bytes.
Bytes multiPointHead(int type, std::uint32_t points) {
    Bytes content;
    putLE32(content, type);
    for (int i = 0; i < 4; ++i) putDouble(content, 0.0);
    putLE32(content, static_cast<std::int32_t>(points));
    return content;
}

TEST_F(ShapeFileReadTest, IndexFileCodeMayEndInThirteen) {
    writeShapefile(base(), SHPT_POINT, {pointContent(SHPT_POINT, 1, 2)});
    Bytes shx = readBytes(base() + ".shx");
    // Byte 3 is the low byte of the big-endian file code, normally 10 (9994 is 0x270a). 13 is
    // taken in its place, while 11 shows that the byte is still checked.
    shx[3] = 13;
    writeBytes(base() + ".shx", shx);
    EXPECT_TRUE(SHPInfoPtr(SHPOpen(base() + ".shp")));
    shx[3] = 11;
    writeBytes(base() + ".shx", shx);
    EXPECT_FALSE(SHPInfoPtr(SHPOpen(base() + ".shp")));
}

// Only the .shx gets the new bounds, and the .shp keeps what it was written with, so the values
// expected below can have come from the index file alone.
TEST_F(ShapeFileReadTest, HeaderValuesComeFromTheIndexFile) {
    writeShapefile(base(), SHPT_ARC,
                   {polyContent(SHPT_ARC, {0}, 2), polyContent(SHPT_ARC, {0}, 3)});
    // Header order: min x, min y, max x, max y, min z, max z, min m, max m.
    const double expected[8] = {2, 2.5, 3, 3.5, 4, 5, 6, 7};
    Bytes bounds;
    for (double value : expected) putDouble(bounds, value);
    Bytes shx = readBytes(base() + ".shx");
    // The eight bounds start at byte 36, after the file code, the unused words, the length, the
    // version and the shape type.
    std::copy(bounds.begin(), bounds.end(), shx.begin() + 36);
    writeBytes(base() + ".shx", shx);
    // The name ends in .dbf and the .shp and .shx are opened all the same: the extension passed in
    // does not decide which files are used.
    SHPInfoPtr shp(SHPOpen(base() + ".dbf"));
    ASSERT_TRUE(shp);
    EXPECT_EQ(shp->record_count, 2);
    EXPECT_EQ(shp->shape_type, SHPT_ARC);
    EXPECT_EQ(shp->file_size, int(std::filesystem::file_size(base() + ".shp")));
    // The handle keeps its bounds as x, y, z, m in two arrays, while the header lists x and y of
    // each corner together and then a min and max pair for z and for m; hence the reordering.
    const double got[8] = {shp->bounds_min[0], shp->bounds_min[1], shp->bounds_max[0],
                           shp->bounds_max[1], shp->bounds_min[2], shp->bounds_max[2],
                           shp->bounds_min[3], shp->bounds_max[3]};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

TEST_F(ShapeFileReadTest, AppendsGoToTheRealEndWhateverTheHeaderClaims) {
    // The length at byte 24 counts 16-bit words. The first value claims almost 4 GB, the second 20
    // bytes, less than the header itself; file_size must be the true byte size both times.
    for (std::int32_t words : {0x7fffffff, 10}) {
        writeShapefile(base(), SHPT_POINT, {pointContent(SHPT_POINT, 1, 2)});
        Bytes shp = readBytes(base() + ".shp");
        Bytes word;
        putBE32(word, words);
        std::copy(word.begin(), word.end(), shp.begin() + 24);
        writeBytes(base() + ".shp", shp);
        SHPInfoPtr handle(SHPOpen(base()));
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->file_size, int(shp.size())) << words;
    }
}

TEST_F(ShapeFileReadTest, UpperCaseFileNamesAreFound) {
    writeShapefile(m_folder.path("UPPER"), SHPT_POINT, {pointContent(SHPT_POINT, 1, 2)});
    std::filesystem::rename(m_folder.path("UPPER.shp"), m_folder.path("UPPER.SHP"));
    std::filesystem::rename(m_folder.path("UPPER.shx"), m_folder.path("UPPER.SHX"));
    // Asked for with the lower-case extension, although both files now carry upper-case ones.
    SHPInfoPtr shp(SHPOpen(m_folder.path("UPPER.shp")));
    ASSERT_TRUE(shp);
    EXPECT_EQ(shp->record_count, 1);
}

TEST_F(ShapeFileReadTest, BadHeadersAndMissingFilesAreRefused) {
    struct Case {
        const char* name;
        // Works on the bytes of a freshly written, valid pair. A buffer left empty means that the
        // file is not to exist at all.
        std::function<void(Bytes& shp, Bytes& shx)> spoil;
    };
    // Sets the .shx length, from which the record count follows as (2 * words - 100) / 8. One
    // record is 54 words; 10 words give -10 records, and 62 words give 3 where the file holds a
    // single entry.
    const auto setIndexWords = [](Bytes& shx, std::int32_t words) {
        Bytes word;
        putBE32(word, words);
        std::copy(word.begin(), word.end(), shx.begin() + 24);
    };
    const Case cases[] = {
        {"no .shx", [](Bytes&, Bytes& shx) { shx.clear(); }},
        {"no .shp", [](Bytes& shp, Bytes&) { shp.clear(); }},
        {"short .shp header", [](Bytes& shp, Bytes&) { shp.resize(60); }},
        {"short .shx header", [](Bytes&, Bytes& shx) { shx.resize(99); }},
        {"wrong file code", [](Bytes&, Bytes& shx) { shx[2] = 0x28; }},
        {"count one above the limit",
         [&](Bytes&, Bytes& shx) { setIndexWords(shx, (256000001 * 8 + 100) / 2); }},
        {"negative count", [&](Bytes&, Bytes& shx) { setIndexWords(shx, 10); }},
        {"count beyond the .shx", [&](Bytes&, Bytes& shx) { setIndexWords(shx, (100 + 24) / 2); }},
    };
    for (const Case& c : cases) {
        writeShapefile(base(), SHPT_POINT, {pointContent(SHPT_POINT, 1, 2)});
        Bytes shp = readBytes(base() + ".shp"), shx = readBytes(base() + ".shx");
        c.spoil(shp, shx);
        // Both files go first, because an emptied buffer is not written back and the valid file
        // would otherwise still be there.
        std::filesystem::remove(base() + ".shp");
        std::filesystem::remove(base() + ".shx");
        if (!shp.empty()) writeBytes(base() + ".shp", shp);
        if (!shx.empty()) writeBytes(base() + ".shx", shx);
        EXPECT_FALSE(SHPInfoPtr(SHPOpen(base() + ".shp"))) << c.name;
    }
}

struct MalformedRecord {
    const char* name;
    int shapeType;
    // The record's content without its 8-byte record header, starting with the shape type.
    Bytes content;
    // The trace line of the refusal; empty when the refusal is silent.
    const char* trace;
};

TEST_F(ShapeFileReadTest, MalformedRecordsAreRefusedWithTheirTrace) {
    Bytes shortPolygon = polyContent(SHPT_POLYGON, {0}, 4);
    // Drops the last vertex, 16 bytes, while the point count still says 4.
    shortPolygon.resize(shortPolygon.size() - 16);
    // Type, x and y only, 20 bytes, though the type calls for a Z as well.
    Bytes shortPointZ = pointContent(SHPT_POINTZ, 1, 2);
    Bytes shortBox = polyHead(SHPT_ARC, 1, 1);
    // Cuts 4 bytes off the 44-byte head, so the point count is gone.
    shortBox.resize(40);
    // Part starts must rise strictly and lie from 0 up to, but not including, the point count:
    // with 4 points a start of 4 is refused, and with no points even 0 is. The limits are probed
    // one past their end, at 10000001 parts and 50000001 points. Several different faults share
    // one trace line, so the line alone does not tell them apart.
    const MalformedRecord cases[] = {
        {"equal part starts", SHPT_POLYGON, polyContent(SHPT_POLYGON, {0, 0}, 4),
         "SHPReadObject: i > 0 "},
        {"falling part starts", SHPT_POLYGON, polyContent(SHPT_POLYGON, {0, 3, 2}, 4),
         "SHPReadObject: i > 0 "},
        {"part of a record without points", SHPT_ARC, polyContent(SHPT_ARC, {0}, 0),
         "SHPReadObject: obj->part_panstart[i] < 0 "},
        {"part start beyond the points", SHPT_ARC, polyContent(SHPT_ARC, {0, 4}, 4),
         "SHPReadObject: obj->part_panstart[i] < 0 "},
        {"negative part start", SHPT_ARC, polyContent(SHPT_ARC, {-1}, 4),
         "SHPReadObject: obj->part_panstart[i] < 0 "},
        {"negative point count", SHPT_ARC, polyHead(SHPT_ARC, 1, -1),
         "SHPReadObject: nPoints < 0 || nParts < 0"},
        {"too many parts", SHPT_ARC, polyHead(SHPT_ARC, 10000001, 1),
         "SHPReadObject: nPoints < 0 || nParts < 0"},
        {"too many points", SHPT_ARC, polyHead(SHPT_ARC, 1, 50000001),
         "SHPReadObject: nPoints < 0 || nParts < 0"},
        {"points beyond the record", SHPT_POLYGON, shortPolygon,
         "SHPReadObject: required_size > entity_size"},
        {"Z values beyond the record", SHPT_ARCZ, polyContent(SHPT_ARCZ, {0}, 2),
         "SHPReadObject: required_size > entity_size"},
        {"record without a type", SHPT_POINT, Bytes(),
         "SHPReadObject: if ( 8 + 4 > entity_size ) =8"},
        {"short box", SHPT_ARC, shortBox, ""},
        {"point Z without Z", SHPT_POINTZ, shortPointZ, ""},
        {"point without y", SHPT_POINT, Bytes(shortPointZ.begin(), shortPointZ.begin() + 12), ""},
        {"too many multipoints", SHPT_MULTIPOINT, multiPointHead(SHPT_MULTIPOINT, 50000001), ""},
        {"multipoints beyond the record", SHPT_MULTIPOINT, multiPointHead(SHPT_MULTIPOINT, 2), ""},
        {"count read unsigned", SHPT_MULTIPOINT, multiPointHead(SHPT_MULTIPOINT, 0xffffffffu), ""},
    };
    for (const MalformedRecord& c : cases) {
        SHPInfoPtr shp = openWith(c.shapeType, c.content);
        ASSERT_TRUE(shp) << c.name;
        // Set up after the file is open, so that the lines compared are those of the read.
        TraceCapture trace;
        EXPECT_FALSE(SHPObjectPtr(SHPReadObject(shp.get(), 0))) << c.name;
        if (*c.trace) {
            // The whole list is compared: a refusal that traces a second line fails too.
            EXPECT_EQ(trace.lines(), std::vector<std::string>{c.trace}) << c.name;
        } else {
            EXPECT_TRUE(trace.lines().empty()) << c.name;
        }
    }
}

TEST_F(ShapeFileReadTest, IndexEntriesThatLieAreRefusedBeforeAnyAllocation) {
    writeShapefile(base(), SHPT_POINT,
                   {pointContent(SHPT_POINT, 1, 2), pointContent(SHPT_POINT, 3, 4)});
    Bytes shx = readBytes(base() + ".shx");
    Bytes entry;
    // Offsets and lengths in the index count 16-bit words, so this is byte 2000000. The length
    // doubled wraps round to -2 in 32 bits, and the 8 bytes of the record header make it 6, the
    // entity_size in the trace below.
    putBE32(entry, 1000000);     // offset far beyond the .shp
    putBE32(entry, 0x7fffffff);  // the largest record length
    // Entries take 8 bytes each after the 100-byte header: record 0 is at byte 100 and record 1 at
    // 108.
    std::copy(entry.begin(), entry.end(), shx.begin() + 100);
    entry.clear();
    // Minus 8 words is byte -16, so this record fails at the seek, before any read.
    putBE32(entry, -8);
    putBE32(entry, 10);
    std::copy(entry.begin(), entry.end(), shx.begin() + 108);
    writeBytes(base() + ".shx", shx);
    SHPInfoPtr shp(SHPOpen(base() + ".shp"));
    ASSERT_TRUE(shp);

    TraceCapture trace;
    EXPECT_FALSE(SHPObjectPtr(SHPReadObject(shp.get(), 0)));
    EXPECT_EQ(trace.lines(),
              (std::vector<std::string>{
                  "SHPReadObject: KCPFRead( shp->rec_buf, entity_size, 1, shp->fp_shp )",
                  "SHPReadObject: entity_offset=2000000, entity_size=6, shp->rec_buf=0"}));
    // Still zero after the failed read: no record buffer was set aside for the length the index
    // claimed.
    EXPECT_EQ(shp->rec_buf_size, 0);

    trace.clear();
    EXPECT_FALSE(SHPObjectPtr(SHPReadObject(shp.get(), 1)));
    EXPECT_EQ(trace.lines(),
              std::vector<std::string>{"SHPReadObject: KCPFSeek( shp->fp_shp, entity_offset, 0 )"});
}

TEST_F(ShapeFileReadTest, IndexOutOfRangeIsRefusedAndTheHandleStaysUsable) {
    SHPInfoPtr shp = openWith(SHPT_POINT, pointContent(SHPT_POINT, 1, 2));
    ASSERT_TRUE(shp);
    TraceCapture trace;
    // With one record only index 0 is valid, so these are the nearest values on either side.
    for (int index : {-1, 1}) {
        trace.clear();
        EXPECT_FALSE(SHPObjectPtr(SHPReadObject(shp.get(), index)));
        ASSERT_EQ(trace.lines().size(), 1u);
        const std::string suffix = ", entity=" + std::to_string(index) + ", shp->record_count=1";
        // The text between prefix and suffix holds the handle's address, which differs from run to
        // run, so only the two ends are compared.
        EXPECT_EQ(trace.lines()[0].rfind("SHPReadObject: shp="), 0u);
        EXPECT_TRUE(trace.lines()[0].ends_with(suffix)) << trace.lines()[0];
    }
    SHPObjectPtr object(SHPReadObject(shp.get(), 0));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->arrx[0], 1);
}

TEST_F(ShapeFileReadTest, PointMeasuresAreReadOnlyWhenTheRecordHoldsThem) {
    struct Case {
        int type;
        // The values appended are 7 and then 8. A PointM record takes the first as M, a PointZ
        // record as Z, and the second, when there, is the M of a PointZ.
        int doubles;  // after x and y
        int measureUsed;
        double z, m;
    };
    const Case cases[] = {
        {SHPT_POINT, 0, 0, 0, 0},   // 20 content bytes, 28 in all
        {SHPT_POINTM, 1, 1, 0, 7},  // 36 in all: x, y, m
        {SHPT_POINTZ, 1, 0, 7, 0},  // Z without M
        {SHPT_POINTZ, 2, 1, 7, 8},
    };
    for (const Case& c : cases) {
        Bytes content = pointContent(c.type, 1, 2);
        for (int i = 0; i < c.doubles; ++i) putDouble(content, 7 + i);
        // The handle is a temporary that closes at the end of this statement; the object owns its
        // arrays and is read after that.
        SHPObjectPtr object(SHPReadObject(openWith(c.type, content).get(), 0));
        ASSERT_TRUE(object) << c.type;
        EXPECT_EQ(object->vertex_count, 1);
        EXPECT_EQ(object->measure_used, c.measureUsed) << c.type;
        EXPECT_EQ(object->arrz[0], c.z);
        EXPECT_EQ(object->arrm[0], c.m);
        // A point record stores no box, so its ranges collapse to the point's own values.
        EXPECT_EQ(object->xmin, 1);
        EXPECT_EQ(object->ymax, 2);
        EXPECT_EQ(object->zmax, c.z);
        EXPECT_EQ(object->mmin, c.m);
    }
}

TEST_F(ShapeFileReadTest, MultiPartRecordsReadPartsZAndOptionalM) {
    // Builds a multipatch piece by piece in file order: head, part starts, part types, vertices,
    // then the Z range and the Z values. The M block is left off for the first read.
    Bytes content = polyHead(SHPT_MULTIPATCH, 2, 3);
    for (int start : {0, 1}) putLE32(content, start);
    for (int partType : {0, 5}) putLE32(content, partType);
    for (double value : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) putDouble(content, value);
    // The first two numbers are the range, the other three the values of the vertices.
    for (double value : {-1.0, 9.0, 9.0, -1.0, 0.0}) putDouble(content, value);  // z
    SHPObjectPtr object(SHPReadObject(openWith(SHPT_MULTIPATCH, content).get(), 0));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->part_count, 2);
    EXPECT_EQ(object->part_panstart, (KCPLargeVector<int>{0, 1}));
    EXPECT_EQ(object->part_pantype, (KCPLargeVector<int>{0, 5}));
    EXPECT_EQ(object->arry, (KCPLargeVector<double>{2, 4, 6}));
    EXPECT_EQ(object->arrz, (KCPLargeVector<double>{9, -1, 0}));
    EXPECT_EQ(object->zmin, -1);
    EXPECT_EQ(object->zmax, 9);
    EXPECT_EQ(object->measure_used, 0);
    // Without measures the array is still filled, one zero per vertex, so code indexing it by
    // vertex needs no special case.
    EXPECT_EQ(object->arrm, (KCPLargeVector<double>{0, 0, 0}));

    // Appended to the same content, again range before values, which makes it a complete record
    // with measures.
    for (double value : {10.0, 30.0, 10.0, 20.0, 30.0}) putDouble(content, value);  // m
    object.reset(SHPReadObject(openWith(SHPT_MULTIPATCH, content).get(), 0));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->measure_used, 1);
    EXPECT_EQ(object->arrm, (KCPLargeVector<double>{10, 20, 30}));
    EXPECT_EQ(object->mmax, 30);
}

// A one-part line of count vertices; Z and M values (with their ranges)
// follow when given.
Bytes lineContent(int type, int count, double seed, bool withZ, bool withM) {
    // With seed 3 and count 4 the vertices are (3,3), (4,2), (5,1), (6,0), so records with
    // different seeds have different coordinates.
    Bytes content = polyHead(type, 1, count);
    putLE32(content, 0);
    for (int i = 0; i < count; ++i) {
        putDouble(content, seed + i);
        putDouble(content, seed - i);
    }
    for (bool present : {withZ, withM}) {
        if (!present) continue;
        // The range is not the span of the values: seed 3 and count 4 write 3 to 7 ahead of 30,
        // 31, 32, 33. Z and M blocks get the same numbers.
        putDouble(content, seed);
        putDouble(content, seed + count);
        for (int i = 0; i < count; ++i) putDouble(content, seed * 10 + i);
    }
    return content;
}

// Compares the arrays whole, not just their first vertex_count entries, so values left over from a
// longer record read earlier count as a difference.
void expectSameRecord(const SHPObject& reused, const SHPObject& fresh, int record) {
    EXPECT_EQ(reused.shape_type, fresh.shape_type) << record;
    EXPECT_EQ(reused.shape_id, fresh.shape_id) << record;
    EXPECT_EQ(reused.vertex_count, fresh.vertex_count) << record;
    EXPECT_EQ(reused.part_panstart, fresh.part_panstart) << record;
    EXPECT_EQ(reused.arrx, fresh.arrx) << record;
    EXPECT_EQ(reused.arry, fresh.arry) << record;
    EXPECT_EQ(reused.arrz, fresh.arrz) << record;
    EXPECT_EQ(reused.arrm, fresh.arrm) << record;
    EXPECT_EQ(reused.measure_used, fresh.measure_used) << record;
    EXPECT_EQ(reused.mmax, fresh.mmax) << record;
}

// One object read record after record, in both directions, holds what a
// new object would: long records before short ones, M present in some
// records only, Z, and null records between them.
TEST_F(ShapeFileReadTest, AReusedObjectReadsEveryRecordAsANewOne) {
    // A null record is its 4-byte type and nothing else.
    Bytes null;
    putLE32(null, SHPT_NULL);
    const std::vector<std::pair<int, std::vector<Bytes>>> files = {
        {SHPT_ARCM,
         {lineContent(SHPT_ARCM, 5, 1, false, true), lineContent(SHPT_ARCM, 2, 2, false, false),
          null, lineContent(SHPT_ARCM, 4, 3, false, true),
          lineContent(SHPT_ARCM, 3, 4, false, false)}},
        {SHPT_ARCZ,
         {lineContent(SHPT_ARCZ, 4, 5, true, true), lineContent(SHPT_ARCZ, 2, 6, true, false), null,
          lineContent(SHPT_ARCZ, 3, 7, true, false)}},
    };
    for (const auto& [type, records] : files) {
        writeShapefile(base(), type, records);
        SHPInfoPtr shp(SHPOpen(base() + ".shp"));
        ASSERT_TRUE(shp);
        const int count = static_cast<int>(records.size());
        std::vector<int> order;
        // Five records are read as 0 1 2 3 4 4 3 2 1 0, so each one follows both neighbours, and
        // the last is also read twice running.
        for (int i = 0; i < count; ++i) order.push_back(i);
        for (int i = count - 1; i >= 0; --i) order.push_back(i);
        // Both objects are declared outside the loop on purpose: what one record leaves in them is
        // what the next read has to replace.
        SHPObject reused;
        SHPObject drawn;
        for (int record : order) {
            SHPObjectPtr fresh(SHPReadObject(shp.get(), record));
            ASSERT_TRUE(fresh) << record;
            ASSERT_TRUE(SHPReadObjectInto(shp.get(), record, reused)) << record;
            expectSameRecord(reused, *fresh, record);
            // A drawing read: the same parts and x and y.
            ASSERT_TRUE(SHPReadObjectXYInto(shp.get(), record, drawn)) << record;
            ASSERT_EQ(drawn.vertex_count, fresh->vertex_count) << record;
            ASSERT_EQ(drawn.part_count, fresh->part_count) << record;
            // Only the first n entries are compared here, since the arrays of a drawing read are
            // not required to shrink to the record's size.
            const auto n = std::size_t(fresh->vertex_count);
            EXPECT_TRUE(
                std::equal(fresh->arrx.begin(), fresh->arrx.begin() + n, drawn.arrx.begin()));
            EXPECT_TRUE(
                std::equal(fresh->arry.begin(), fresh->arry.begin() + n, drawn.arry.begin()));
            EXPECT_TRUE(std::equal(fresh->part_panstart.begin(),
                                   fresh->part_panstart.begin() + fresh->part_count,
                                   drawn.part_panstart.begin()));
        }
        // The index one past the last record is refused by the reusing read as well.
        EXPECT_FALSE(SHPReadObjectInto(shp.get(), count, reused));
    }
}

TEST_F(ShapeFileReadTest, NullAndUnknownRecordsHaveNoVertices) {
    // 7 is not a shape type of the format. Like a null record it is read, not refused, and keeps
    // its type as stored, even though the file is declared as points.
    for (int type : {int(SHPT_NULL), 7}) {
        Bytes content;
        putLE32(content, type);
        SHPObjectPtr object(SHPReadObject(openWith(SHPT_POINT, content).get(), 0));
        ASSERT_TRUE(object);
        EXPECT_EQ(object->shape_type, type);
        EXPECT_EQ(object->vertex_count, 0);
        EXPECT_TRUE(object->arrx.empty());
    }
}

// Boxes of records longer than a read window are read by themselves, the
// window kept for the records around them: boxes and records come out
// right in any order.
TEST_F(ShapeFileReadTest, BoxesOfLongRecordsAreReadWithoutTheirRecords) {
    std::vector<Bytes> records;
    std::vector<int> sizes;
    for (int i = 0; i < 12; ++i) {
        // The sizes all differ, and the box maximum expected of a record is its own vertex count,
        // so a box taken from another record shows up.
        sizes.push_back(i % 3 == 0 ? 6000 + i : 3 + i);  // 6000 vertices: 96 KB
        records.push_back(polyContent(SHPT_ARC, {0}, sizes.back()));
    }
    writeShapefile(base(), SHPT_ARC, records);
    SHPInfoPtr shp(SHPOpen(base() + ".shp", ShapefileAccess::ReadOnly));
    ASSERT_TRUE(shp);
    // The first pass goes forwards and the second backwards, so long records are met from both
    // sides.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 12; ++k) {
            const int record = pass == 0 ? k : 11 - k;
            double box[4];
            ASSERT_EQ(SHPReadRecordBox(shp.get(), record, box), 1) << record;
            EXPECT_EQ(box[2], sizes[record]) << record;
            // Even records have only their box read. Odd ones, among them the long records 3 and
            // 9, are then read whole, after which the box of the record before is asked for again,
            // a step back in the file.
            if (record % 2 == 0) continue;
            SHPObjectPtr object(SHPReadObject(shp.get(), record));
            ASSERT_TRUE(object) << record;
            EXPECT_EQ(object->vertex_count, sizes[record]);
            EXPECT_EQ(object->arry.back(), sizes[record] - 1);
            ASSERT_EQ(SHPReadRecordBox(shp.get(), record - 1, box), 1);
            EXPECT_EQ(box[3], sizes[record - 1]);
        }
    }
}

// A file opened for reading reads its .shx a block of 8192 entries at a
// time, when a record of the block is first looked up. A block cut from
// the .shx after the open leaves its records unreadable, and the handle
// and the blocks already read as they were.
TEST_F(ShapeFileReadTest, IndexEntriesAreReadByBlockWhenFirstNeeded) {
    std::vector<Bytes> points;
    // 20000 entries fill blocks 0 and 1 and part of block 2, which starts at entry 16384. Each
    // point carries its own index in x and, negated, in y, so a wrong entry is seen in the
    // coordinates.
    for (int i = 0; i < 20000; ++i) points.push_back(pointContent(SHPT_POINT, i, -i));
    writeShapefile(base(), SHPT_POINT, points);
    SHPInfoPtr shp(SHPOpen(base() + ".shp", ShapefileAccess::ReadOnly));
    ASSERT_TRUE(shp);
    // Opening alone has read none of the three blocks.
    EXPECT_EQ(shp->shx_blocks_read, std::vector<bool>(3, false));
    // 17000 / 8192 is 2, so this lookup brings in the last block and leaves the two before it
    // unread.
    SHPObjectPtr last(SHPReadObject(shp.get(), 17000));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->arrx[0], 17000);
    EXPECT_EQ(shp->shx_blocks_read, (std::vector<bool>{false, false, true}));
    {
        // Opened for writing, every entry is read at once.
        SHPInfoPtr writable(SHPOpen(base() + ".shp", ShapefileAccess::ReadWrite));
        ASSERT_TRUE(writable);
        EXPECT_EQ(writable->shx_blocks_read, std::vector<bool>(3, true));
    }

    // Leaves 1000 entries in the .shx while the read-only handle is still open. Records 9000 and
    // 10000 belong to block 1, which has not been read and is now past the end of the file.
    std::filesystem::resize_file(base() + ".shx", 100 + 8 * 1000);
    EXPECT_FALSE(SHPObjectPtr(SHPReadObject(shp.get(), 9000)));
    double box[4];
    // The box read answers -1 for failure, where the box test above expects 1 for success.
    EXPECT_EQ(SHPReadRecordBox(shp.get(), 10000, box), -1);
    // Its entry is gone from the file too, but block 2 was read for record 17000, so the handle
    // still knows where the record lies.
    SHPObjectPtr held(SHPReadObject(shp.get(), 19999));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->arry[0], -19999);
}

}  // namespace
