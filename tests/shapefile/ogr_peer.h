#pragma once
// GDAL/OGR as the peer the shapefile readers and writers are checked
// against: a layer opened without text recoding, its geometries flattened
// into parts and vertices, its values in a comparable form.

#include <gdal.h>
#include <ogr_api.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// An OGR data set with its first layer, closed when the object goes.
class OgrPeer {
public:
    // Opens path with OGR, with the DBF texts left as bytes and polygon
    // rings kept in file order (each ring read as a polygon of its own).
    static OgrPeer open(const std::string& path);

    OgrPeer() = default;
    OgrPeer(OgrPeer&& other) noexcept : m_dataset(other.m_dataset) { other.m_dataset = nullptr; }
    OgrPeer& operator=(OgrPeer&& other) noexcept;
    ~OgrPeer();

    OGRLayerH layer() const;

private:
    GDALDatasetH m_dataset = nullptr;
};

struct FeatureDestroyer {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using PeerFeature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureDestroyer>;

struct PeerVertex {
    double x, y, z, m;
};
// One point string of a geometry: a line, a ring, or a single point.
struct PeerPart {
    std::vector<PeerVertex> vertices;
};

// The point strings of a geometry in the order OGR holds them.
std::vector<PeerPart> peerParts(OGRGeometryH geometry);

// A field value as OGR gives it, or as our reader's text says OGR should.
struct PeerValue {
    bool isNull = false;
    std::string text;
    double number = 0;
};
bool operator==(const PeerValue& a, const PeerValue& b);
std::ostream& operator<<(std::ostream& out, const PeerValue& value);

PeerValue peerValue(OGRFeatureH feature, int field);

// What OGR shows for a text-like field whose raw text is given: texts
// without their trailing blanks, blank fields and empty dates as null,
// dates as YYYY/MM/DD.
PeerValue peerText(const std::string& raw, char type);

// The OGR field type of a dBASE field.
OGRFieldType peerFieldType(char type, int width, int decimals);
