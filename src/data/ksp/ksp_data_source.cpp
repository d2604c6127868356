#include "data/ksp/ksp_data_source.h"

#include <cstdio>
#include <optional>

#include "crs/coordinate_reference_system.h"
#include "data/ksp/ksp_data_set.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"

namespace {

// A WKT text is a few hundred bytes; a longer projection file is not read.
constexpr std::size_t kMaxProjectionText = 64 * 1024;

const char* stringParameter(const KParameters* parameters, const char* name) {
    const KData* value = parameters ? parameters->findParameter(name) : nullptr;
    if (!value || value->getType() != KDT_String) return nullptr;
    return static_cast<const KDataString*>(value)->getValue();
}

// The folder and the name joined. A folder that already ends with a
// separator ("/", or "\" in paths written on Windows) gets none added; an
// empty folder gives the name alone, in the working folder.
std::string dataSetPath(const char* folder, const char* name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path + name;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string text(kMaxProjectionText + 1, '\0');
    const std::size_t length = std::fread(text.data(), 1, text.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || length > kMaxProjectionText) return std::nullopt;
    text.resize(length);
    return text;
}

// The system of the set's projection file (".prj", else ".PRJ"); none when
// there is no such file or its text is not a coordinate system.
KCoordinateReferenceSystem* readProjectionFile(const std::string& base) {
    std::optional<std::string> text = readWholeFile(base + ".prj");
    if (!text) text = readWholeFile(base + ".PRJ");
    if (!text) return nullptr;
    return KCoordinateReferenceSystem::fromWkt(*text);
}

}  // namespace

KKspDataSource::KKspDataSource(KParameters* parameters)
    : KFeatureDataSource("KKspDataSource", parameters) {}

KDataSet* KKspDataSource::openDataSet(const char* name) {
    const char* folder = stringParameter(getParameters(), "DIR");
    if (!name || !folder) return nullptr;
    const std::string base = dataSetPath(folder, name);
    KSPInfoPtr ksp(KSPOpen(base, geometryExtension()));
    if (!ksp) return nullptr;
    // The extension is given so that a name holding a dot keeps it: the
    // table reader cuts the last extension off the path it is given.
    DBFInfoPtr dbf(DBFOpen(base + ".kdb", "KDB"));
    if (!dbf) return nullptr;

    KRef<KCoordinateReferenceSystem> crs(readProjectionFile(base));
    KRef<KDataSet> dataSet(new KKspDataSet(this, name, std::move(ksp), std::move(dbf), crs.get()));
    addDataSet(dataSet.get());
    return dataSet.get();
}

std::string KKspDataSource::geometryExtension() const {
    const char* extension = stringParameter(getParameters(), "KSPEXT");
    return extension ? extension : "ksp";
}
