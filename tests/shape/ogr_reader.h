#pragma once
// GDAL/OGR as the peer the shape driver is checked against: a shapefile
// opened by OGR with its texts decoded through the .cpg to UTF-8 and its
// polygon rings kept in file order, and the geometries and values of both
// readers in one comparable form.

#include <gdal.h>
#include <ogr_api.h>

#include <memory>
#include <string>
#include <vector>

class KData;
class KGeometry;

// An OGR data set with its first layer, closed when the object goes.
class OgrShapefile {
public:
    explicit OgrShapefile(const std::string& path);
    ~OgrShapefile();
    OgrShapefile(const OgrShapefile&) = delete;
    OgrShapefile& operator=(const OgrShapefile&) = delete;

    // None when OGR cannot open the file.
    OGRLayerH layer() const;

private:
    GDALDatasetH m_dataset = nullptr;
};

struct OgrFeatureDestroyer {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using OgrFeature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, OgrFeatureDestroyer>;

// One point string of a geometry (a line, a ring or a single point) with
// its Z and M values where the geometry carries them.
struct FlatPart {
    std::vector<double> x, y, z, m;
};
struct FlatGeometry {
    bool present = false;
    bool hasZ = false;
    bool hasM = false;
    std::vector<FlatPart> parts;
};

FlatGeometry flatten(OGRGeometryH geometry);
FlatGeometry flatten(const KGeometry* geometry);

// Expects the same parts with the same vertices, bit for bit. Z or M that
// only one side carries must be all zeros on that side (a record type with Z
// carries M values even when the file holds none).
void expectSameGeometry(const FlatGeometry& engine, const FlatGeometry& ogr);

// Whether the engine's field type code fits the type OGR gives the field.
bool fieldTypesAgree(int engineType, OGRFieldType ogrType);

// Expects the engine's value of a field to be what OGR reads: equal texts
// (dates as the table's YYYYMMDD), equal numbers bit for bit. Where OGR
// reads null the engine has what the table gives a blank field: one blank
// for a text, 0 for a number. Logical fields have no engine value.
void expectSameValue(const KData* engine, int engineType, OGRFeatureH feature, int field);
