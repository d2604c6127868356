// Reads every record of each shapefile named on the command line through
// SHPReadObject and DBFReadRow, as the shape layer does when it draws, and
// prints what it read with the time taken.
//
// Usage: shapefile_read FILE.shp...

#include <chrono>
#include <cstdio>

#include "data/shapefile/dbf_file.h"
#include "data/shapefile/dbf_row.h"
#include "data/shapefile/shape_file.h"

namespace {

struct Totals {
    long long records = 0;
    long long vertices = 0;
    long long values = 0;
};

bool readAll(const char* path, Totals& totals) {
    SHPInfoPtr shp(SHPOpen(path));
    DBFInfoPtr dbf(DBFOpen(path, "DBF"));
    if (!shp || !dbf) {
        std::fprintf(stderr, "shapefile_read: cannot open %s\n", path);
        return false;
    }
    for (int i = 0; i < shp->record_count; ++i) {
        SHPObjectPtr object(SHPReadObject(shp.get(), i));
        const auto row = DBFReadRow(dbf.get(), i);
        if (!object || !row) {
            std::fprintf(stderr, "shapefile_read: record %d of %s cannot be read\n", i, path);
            return false;
        }
        ++totals.records;
        totals.vertices += object->vertex_count;
        totals.values += static_cast<long long>(row->size());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: shapefile_read FILE.shp...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        Totals totals;
        const auto start = std::chrono::steady_clock::now();
        if (!readAll(argv[i], totals)) return 1;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%s: %lld records, %lld vertices, %lld values in %.3f s\n", argv[i],
                    totals.records, totals.vertices, totals.values, elapsed.count());
    }
    return 0;
}
