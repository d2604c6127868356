#include "data/ksp/ksp_writer.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "crs/coordinate_reference_system.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "data/ksp/ksp_geometry_writer.h"
#include "data/ksp/ksp_record_conversion.h"
#include "data/ksp/ksp_table_layout.h"
#include "geometry/geometry.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_file_text.h"
#include "kcp/kcp_temporary_files.h"
#include "kcp/kref.h"

namespace {

// Geometry kinds met in the source, as bits.
enum : unsigned { kPoints = 1, kMultiPoints = 2, kLines = 4, kPolygons = 8 };

unsigned kindBit(const KGeometry* geometry) {
    if (!geometry) return 0;
    switch (geometry->m_type) {
        case KGT_Point:
            return kPoints;
        case KGT_MultiPoint:
            return kMultiPoints;
        case KGT_Polyline:
            return kLines;
        case KGT_Polygon:
            return kPolygons;
        default:
            return 0;
    }
}

// The file type for the kinds met; -1 when one file cannot hold them all. A
// point file holds multipoints too: its records of several vertices read
// back as multipoints.
int shapeTypeFor(unsigned kinds) {
    switch (kinds) {
        case 0:
            return 0;
        case kPoints:
        case kPoints | kMultiPoints:
            return 11;
        case kMultiPoints:
            return 18;
        case kLines:
            return 13;
        case kPolygons:
            return 15;
        default:
            return -1;
    }
}

bool fail(const char* message, const std::string& base) {
    KCPError(KCE_Failure, KCPE_AppDefined, "%s: %s", base.c_str(), message);
    return false;
}

// Calls visit for every feature of an unfiltered query of the source, with
// its record number, until visit answers false. Answers the number of
// features visited; -1 when a visit failed, or a record of the source could
// not be read (a converted set must hold every record). Readers tell of a
// record they cannot read through the error channel, or give no feature.
int forEachFeature(KFeatureDataSet& source, const std::string& base,
                   const std::function<bool(int, const KFeature&)>& visit) {
    KCPErrorReset();
    KRef<KFeatureCursor> cursor(source.query(nullptr, nullptr));
    const int count = cursor ? cursor->getCount() : 0;
    for (int record = 0; record < count; ++record) {
        KRef<KFeature> feature(cursor->nextFeature());
        if (KCPGetLastErrorType() == KCE_Failure) return -1;
        if (!feature) {
            KCPError(KCE_Failure, KCPE_AppDefined, "%s: record %d of %s cannot be read",
                     base.c_str(), record, source.getName());
            return -1;
        }
        if (!visit(record, *feature)) return -1;
    }
    return KCPGetLastErrorType() == KCE_Failure ? -1 : count;
}

// The files under their temporary names: one unique stem made by mkstemp in
// the target's folder, each file the stem plus its extension. Whatever is
// left of them is removed on destruction.
class TemporaryFiles {
public:
    bool create(const std::string& base) {
        std::string pattern = base + ".XXXXXX";
        const KCPTerminationBlocker blocker;
        const int descriptor = mkstemp(pattern.data());
        if (descriptor < 0) return false;
        close(descriptor);
        m_stem = pattern;
        KCPRegisterTemporaryFile(m_stem.c_str());
        return true;
    }
    ~TemporaryFiles() {
        if (m_stem.empty()) return;
        for (const std::string& extension : m_extensions) {
            const std::string file = m_stem + "." + extension;
            std::remove(file.c_str());
            KCPUnregisterTemporaryFile(file.c_str());
        }
        std::remove(m_stem.c_str());
        KCPUnregisterTemporaryFile(m_stem.c_str());
    }
    // The temporary path of the file with that extension, removed later
    // unless it has been renamed into place.
    std::string path(const std::string& extension) {
        m_extensions.push_back(extension);
        const std::string file = m_stem + "." + extension;
        KCPRegisterTemporaryFile(file.c_str());
        return file;
    }
    const std::string& stem() const { return m_stem; }

private:
    std::string m_stem;
    std::vector<std::string> m_extensions;
};

bool writeProjection(const std::string& path, const KCoordinateReferenceSystem& crs) {
    const std::string text = crs.toWkt();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// Projection files are a few kilobytes; a larger one is no projection file.
constexpr std::size_t kMaxProjectionBytes = 1u << 20;

bool copyProjection(const std::string& from, const std::string& to) {
    const std::optional<std::string> text = KCPReadWholeFile(from.c_str(), kMaxProjectionBytes);
    if (!text) return false;
    FILE* file = std::fopen(to.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(text->data(), 1, text->size(), file) == text->size();
    return std::fclose(file) == 0 && written;
}

bool isSameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Brings the table's header and last record to the file; false when any of
// it may not have reached the disk.
bool flushTable(DBFInfo* dbf) {
    DBFFlush(dbf);
    return std::ferror(dbf->file) == 0 && std::fflush(dbf->file) == 0;
}

class KspSetWriter {
public:
    KspSetWriter(KFeatureDataSet& source, const std::string& base, const KKspWriteOptions& options)
        : m_source(source),
          m_base(base),
          m_options(options),
          m_geometry(options.levels),
          m_table(source) {}

    bool run() {
        if (!validOptions()) return fail("the levels or the extension are out of range", m_base);
        if (!plan()) return false;
        if (!m_files.create(m_base)) return fail("cannot create a file next to it", m_base);
        return writeFiles() && commit();
    }

private:
    // The extension must name a file of its own beside the other three.
    bool validOptions() const {
        const std::string& extension = m_options.extension;
        return m_options.levels >= 1 && m_options.levels <= KKspGeometryWriter::kMaxWriteLevels &&
               !extension.empty() && extension.find_first_of("/\\.") == std::string::npos &&
               extension != "kpi" && extension != "kdb" && extension != "prj" && extension != "dbf";
    }

    // First pass: kinds, record sizes and bounds, field widths.
    bool plan() {
        const char* problem = nullptr;
        m_recordCount = forEachFeature(m_source, m_base, [&](int record, const KFeature& feature) {
            const KGeometry* geometry = feature.getGeometry();
            KSPObjectPtr object = kspObjectFromGeometry(geometry, record);
            if (!object) {
                problem = "holds a geometry KSP files cannot store";
            } else if (!m_geometry.plan(*object)) {
                problem = "is too large for a KSP file";
            }
            m_kinds |= kindBit(geometry);
            m_table.measure(feature);
            return problem == nullptr;
        });
        if (problem) return fail(problem, m_base);
        if (m_recordCount < 0) return false;
        m_shapeType = shapeTypeFor(m_kinds);
        if (m_shapeType < 0) return fail("mixes points, lines and polygons", m_base);
        return true;
    }

    // Second pass: records and rows, then the headers and the index.
    bool writeFiles() {
        if (!m_geometry.begin(m_shapeType, m_files.path(m_options.extension),
                              m_files.path("kpi"))) {
            return fail("cannot lay out or create the geometry file", m_base);
        }
        // The table is created as the stem plus ".dbf" by DBFCreate itself.
        m_files.path("dbf");
        DBFInfoPtr table(DBFCreate(m_files.stem()));
        if (!table || !m_table.addFields(table.get())) {
            return fail("cannot create the attribute table", m_base);
        }
        const int written =
            forEachFeature(m_source, m_base, [&](int record, const KFeature& feature) {
                KSPObjectPtr object = kspObjectFromGeometry(feature.getGeometry(), record);
                if (!object || !m_geometry.write(*object)) return false;
                m_table.appendRow(table.get(), feature);
                return true;
            });
        if (written != m_recordCount) return fail("changed while it was read", m_base);
        if (!m_geometry.finish() || !flushTable(table.get())) {
            return fail("cannot be written completely", m_base);
        }
        return writeProjectionFile();
    }

    // base.prj: a copy of the source's own file, else the source's system.
    bool writeProjectionFile() {
        const std::string& own = m_options.projectionFile;
        if (!own.empty()) {
            if (isSameFile(own, m_base + ".prj")) {
                m_projection = Projection::Kept;
                return true;
            }
            if (!copyProjection(own, m_files.path("prj"))) {
                return fail("cannot copy the projection file", m_base);
            }
            m_projection = Projection::Written;
            return true;
        }
        const KCoordinateReferenceSystem* crs = m_source.getCRS();
        if (!crs) return true;
        if (!writeProjection(m_files.path("prj"), *crs)) {
            return fail("cannot write the projection file", m_base);
        }
        m_projection = Projection::Written;
        return true;
    }

    // The set is replaced whole or not at all: the old files move aside
    // under the temporary stem first, then the new ones move in, the
    // geometry file last, so that a reader opening the set by its geometry
    // file finds the other files already in place. When a step fails, what
    // moved in is removed and the old files go back.
    bool commit() {
        std::vector<std::pair<std::string, std::string>> moves = {
            {"dbf", "kdb"}, {"kpi", "kpi"}, {m_options.extension, m_options.extension}};
        if (m_projection == Projection::Written) moves.insert(moves.begin() + 1, {"prj", "prj"});
        std::vector<std::string> replaced;
        for (const auto& move : moves) replaced.push_back(move.second);
        if (m_projection == Projection::None) replaced.push_back("prj");

        std::vector<std::string> asideOnes;
        for (const std::string& extension : replaced) {
            const std::string target = m_base + "." + extension;
            if (::access(target.c_str(), F_OK) != 0) continue;
            if (std::rename(target.c_str(), aside(extension).c_str()) != 0) {
                restore(asideOnes, {});
                return fail("cannot move the old files aside", m_base);
            }
            asideOnes.push_back(extension);
        }
        std::vector<std::string> movedIn;
        for (const auto& [from, to] : moves) {
            const std::string source = m_files.stem() + "." + from;
            if (std::rename(source.c_str(), (m_base + "." + to).c_str()) != 0) {
                restore(asideOnes, movedIn);
                return fail("cannot rename the written files into place", m_base);
            }
            movedIn.push_back(to);
        }
        for (const std::string& extension : asideOnes) std::remove(aside(extension).c_str());
        return true;
    }

    // Where an old file of the set waits while the new ones move in.
    std::string aside(const std::string& extension) const {
        return m_files.stem() + ".old." + extension;
    }

    void restore(const std::vector<std::string>& asideOnes,
                 const std::vector<std::string>& movedIn) const {
        for (const std::string& extension : movedIn)
            std::remove((m_base + "." + extension).c_str());
        for (const std::string& extension : asideOnes) {
            std::rename(aside(extension).c_str(), (m_base + "." + extension).c_str());
        }
    }

    // What becomes of base.prj.
    enum class Projection { None, Written, Kept };

    KFeatureDataSet& m_source;
    const std::string m_base;
    const KKspWriteOptions m_options;
    KKspGeometryWriter m_geometry;
    KKspTableLayout m_table;
    TemporaryFiles m_files;
    unsigned m_kinds = 0;
    int m_shapeType = 0;
    int m_recordCount = 0;
    Projection m_projection = Projection::None;
};

}  // namespace

int KSPWriteDataSet(KFeatureDataSet* source, const std::string& base,
                    const KKspWriteOptions& options) {
    if (!source) return 0;
    return KspSetWriter(*source, base, options).run() ? 1 : 0;
}
