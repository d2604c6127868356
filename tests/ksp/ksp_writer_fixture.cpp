/*
 * Supplies the writer tests with sources and reads back the results. memorySet creates a set in
 * memory, addFeature fills it, writeAndOpen writes it to the scratch folder and reopens it as a
 * KSP set, and allFeatures collects its features. All memory sets of one test share a single
 * source, created on first use.
 */
#include "ksp_writer_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/feature_cursor.h"

std::vector<KRef<KFeature>> allFeatures(KFeatureDataSet& set) {
    std::vector<KRef<KFeature>> features;
    KRef<KFeatureCursor> cursor(set.query(nullptr, nullptr));
    // query returns null when no record matches, so an empty set gives an empty list.
    if (!cursor) return features;
    while (KFeature* next = cursor->nextFeature()) features.emplace_back(next);
    return features;
}

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, without an error.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting lets tests compare lists directly.
    std::sort(names.begin(), names.end());
    return names;
}
std::unique_ptr<KPolyline> line(const std::vector<Vertex>& vertices) {
    auto shape = std::make_unique<KPolyline>(0, 1);
    std::vector<double> x, y;
    for (const Vertex& v : vertices) {
        x.push_back(v[0]);
        y.push_back(v[1]);
    }
    shape->addPart(static_cast<int>(vertices.size()), x.data(), y.data());
    // addPart takes x and y only, so z is set vertex by vertex once the part exists.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        shape->setZ(0, static_cast<int>(i), vertices[i][2]);
    }
    return shape;
}

KKspDataSet* KspWriter::writeAndOpen(KFeatureDataSet& source, const char* name,
                                     const KKspWriteOptions& options) {
    if (!KSPWriteDataSet(&source, m_folder.path(name), options)) return nullptr;
    // Passes the extension on, because a set written as "gsf" must also be opened as one.
    return openSet(m_folder.path(), name, options.extension.c_str());
}

KFeatureDataSet* KspWriter::memorySet(
    const char* name, const std::vector<std::pair<const char*, const char*>>& fields) {
    KRef<KParameters> request(new KParameters);
    if (!m_memorySource) {
        m_memorySource.reset(static_cast<KMemoryDataSource*>(m_memoryDriver.open(request.get())));
    }
    addString(*request, "NAME", name);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The parameter names count from 1: the first field uses FIELDNAME1 and FIELDTYPE1.
        const std::string n = std::to_string(i + 1);
        addString(*request, ("FIELDNAME" + n).c_str(), fields[i].first);
        addString(*request, ("FIELDTYPE" + n).c_str(), fields[i].second);
    }
    if (!m_memorySource->createDataSet(request.get())) return nullptr;
    return static_cast<KFeatureDataSet*>(m_memorySource->openDataSet(name));
}

void KspWriter::addFeature(KFeatureDataSet& set, std::unique_ptr<KGeometry> geometry,
                           const std::vector<KData*>& values) {
    KRef<KFeature> feature(set.createFeature());
    feature->setGeometry(std::move(geometry));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Takes over the caller's reference and releases it after setValue. Values may be null,
        // and there may be fewer of them than fields.
        KRef<KData> value(values[i]);
        feature->setValue(static_cast<int>(i), value.get());
    }
    ASSERT_GE(feature->save(), 0);
}
