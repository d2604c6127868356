#pragma once
// Our readers and GDAL/OGR on the same shapefile: counts, extents, every
// vertex with its Z and M, field names and types and every attribute value
// must agree exactly (doubles bit for bit, texts byte for byte, OGR told not
// to recode). The checks report through GoogleTest.

#include <string>

#include "data/shapefile/dbf_file.h"
#include "data/shapefile/shape_file.h"
#include "kcp/kdata.h"
#include "ogr_peer.h"

class PeerCheck {
public:
    // Opens the shapefile with both; false (with a test failure) when either
    // cannot.
    bool open(const std::string& path);

    void expectHeaderAndSchemaAgree();
    void expectEveryRecordAgrees();

private:
    void compareGeometry(const SHPObject& object, OGRGeometryH geometry);
    void compareValue(OGRFeatureH feature, const KData* value, int record, int field);

    SHPInfoPtr m_shp;
    DBFInfoPtr m_dbf;
    OgrPeer m_peer;
};
