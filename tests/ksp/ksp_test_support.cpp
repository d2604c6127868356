/*
 * Builds KSP file sets in temporary folders, damages them on request and opens them through the
 * fixture's driver. makeRecord turns vertex lists into records, and writeKspSet passes these to
 * the geometry writer and then writes the matching table. The patch functions change finished
 * files in place, so they must run after writing. Opening goes from a parameter set to a source
 * and from there to a named data set, with null standing for failure.
 */
#include "ksp_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "data/ksp/ksp_format.h"
#include "data/ksp/ksp_geometry_writer.h"
#include "data/shapefile/dbf_file.h"
#include "kcp/kdata.h"

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ksp_test_XXXXXX").string();
    // mkdtemp replaces the six X characters inside the buffer, so pattern holds the real folder
    // name afterwards. It needs writable memory, hence data() on a non-const string.
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string vectorDataFolder() {
    return std::string(CORVANE_TEST_DATA) + "/vector";
}

void addString(KParameters& parameters, const char* name, const char* text) {
    KDataString value(text);
    parameters.addParameter(&value, name);
}

void addInt(KParameters& parameters, const char* name, int number) {
    KDataInt value(number);
    parameters.addParameter(&value, name);
}

KSPObject makeRecord(int id, const std::vector<std::vector<Vertex>>& parts, int partType) {
    KSPObject record;
    record.record_id = id;
    for (const std::vector<Vertex>& part : parts) {
        // Taken before the part's vertices are added: parts of 4 and 3 vertices start at 0 and 4.
        record.part_start.push_back(record.vertex_count);
        record.part_type.push_back(partType);
        record.part_count += 1;
        for (const Vertex& vertex : part) {
            record.x.push_back(vertex[0]);
            record.y.push_back(vertex[1]);
            record.z.push_back(vertex[2]);
            record.m.push_back(1000.0 + record.vertex_count);
            record.flag.push_back(partType == ksp_format::kFlaggedPartType ? 7 : 0);
            record.vertex_count += 1;
        }
    }
    // Must follow the loops, because the bounds depend on all the vertices.
    KSPComputeBounds(record);
    return record;
}

bool writeKspSet(const std::string& folder, const std::string& name, int shapeType, int levels,
                 const std::vector<KSPObject>& records, const std::set<int>& deleted,
                 const std::string& extension) {
    const std::string base = folder + "/" + name;
    KKspGeometryWriter writer(levels);
    // The writer is used in a fixed order: plan every record, begin, write the same records in the
    // same order, finish.
    for (const KSPObject& record : records) {
        if (!writer.plan(record)) return false;
    }
    if (!writer.begin(shapeType, base + "." + extension, base + ".kpi")) return false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The deleted set holds positions in the list, not record ids.
        if (!writer.write(records[i], deleted.count(static_cast<int>(i)) != 0)) return false;
    }
    if (!writer.finish()) return false;

    DBFInfoPtr table(DBFCreate(base));
    if (!table || DBFAddField(table.get(), "ID", 'N', 6, 0) != 0) return false;
    for (const KSPObject& record : records) {
        // Using the current record count as the row number appends one row for each record, in the
        // order of the geometry file.
        DBFWriteAttribute(table.get(), double(record.record_id), 0, table->record_count);
    }
    // Lets go of the table before the rename, while the file still has the name it was created
    // under.
    table.reset();
    return std::rename((base + ".dbf").c_str(), (base + ".kdb").c_str()) == 0;
}

void patchInt32(const std::string& path, std::int64_t offset, std::int32_t value) {
    unsigned char bytes[4];
    KCPPutInt32LE(bytes, value);
    // Opening for both reading and writing keeps the other bytes; output alone would empty the
    // file. The file must already exist.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(file.good()) << path << " at " << offset;
}

void patchByte(const std::string& path, std::int64_t offset, unsigned char value) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.put(static_cast<char>(value));
    ASSERT_TRUE(file.good()) << path << " at " << offset;
}

void truncateFile(const std::string& path, std::int64_t length) {
    // Throws when the file cannot be resized. A length beyond the end would extend the file with
    // zeros.
    std::filesystem::resize_file(path, length);
}

KKspDataSource* KspSourceTest::openFolder(const std::string& folder, const char* extension) {
    KRef<KParameters> request(new KParameters);
    addString(*request, "DIR", folder.c_str());
    if (extension) addString(*request, "KSPEXT", extension);
    return static_cast<KKspDataSource*>(m_driver.open(request.get()));
}

KKspDataSet* KspSourceTest::openSet(const std::string& folder, const char* name,
                                    const char* extension) {
    KKspDataSource* source = openFolder(folder, extension);
    if (!source) return nullptr;
    return static_cast<KKspDataSet*>(source->openDataSet(name));
}
