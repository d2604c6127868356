/*
 * Opens vector files through GDAL and reduces their geometries and field values to plain structs
 * that tests can compare. Expected and actual values come by two routes, peerValue from what OGR
 * reports and peerText from raw dBASE text, and meet in operator==. Driver registration and the
 * global options have to precede the first open, so OgrPeer::open sees to them itself.
 */
#include "ogr_peer.h"

#include <cpl_conv.h>

namespace {

// The static local runs its initializer on the first call only, so later opens cost nothing; the
// options set here hold for the whole process.
void registerOnce() {
    static const bool registered = [] {
        GDALAllRegister();
        CPLSetConfigOption("SHAPE_ENCODING", "");
        CPLSetConfigOption("OGR_ORGANIZE_POLYGONS", "SKIP");
        return true;
    }();
    (void)registered;
}

// Walks depth first: a geometry with children adds only what its children add, and a leaf adds one
// part, even when it has no points.
void collectParts(OGRGeometryH geometry, std::vector<PeerPart>& parts) {
    const int children = OGR_G_GetGeometryCount(geometry);
    if (children > 0) {
        for (int i = 0; i < children; ++i) collectParts(OGR_G_GetGeometryRef(geometry, i), parts);
        return;
    }
    PeerPart part;
    const int count = OGR_G_GetPointCount(geometry);
    for (int i = 0; i < count; ++i) {
        PeerVertex v{};
        OGR_G_GetPointZM(geometry, i, &v.x, &v.y, &v.z, &v.m);
        part.vertices.push_back(v);
    }
    parts.push_back(part);
}

}  // namespace

OgrPeer OgrPeer::open(const std::string& path) {
    registerOnce();
    const char* const options[] = {"ENCODING=", nullptr};
    OgrPeer peer;
    peer.m_dataset =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, options, nullptr);
    return peer;
}

// The data set held so far is closed before the other's is taken over, and the source is left null
// so that its destructor closes nothing.
OgrPeer& OgrPeer::operator=(OgrPeer&& other) noexcept {
    if (this != &other) {
        if (m_dataset) GDALClose(m_dataset);
        m_dataset = other.m_dataset;
        other.m_dataset = nullptr;
    }
    return *this;
}

OgrPeer::~OgrPeer() {
    if (m_dataset) GDALClose(m_dataset);
}

OGRLayerH OgrPeer::layer() const {
    return m_dataset ? GDALDatasetGetLayer(m_dataset, 0) : nullptr;
}

std::vector<PeerPart> peerParts(OGRGeometryH geometry) {
    std::vector<PeerPart> parts;
    collectParts(geometry, parts);
    return parts;
}

bool operator==(const PeerValue& a, const PeerValue& b) {
    // Two nulls are equal whatever their text, and number takes no part.
    return a.isNull == b.isNull && (a.isNull || a.text == b.text);
}

std::ostream& operator<<(std::ostream& out, const PeerValue& value) {
    return value.isNull ? out << "(null)" : out << '"' << value.text << '"';
}

PeerValue peerValue(OGRFeatureH feature, int field) {
    PeerValue value;
    value.isNull = !OGR_F_IsFieldSetAndNotNull(feature, field);
    if (value.isNull) return value;
    value.text = OGR_F_GetFieldAsString(feature, field);
    const OGRFieldType type = OGR_Fld_GetType(OGR_F_GetFieldDefnRef(feature, field));
    value.number = type == OFTReal ? OGR_F_GetFieldAsDouble(feature, field)
                                   : static_cast<double>(OGR_F_GetFieldAsInteger64(feature, field));
    return value;
}

PeerValue peerText(const std::string& raw, char type) {
    PeerValue value;
    const std::size_t end = raw.find_last_not_of(' ');
    // OGR takes the empty date of dBASE for no date.
    if (end == std::string::npos || (type == 'D' && raw == "00000000")) {
        value.isNull = true;
        return value;
    }
    value.text = raw.substr(0, end + 1);
    // "20240131" becomes "2024/01/31"; a date text of another length stays as it is.
    if (type == 'D' && value.text.size() == 8)
        value.text =
            value.text.substr(0, 4) + "/" + value.text.substr(4, 2) + "/" + value.text.substr(6, 2);
    return value;
}

OGRFieldType peerFieldType(char type, int width, int decimals) {
    if (type == 'D') return OFTDate;
    if (type != 'N' && type != 'F') return OFTString;
    if (decimals > 0) return OFTReal;
    // Nine digits fit a 32-bit integer and 18 fit a 64-bit one; from width 19 on the field counts
    // as real.
    if (width < 10) return OFTInteger;
    return width < 19 ? OFTInteger64 : OFTReal;
}
