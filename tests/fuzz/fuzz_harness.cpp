#include "fuzz_harness.h"

#include <stdlib.h>

#include <cstdio>
#include <string>

#include "data/shapefile/dbf_file.h"
#include "data/shapefile/dbf_row.h"
#include "data/shapefile/shape_file.h"

namespace {

// One folder per process for the files the inputs become, removed at exit;
// under /dev/shm when it exists, to keep the disk out of the fuzzing speed.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* parent = std::getenv("TMPDIR");
        m_path = std::string(parent ? parent : "/tmp") + "/corvane_fuzz_XXXXXX";
        if (FILE* probe = std::fopen("/dev/shm/.corvane_fuzz_probe", "wb")) {
            std::fclose(probe);
            std::remove("/dev/shm/.corvane_fuzz_probe");
            m_path = "/dev/shm/corvane_fuzz_XXXXXX";
        }
        if (!mkdtemp(m_path.data())) std::abort();
    }
    ~ScratchFolder() {
        for (const char* name : {"/input.shp", "/input.shx", "/table.dbf"})
            std::remove((m_path + name).c_str());
        std::remove(m_path.c_str());
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& scratchFolder() {
    static const ScratchFolder folder;
    return folder.path();
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    if (size > 0) std::fwrite(data, size, 1, file);
    std::fclose(file);
}

}  // namespace

FuzzOutcome fuzzShapefile(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome;
    if (size < 2) return outcome;
    std::size_t indexLength = data[0] | std::size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (indexLength > size) indexLength = size;
    const std::string base = scratchFolder() + "/input";
    writeFile(base + ".shx", data, indexLength);
    writeFile(base + ".shp", data + indexLength, size - indexLength);

    SHPInfoPtr shp(SHPOpen(base));
    if (!shp) return outcome;
    outcome.opened = true;
    int rewritten = -1;
    for (int i = 0; i < shp->record_count; ++i) {
        int offset = 0, length = 0;
        SHPReadIndexEntry(shp.get(), i, &offset, &length);
        SHPObjectPtr object(SHPReadObject(shp.get(), i));
        if (!object) {
            ++outcome.recordsRefused;
            continue;
        }
        ++outcome.recordsRead;
        if (rewritten < 0 && SHPWriteObject(object.get(), shp.get(), i) == i) rewritten = i;
    }
    if (rewritten >= 0) SHPObjectPtr(SHPReadObject(shp.get(), rewritten));
    outcome.shpLength = shp->shp_length;
    return outcome;
}

FuzzOutcome fuzzTable(const std::uint8_t* data, std::size_t size) {
    FuzzOutcome outcome;
    const std::string base = scratchFolder() + "/table";
    writeFile(base + ".dbf", data, size);
    DBFInfoPtr dbf(DBFOpen(base, "dbf"));
    if (!dbf) return outcome;
    outcome.opened = true;
    for (int record = 0; record < dbf->record_count; ++record) {
        if (!DBFReadRow(dbf.get(), record)) {
            ++outcome.recordsRefused;
            continue;
        }
        ++outcome.recordsRead;
        for (int field = 0; field < dbf->field_count; ++field) {
            DBFReadAttribute(dbf.get(), record, field, 'C');
            DBFReadAttribute(dbf.get(), record, field, 'N');
        }
    }
    const int added = DBFAddField(dbf.get(), "ADDED", 'N', 6, 2);
    if (added >= 0) DBFWriteAttribute(dbf.get(), 1.5, added, dbf->record_count);
    return outcome;
}
