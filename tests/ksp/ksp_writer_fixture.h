#pragma once
// The fixture of the KSP writer tests (ksp_writer_*_test.cpp): memory sets
// to write from, written into a scratch folder and opened again through the
// KSP driver; and what the tests read back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/feature.h"
#include "data/ksp/ksp_writer.h"
#include "data/memory/memory_data_source.h"
#include "data/memory/memory_driver.h"
#include "geometry/polyline.h"
#include "kcp/kdata.h"
#include "ksp_test_support.h"

std::vector<KRef<KFeature>> allFeatures(KFeatureDataSet& set);
std::string fileBytes(const std::string& path);
// The names in the folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);
// A line through the vertices, with their Z.
std::unique_ptr<KPolyline> line(const std::vector<Vertex>& vertices);

class KspWriter : public KspSourceTest, public ::testing::Test {
protected:
    KKspDataSet* writeAndOpen(KFeatureDataSet& source, const char* name,
                              const KKspWriteOptions& options = {});

    // A memory set with the fields (name, "INT" / "DOUBLE" / "STRING").
    KFeatureDataSet* memorySet(const char* name,
                               const std::vector<std::pair<const char*, const char*>>& fields);

    // Saves a feature with the geometry and the values (absent where null).
    static void addFeature(KFeatureDataSet& set, std::unique_ptr<KGeometry> geometry,
                           const std::vector<KData*>& values = {});

    ScratchFolder m_folder;
    KMemoryDriver m_memoryDriver;
    KRef<KMemoryDataSource> m_memorySource;
};
