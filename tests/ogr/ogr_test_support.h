#pragma once
// Shared set-up of the OGR driver tests: a driver of their own (so that
// tests do not share sources through the registry), the fixture files, and
// the peer: the same files read directly through OGR's C API.

#include <ogr_api.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/feature_data_set.h"
#include "data/ogr/ogr_data_source.h"
#include "data/ogr/ogr_driver.h"
#include "kcp/kref.h"

class KFeature;

// The fixture files: a folder under the test data, the extension and the
// data set name.
struct OGRFixtureFile {
    const char* folder;
    const char* extension;
    const char* name;
};

inline constexpr OGRFixtureFile kMapInfoCounties{"vector/mapinfo", "tab", "nc"};
inline constexpr OGRFixtureFile kDxfCounties{"vector/dxf", "dxf", "nc"};
// Countries whose polygons have holes (South Africa around Lesotho), and
// their MapInfo twin.
inline constexpr OGRFixtureFile kShapefileCountries{"vector", "shp", "ne_countries_110m"};
inline constexpr OGRFixtureFile kMapInfoCountries{"vector/mapinfo", "tab", "ne_countries_110m"};
inline constexpr OGRFixtureFile kShapefileCounties{"vector", "shp", "nc"};

std::string testDataPath(const char* relative);
std::string fixturePath(const OGRFixtureFile& file);

// An OGR source for the folder and extension, from the test's own driver.
KOGRDataSource* openOGRSource(KOGRDriver& driver, const std::string& folder, const char* extension);

using Vertex = std::array<double, 3>;
using Part = std::vector<Vertex>;
// A value as the engine should hold it: absent, int, double or text.
using PeerValue = std::variant<std::monostate, int, double, std::string>;

struct PeerFeature {
    std::vector<PeerValue> values;
    // The engine type code the geometry should have; 0 for no geometry.
    int geometryType = 0;
    // Points of a point or multipoint, one part per line string, every
    // ring of each polygon, its holes after it.
    std::vector<Part> parts;
};

struct PeerLayer {
    std::vector<std::string> fieldNames;
    std::vector<OGRFieldType> fieldTypes;
    std::vector<PeerFeature> features;
    OGREnvelope extent{};
    bool hasSystem = false;
    double semiMajor = 0.0;
    double inverseFlattening = 0.0;
};

// Layer 0 of the file as OGR's C API reads it, in reading order.
PeerLayer readPeerLayer(const std::string& path);
// The peer's reading of a geometry (null: type 0, no parts).
PeerFeature peerGeometry(OGRGeometryH geometry);

// Every position of the data set's reading order that a query returned.
std::vector<int> queriedRecords(KFeatureDataSet& dataSet, const class KAttributeFilter* filter,
                                const class KSpatialFilter* spatial = nullptr);

// Non-fatal checks that the engine feature holds the peer's values and
// geometry.
void expectFeatureMatches(const KFeature& feature, const PeerFeature& peer, int record);

// A fresh empty folder under the system's temporary folder, removed with
// the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes the bytes to a file of that name in the folder.
    void write(const char* name, const std::string& bytes) const;
    // Copies every file of the test data folder into the folder.
    void copyFrom(const char* relativeFolder) const;

private:
    std::filesystem::path m_path;
};
