// The coordinate system of an OGR data set: a projection file next to the
// data file when there is one, else the system OGR reads from the file
// itself (MapInfo keeps it inside the .tab; DXF keeps none).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "crs/coordinate_reference_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/spheroid.h"
#include "data/ogr/ogr_data_set.h"
#include "ogr_test_support.h"

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

KCoordinateReferenceSystem* openSystem(KOGRDriver& driver, const std::string& folder,
                                       const char* extension) {
    KOGRDataSource* source = openOGRSource(driver, folder, extension);
    if (!source) return nullptr;
    auto* dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet("nc"));
    return dataSet ? dataSet->getCRS() : nullptr;
}

TEST(OGRSystem, MapInfoSystemIsTheOneOGRReads) {
    const PeerLayer peer = readPeerLayer(fixturePath(kMapInfoCounties));
    ASSERT_TRUE(peer.hasSystem);
    KOGRDriver driver;
    KCoordinateReferenceSystem* system =
        openSystem(driver, testDataPath(kMapInfoCounties.folder), "tab");
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->getCrsKind(), KCRS_Geographic);
    const auto* geographic = static_cast<KGeographicCoordinateSystem*>(system);
    const KSpheroid* spheroid = geographic->getDatum()->getSpheroid();
    EXPECT_DOUBLE_EQ(spheroid->getSemiMajor(), peer.semiMajor);
    EXPECT_DOUBLE_EQ(spheroid->getInverseFlattening(), peer.inverseFlattening);

    // The shapefile twin is in degrees as well.
    KRef<KCoordinateReferenceSystem> twin(
        KCoordinateReferenceSystem::fromWkt(fileBytes(testDataPath("vector/nc.prj"))));
    ASSERT_TRUE(twin);
    EXPECT_TRUE(system->isSameUnit(twin.get()));
}

TEST(OGRSystem, DxfHasNone) {
    KOGRDriver driver;
    KOGRDataSource* source = openOGRSource(driver, testDataPath(kDxfCounties.folder), "dxf");
    ASSERT_NE(source, nullptr);
    auto* dataSet = dynamic_cast<KOGRDataSet*>(source->openDataSet("nc"));
    ASSERT_NE(dataSet, nullptr);
    EXPECT_EQ(dataSet->getCRS(), nullptr);
}

TEST(OGRSystem, ProjectionFileComesFirst) {
    const std::string projected = fileBytes(testDataPath("vector/NY8_utm18.prj"));
    const struct {
        const char* file;
        std::string text;
        int kind;
    } cases[] = {
        {"nc.prj", projected, KCRS_Projected},
        {"nc.PRJ", projected, KCRS_Projected},
        // A text that is no system leaves the file's own system.
        {"nc.prj", "not a coordinate system", KCRS_Geographic},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.file + (" holding " + entry.text.substr(0, 20)));
        ScratchFolder folder;
        folder.copyFrom(kMapInfoCounties.folder);
        folder.write(entry.file, entry.text);
        KOGRDriver driver;
        KCoordinateReferenceSystem* system = openSystem(driver, folder.path().string(), "tab");
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->getCrsKind(), entry.kind);
    }
}

}  // namespace
