// The spatial index of a shape data set: read from the .qix beside its
// files, or built once from the records and kept with the set, so that
// later redraws of views over part of it never walk the whole file again.

#include <memory>
#include <string>

#include "data/shape/shape_data_set.h"
#include "data/shapefile/shape_quadtree_file.h"
#include "kcp/kcp_error.h"
#include "kcp/kcp_path.h"

namespace {

constexpr const char* kTag = "KShapeDataSet::getSpatialIndex";

}  // namespace

const KShapeSpatialIndex* KShapeDataSet::getSpatialIndex(bool build) {
    if (m_writable || !m_shp) return nullptr;
    if (!m_spatialIndexSought && !openSpatialIndexFile()) {
        if (!build) return nullptr;
        m_spatialIndexSought = true;
        m_spatialIndex = KShapeQuadTree::build(*m_shp);
        KCPDebug(kTag, "built over %d records", m_shp->record_count);
    }
    return m_spatialIndex.get();
}

bool KShapeDataSet::wantsSpatialIndexGrown() {
    if (m_writable || !m_shp || m_spatialIndexSought) return false;
    return !openSpatialIndexFile();
}

void KShapeDataSet::keepGrownSpatialIndex(std::unique_ptr<KShapeQuadTree> tree) {
    if (m_spatialIndexSought || !tree) return;
    m_spatialIndexSought = true;
    m_spatialIndex = std::move(tree);
    KCPDebug(kTag, "built over %d records", m_shp->record_count);
}

// The .qix beside the files when there is one and it describes them; a
// file that is there but cannot be used is reported once, and left aside.
bool KShapeDataSet::openSpatialIndexFile() {
    if (m_basePath.empty() || m_spatialIndexFileRefused) return false;
    const std::string path = KCPFindEitherCase(m_basePath, "qix");
    std::string problem;
    std::unique_ptr<KShapeQuadTreeFile> tree =
        KShapeQuadTreeFile::open(path, m_shp->record_count, problem);
    if (!tree) {
        if (!problem.empty()) refuseSpatialIndexFile(problem);
        return false;
    }
    m_spatialIndex = std::move(tree);
    m_spatialIndexSought = true;
    return true;
}

void KShapeDataSet::refuseSpatialIndexFile(const std::string& problem) {
    KCPError(KCE_Warning, KCPE_AppDefined, "%s: %s; the spatial index is not used",
             KCPFindEitherCase(m_basePath, "qix").c_str(), problem.c_str());
    m_spatialIndexFileRefused = true;
    m_spatialIndex.reset();
    m_spatialIndexSought = false;
}

void KShapeDataSet::dropSpatialIndex(bool removeFile) {
    m_spatialIndex.reset();
    m_spatialIndexSought = false;
    m_spatialIndexFileRefused = false;
    if (!removeFile || m_basePath.empty()) return;
    for (const char* extension : {".qix", ".QIX"}) std::remove((m_basePath + extension).c_str());
}

void KShapeDataSet::forgetReadWindows() {
    if (m_shp) m_shp->shp_window.invalidate();
    if (m_dbf) m_dbf->window.invalidate();
}
