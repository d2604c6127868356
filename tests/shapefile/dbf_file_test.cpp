// dBASE tables: creating, adding fields (also to tables with records),
// writing and reading attributes and rows, and the checks made on open.

#include "data/shapefile/dbf_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <functional>

#include "data/shapefile/dbf_row.h"
#include "shapefile_test_util.h"

namespace {

// Reading as 'C' gives the stored characters of a field of whatever type, padding included, so
// tests can check the exact text. A refused read shows as "(none)".
std::string fieldText(DBFInfo* dbf, int record, int field) {
    const std::optional<DBFValue> value = DBFReadAttribute(dbf, record, field, 'C');
    return value ? std::string(std::get<std::string_view>(*value)) : "(none)";
}

// Records follow the header at a fixed length. The first byte of each is the deletion flag, which
// is why the expected texts begin with a space.
std::string recordBytes(const Bytes& file, int headerLength, int recordLength, int record) {
    const auto start = file.begin() + headerLength + record * recordLength;
    return std::string(start, start + recordLength);
}

class DbfFileTest : public ::testing::Test {
protected:
    std::string base() const { return m_folder.path("table"); }

    // A table with a 'C' field NAME of width 8 and three records.
    void writeNames() {
        // The table closes when this pointer goes out of scope, so the file is complete once the
        // method returns. It has a 65-byte header and three records of 9 bytes, 92 bytes in all.
        DBFInfoPtr dbf(DBFCreate(base()));
        ASSERT_TRUE(dbf);
        ASSERT_EQ(DBFAddField(dbf.get(), "NAME", 'C', 8, 0), 0);
        const char* names[] = {"Ada", "Grace", "Edsger"};
        for (int i = 0; i < 3; ++i) ASSERT_EQ(DBFWriteAttribute(dbf.get(), names[i], 0, i), 1);
    }

    ScratchFolder m_folder;
};

TEST_F(DbfFileTest, CreatedTableHasTheFormatsHeaderAndReadsBack) {
    DBFInfoPtr dbf(DBFCreate(base()));
    ASSERT_TRUE(dbf);
    // An empty table already counts the deletion flag as 1 byte of each record, and its header is
    // 32 bytes plus the terminator.
    EXPECT_EQ(dbf->record_length, 1);
    EXPECT_EQ(dbf->header_length, 33);
    // The real header is still to be written at this point; until then the file holds a single
    // zero byte.
    EXPECT_EQ(dbf->no_header, 1);
    EXPECT_EQ(readBytes(base() + ".dbf"), Bytes{0});
    // Decimals mean nothing for a text field. The 3 given here is dropped and read back as 0
    // below.
    EXPECT_EQ(DBFAddField(dbf.get(), "NAME", 'C', 10, 3), 0);
    EXPECT_EQ(DBFAddField(dbf.get(), "POP", 'N', 8, 0), 1);
    EXPECT_EQ(DBFAddField(dbf.get(), "AREA", 'N', 10, 3), 2);
    EXPECT_EQ(DBFAddField(dbf.get(), "DAY", 'D', 8, 0), 3);
    EXPECT_EQ(DBFAddField(dbf.get(), "OK", 'L', 1, 0), 4);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "Lyon", 0, 0), 1);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), 513275.0, 1, 0), 1);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), 47.87, 2, 0), 1);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), 20240131.0, 3, 0), 1);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "T", 4, 0), 1);
    // This starts record 1 with one absent number; its other fields are never written.
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), std::nullopt, 1, 1), 1);
    // Closing brings the header and the last record to disk before the bytes are read.
    dbf.reset();

    const Bytes file = readBytes(base() + ".dbf");
    // The header is 32 + 160 + 1 = 193 bytes and a record 38, so two records make 269 bytes. The
    // exact size check leaves no room for an end-of-file mark.
    const int headerLength = 32 + 5 * 32 + 1, recordLength = 1 + 10 + 8 + 10 + 8 + 1;
    ASSERT_EQ(file.size(), std::size_t(headerLength + 2 * recordLength));
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 12),
              (Bytes{3, 95, 7, 26, 2, 0, 0, 0, headerLength, 0, recordLength, 0}));
    EXPECT_EQ(file[headerLength - 1], 0x0d);
    EXPECT_EQ(Bytes(file.begin() + 32, file.begin() + 64),
              (Bytes{'N', 'A', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 'C', 0, 0, 0, 0,
                     10,  0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0}));
    EXPECT_EQ(file[64 + 17], 0);  // POP decimals
    EXPECT_EQ(file[96 + 17], 3);  // AREA decimals
    EXPECT_EQ(recordBytes(file, headerLength, recordLength, 0),
              " Lyon        513275    47.87020240131T");
    // The 11 spaces are the flag and NAME, and the last 19 are AREA, DAY and OK. Fields never
    // written stay blank, while the number written as absent is filled with asterisks.
    EXPECT_EQ(recordBytes(file, headerLength, recordLength, 1),
              std::string(11, ' ') + "********" + std::string(19, ' '));

    // The extension passed in is replaced, so the path of the .shp finds the table beside it.
    dbf.reset(DBFOpen(base() + ".shp", "DBF"));
    ASSERT_TRUE(dbf);
    EXPECT_EQ(dbf->field_count, 5);
    // Offsets count from the start of the record, so the first field begins at 1, behind the flag,
    // and each next one adds the width before it: 1 + 10 = 11, 11 + 8 = 19.
    EXPECT_EQ(dbf->field_offset, (std::vector<int>{1, 11, 19, 29, 37}));
    EXPECT_EQ(dbf->field_decimals, (std::vector<int>{0, 0, 3, 0, 0}));
    std::string name;
    EXPECT_EQ(DBFGetFieldInfo(dbf.get(), 2, &name), DBF_DOUBLE);
    EXPECT_EQ(name, "AREA");
    EXPECT_EQ(fieldText(dbf.get(), 0, 0), "Lyon      ");
    EXPECT_EQ(std::get<double>(*DBFReadAttribute(dbf.get(), 0, 2, 'N')), 47.87);
    EXPECT_EQ(dbf->double_field, 47.87);
    // Record 2 and field 5 are each one past the last, and both give no value.
    EXPECT_FALSE(DBFReadAttribute(dbf.get(), 2, 0, 'C'));
    EXPECT_FALSE(DBFReadAttribute(dbf.get(), 0, 5, 'C'));
}

TEST_F(DbfFileTest, FieldKindsFollowTypeWidthAndDecimals) {
    DBFInfoPtr dbf(DBFCreate(base()));
    struct Case {
        char type;
        int width, decimals, kind;
    };
    // A number without decimals is an integer up to a width of 10 and a double from 11 on.
    // Decimals make it a double at a smaller width too. 'F' follows the same rule as 'N', and
    // dates count as text.
    const Case cases[] = {{'N', 10, 0, DBF_INTEGER}, {'N', 11, 0, DBF_DOUBLE},
                          {'F', 4, 0, DBF_INTEGER},  {'N', 5, 2, DBF_DOUBLE},
                          {'L', 1, 0, DBF_LOGICAL},  {'D', 8, 0, DBF_STRING},
                          {'C', 10, 2, DBF_STRING},  {'M', 10, 0, DBF_STRING}};
    // The fields share one name, so each is looked up by the index DBFAddField returned.
    for (const Case& c : cases) {
        const int field = DBFAddField(dbf.get(), "F", c.type, c.width, c.decimals);
        EXPECT_EQ(DBFGetFieldInfo(dbf.get(), field, nullptr), c.kind) << c.type << c.width;
    }
    EXPECT_EQ(DBFGetFieldInfo(dbf.get(), -1, nullptr), -1);
    EXPECT_EQ(DBFGetFieldInfo(dbf.get(), 8, nullptr), -1);
}

TEST_F(DbfFileTest, AddFieldLimitsWidthAndName) {
    DBFInfoPtr dbf(DBFCreate(base()));
    // A width above 255 is cut, not refused, which gives a record of 1 + 255 bytes. A width of 0
    // is refused.
    EXPECT_EQ(DBFAddField(dbf.get(), "WIDE", 'C', 300, 0), 0);
    EXPECT_EQ(dbf->field_size[0], 255);
    EXPECT_EQ(dbf->record_length, 256);
    EXPECT_EQ(DBFAddField(dbf.get(), "NONE", 'C', 0, 0), -1);
    EXPECT_EQ(DBFAddField(dbf.get(), "A_VERY_LONG_NAME", 'N', 4, 0), 1);
    std::string name;
    DBFGetFieldInfo(dbf.get(), 1, &name);
    EXPECT_EQ(name, "A_VERY_LON");
    // The name searched for is cut to ten characters as well and compared without regard to case.
    // A mere prefix such as "WID" does not match.
    EXPECT_EQ(DBFGetFieldIndex(dbf.get(), "a_very_long_name_too"), 1);
    EXPECT_EQ(DBFGetFieldIndex(dbf.get(), "wide"), 0);
    EXPECT_EQ(DBFGetFieldIndex(dbf.get(), "WID"), -1);
    // A record holds at most 65535 bytes.
    int added = 0;
    while (DBFAddField(dbf.get(), "MORE", 'C', 255, 0) >= 0) ++added;
    // The record holds 260 bytes before the loop. Adding 255 fields of 255 bytes makes 65285, and
    // one more would make 65540, beyond the limit.
    EXPECT_EQ(added, 255);
    EXPECT_LE(dbf->record_length, 65535);
}

TEST_F(DbfFileTest, NumbersAreRightAlignedAndCutToTheField) {
    DBFInfoPtr dbf(DBFCreate(base()));
    DBFAddField(dbf.get(), "SHORT", 'N', 3, 2);
    DBFAddField(dbf.get(), "COUNT", 'N', 5, 0);
    DBFAddField(dbf.get(), "RATE", 'F', 9, 3);
    struct Case {
        int field;
        double value;
        const char* text;
        int result;
    };
    // A result of 0 means the text was cut, but the cut text is still stored: 12.5 becomes "12.50"
    // and keeps "12.". Without decimals the fraction is dropped, so 12.7 gives 12 and -0.4 gives 0
    // without a sign, whereas RATE rounds 3.14159 to 3.142. The value 3e9 shows that whole numbers
    // beyond int keep their digits.
    const Case cases[] = {
        {0, 12.5, "12.", 0},        {1, 12.7, "   12", 1},    {1, -0.4, "    0", 1},
        {1, -12.9, "  -12", 1},     {1, 1234567, "12345", 0}, {2, 3.14159, "    3.142", 1},
        {2, -1e10, "-10000000", 0}, {1, 3e9, "30000", 0},
    };
    for (const Case& c : cases) {
        // The first case creates record 0 and the later ones overwrite it.
        EXPECT_EQ(DBFWriteAttribute(dbf.get(), c.value, c.field, 0), c.result) << c.value;
        EXPECT_EQ(fieldText(dbf.get(), 0, c.field), c.text) << c.value;
    }
}

TEST_F(DbfFileTest, NumbersUseThePointWhateverTheLocale) {
    // setlocale returns null for a locale that is not installed, so the second one is tried before
    // the test is skipped.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    DBFInfoPtr dbf(DBFCreate(base()));
    DBFAddField(dbf.get(), "RATE", 'N', 6, 2);
    DBFWriteAttribute(dbf.get(), 1.5, 0, 0);
    const std::string text = fieldText(dbf.get(), 0, 0);
    const double number = std::get<double>(*DBFReadAttribute(dbf.get(), 0, 0, 'N'));
    // The locale belongs to the whole process. It is set back before the checks, so that a failure
    // cannot leave the decimal comma to later tests.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "  1.50");
    EXPECT_EQ(number, 1.5);
}

TEST_F(DbfFileTest, TextsLogicalsAndEmptyValues) {
    DBFInfoPtr dbf(DBFCreate(base()));
    DBFAddField(dbf.get(), "NAME", 'C', 4, 0);
    DBFAddField(dbf.get(), "OK", 'L', 1, 0);
    DBFAddField(dbf.get(), "DAY", 'D', 8, 0);
    DBFAddField(dbf.get(), "N", 'N', 2, 0);
    // As with numbers, text that is too long is stored cut and reported with 0.
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "Lisbon", 0, 0), 0);
    EXPECT_EQ(fieldText(dbf.get(), 0, 0), "Lisb");
    // The shorter text is padded to the full width, so nothing of "Lisb" remains behind it.
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "Rio", 0, 0), 1);
    EXPECT_EQ(fieldText(dbf.get(), 0, 0), "Rio ");

    // A logical field has one byte, so words are brought down to a single letter; "yes" is stored
    // as T, not as Y.
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "True", 1, 0), 1);
    EXPECT_EQ(fieldText(dbf.get(), 0, 1), "T");
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "yes", 1, 0), 1);
    EXPECT_EQ(fieldText(dbf.get(), 0, 1), "T");

    // A value of the wrong kind is not written.
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), 12.0, 0, 0), 0);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "12", 3, 0), 0);
    EXPECT_EQ(fieldText(dbf.get(), 0, 0), "Rio ");
    EXPECT_EQ(fieldText(dbf.get(), 0, 3), "  ");

    // Each type has its own filling for an absent value, repeated over the field's width: spaces
    // for text, a question mark for logicals, zeros for dates and asterisks for numbers.
    const char* empty[] = {"    ", "?", "00000000", "**"};
    for (int field = 0; field < 4; ++field) {
        EXPECT_EQ(DBFWriteAttribute(dbf.get(), std::nullopt, field, 0), 1);
        EXPECT_EQ(fieldText(dbf.get(), 0, field), empty[field]);
    }
}

TEST_F(DbfFileTest, RecordsAppendOnlyAtTheEnd) {
    DBFInfoPtr dbf(DBFCreate(base()));
    DBFAddField(dbf.get(), "NAME", 'C', 4, 0);
    // Record 1 of an empty table would leave a gap, and -1 does not mean append here as it does
    // for SHPWriteObject. Neither may change the record count.
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "a", 0, 1), 0);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "a", 0, -1), 0);
    EXPECT_EQ(dbf->record_count, 0);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "a", 0, 0), 1);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "b", 0, 1), 1);
    // Writing to record 0 again changes it in place, so the count stays at 2.
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), "c", 0, 0), 1);
    EXPECT_EQ(dbf->record_count, 2);
    // The file is read while the table is still open, so the header and the record last written
    // have to be brought to disk first.
    DBFFlush(dbf.get());
    const Bytes file = readBytes(base() + ".dbf");
    EXPECT_EQ(file[4], 2);
    EXPECT_EQ(recordBytes(file, 65, 5, 0), " c   ");
    EXPECT_EQ(recordBytes(file, 65, 5, 1), " b   ");
}

TEST_F(DbfFileTest, RowsFollowTheFieldKinds) {
    DBFInfoPtr dbf(DBFCreate(base()));
    DBFAddField(dbf.get(), "NAME", 'C', 6, 0);
    DBFAddField(dbf.get(), "DAY", 'D', 8, 0);
    DBFAddField(dbf.get(), "OK", 'L', 1, 0);
    DBFAddField(dbf.get(), "COUNT", 'N', 4, 0);
    // At 12 wide this is a double field, so it can return 9876543210, which no int holds.
    DBFAddField(dbf.get(), "BIG", 'N', 12, 0);
    DBFAddField(dbf.get(), "RATE", 'N', 6, 2);
    DBFWriteAttribute(dbf.get(), " Pau", 0, 0);
    DBFWriteAttribute(dbf.get(), 20240229.0, 1, 0);
    DBFWriteAttribute(dbf.get(), "F", 2, 0);
    DBFWriteAttribute(dbf.get(), -42.0, 3, 0);
    DBFWriteAttribute(dbf.get(), 9876543210.0, 4, 0);
    DBFWriteAttribute(dbf.get(), 0.25, 5, 0);
    for (int field = 0; field < 6; ++field) DBFWriteAttribute(dbf.get(), std::nullopt, field, 1);
    // An empty text replaces the absent value in NAME; the other fields of record 1 stay absent.
    DBFWriteAttribute(dbf.get(), "", 0, 1);

    const auto row = DBFReadRow(dbf.get(), 0);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->size(), 6u);
    // The padding at the end is trimmed, but the leading space belongs to the value and stays.
    EXPECT_STREQ(static_cast<KDataString*>((*row)[0].get())->getValue(), " Pau");
    EXPECT_STREQ(static_cast<KDataString*>((*row)[1].get())->getValue(), "20240229");
    // A logical field keeps its place in the row with a null entry, so the positions of the fields
    // after it still hold.
    EXPECT_FALSE((*row)[2]);
    EXPECT_EQ(static_cast<KDataInt*>((*row)[3].get())->getValue(), -42);
    EXPECT_EQ(static_cast<KDataDouble*>((*row)[4].get())->getValue(), 9876543210.0);
    EXPECT_EQ(static_cast<KDataDouble*>((*row)[5].get())->getValue(), 0.25);

    const auto blank = DBFReadRow(dbf.get(), 1);
    ASSERT_TRUE(blank);
    // A text field of nothing but spaces reads back as one space, neither empty nor null.
    EXPECT_STREQ(static_cast<KDataString*>((*blank)[0].get())->getValue(), " ");
    // Numbers written as absent read back as absent, not as 0.
    EXPECT_FALSE((*blank)[3]);
    EXPECT_FALSE((*blank)[5]);

    // DBFReadValue takes the field before the record, the reverse of DBFReadAttribute.
    KRef<KData> value(DBFReadValue(dbf.get(), 3, 0));
    ASSERT_TRUE(value);
    EXPECT_EQ(static_cast<KDataInt*>(value.get())->getValue(), -42);
    EXPECT_FALSE(KRef<KData>(DBFReadValue(dbf.get(), 2, 0)));
    EXPECT_FALSE(KRef<KData>(DBFReadValue(dbf.get(), 0, 2)));
    EXPECT_FALSE(DBFReadRow(dbf.get(), 2));
}

// Ten characters still count as an integer field, yet 9999999999 is larger than an int. Reading
// gives the largest int instead of a wrapped value. The lowest number that fits, -999999999, lies
// within the range, since the sign takes one place.
TEST_F(DbfFileTest, IntegersBeyondIntKeepTheNearestInt) {
    DBFInfoPtr dbf(DBFCreate(base()));
    DBFAddField(dbf.get(), "COUNT", 'N', 10, 0);
    DBFWriteAttribute(dbf.get(), 9999999999.0, 0, 0);
    DBFWriteAttribute(dbf.get(), -999999999.0, 0, 1);
    KRef<KData> high(DBFReadValue(dbf.get(), 0, 0));
    KRef<KData> low(DBFReadValue(dbf.get(), 0, 1));
    EXPECT_EQ(static_cast<KDataInt*>(high.get())->getValue(), 2147483647);
    EXPECT_EQ(static_cast<KDataInt*>(low.get())->getValue(), -999999999);
}

TEST_F(DbfFileTest, FieldAddedToATableWithRecordsKeepsThem) {
    writeNames();
    DBFInfoPtr dbf(DBFOpen(base(), "dbf"));
    ASSERT_TRUE(dbf);
    // Reading a row loads a record in the old layout. The fields are added with it loaded, so the
    // change of record length must not damage it.
    ASSERT_EQ(DBFReadRow(dbf.get(), 1)->size(), 1u);  // a record is current
    EXPECT_EQ(DBFAddField(dbf.get(), "SCORE", 'N', 4, 1), 1);
    EXPECT_EQ(DBFAddField(dbf.get(), "NOTE", 'C', 3, 0), 2);
    EXPECT_EQ(DBFWriteAttribute(dbf.get(), 7.5, 1, 2), 1);
    dbf.reset();

    const Bytes file = readBytes(base() + ".dbf");
    // Two new descriptors lengthen the header to 129 bytes, and the new fields bring the record
    // from 9 to 16, so each old record has to move and widen.
    const int headerLength = 32 + 3 * 32 + 1, recordLength = 1 + 8 + 4 + 3;
    EXPECT_EQ(file[8], headerLength);
    EXPECT_EQ(file[10], recordLength);
    EXPECT_EQ(file[4], 3);
    // In records that were there before, the new number reads as absent and the new text as blank.
    // Record 2 differs because 7.5 was written to it afterwards.
    EXPECT_EQ(recordBytes(file, headerLength, recordLength, 0), " Ada     ****   ");
    EXPECT_EQ(recordBytes(file, headerLength, recordLength, 1), " Grace   ****   ");
    EXPECT_EQ(recordBytes(file, headerLength, recordLength, 2), " Edsger   7.5   ");
}

TEST_F(DbfFileTest, BadTablesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    // Each case spoils the 92-byte table from writeNames. A header length of 512 lies past its
    // end, four records would need 65 + 36 = 101 bytes, and a record length of 8 is one short of
    // the flag and NAME.
    const Case cases[] = {
        {"short header", [](Bytes& file) { file.resize(20); }},
        {"header length below 32", [](Bytes& file) { file[8] = 31, file[9] = 0; }},
        {"header length beyond the file", [](Bytes& file) { file[8] = 0, file[9] = 2; }},
        {"more records than the file holds", [](Bytes& file) { file[4] = 4; }},
        {"record count beyond int", [](Bytes& file) { file[7] = 0x80; }},
        {"fields beyond the record", [](Bytes& file) { file[10] = 8; }},
        {"field wider than the record", [](Bytes& file) { file[32 + 16] = 200; }},
    };
    for (const Case& c : cases) {
        // The table is written anew for each case, so the damage of one does not carry into the
        // next.
        writeNames();
        Bytes file = readBytes(base() + ".dbf");
        c.spoil(file);
        writeBytes(base() + ".dbf", file);
        EXPECT_FALSE(DBFInfoPtr(DBFOpen(base(), "dbf"))) << c.name;
    }
    EXPECT_FALSE(DBFInfoPtr(DBFOpen(m_folder.path("missing"), "dbf")));
}

TEST_F(DbfFileTest, OpenFindsTheUpperCaseNameAndTheCodePage) {
    writeNames();
    std::filesystem::rename(base() + ".dbf", base() + ".DBF");
    // The line end after the number must not become part of the code page.
    writeBytes(base() + ".cpg", Bytes{'9', '3', '6', '\r', '\n'});
    Bytes file = readBytes(base() + ".DBF");
    // Byte 29 of the header holds the language driver. It is set by hand, to a value that has to
    // survive the rewriting below.
    file[29] = 77;
    writeBytes(base() + ".DBF", file);
    DBFInfoPtr dbf(DBFOpen(base() + ".shp", "KDB"));
    ASSERT_TRUE(dbf);
    EXPECT_EQ(dbf->record_count, 3);
    EXPECT_EQ(dbf->code_page, "936");
    EXPECT_EQ(dbf->language_driver, 77);
    // Rewriting the header keeps the language driver.
    DBFAddField(dbf.get(), "MORE", 'C', 1, 0);
    dbf.reset();
    EXPECT_EQ(readBytes(base() + ".DBF")[29], 77);
}

TEST_F(DbfFileTest, HeaderTerminatorEndsTheFieldList) {
    writeNames();
    Bytes file = readBytes(base() + ".dbf");
    // Room for a second descriptor after the terminator, as some writers
    // leave it.
    Bytes spare(32, 0);
    spare[0] = 'X';
    // The terminator is byte 64, so the spare descriptor goes right behind it and the header grows
    // to 97 bytes. Reading fields up to the header length would find a second field X.
    file.insert(file.begin() + 65, spare.begin(), spare.end());
    file[8] = 65 + 32;
    writeBytes(base() + ".dbf", file);
    DBFInfoPtr dbf(DBFOpen(base(), "dbf"));
    ASSERT_TRUE(dbf);
    EXPECT_EQ(dbf->field_count, 1);
    // The last record reads correctly only if records are located by the header length and not by
    // the terminator.
    EXPECT_EQ(fieldText(dbf.get(), 2, 0), "Edsger  ");
}

}  // namespace
