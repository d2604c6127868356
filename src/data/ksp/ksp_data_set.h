#pragma once
// KKspDataSet: one KSP data set (geometry file, record index, .kdb table and
// optional .prj) of a KSP data source, named after its files without
// extension.
//
// The set keeps its files open for its whole life and reads features from
// them on demand; record numbers are the table's record numbers. A record
// whose deleted flag is set in the record index, or that cannot be read,
// yields no feature and is passed over by queries.
//
// Like a shapefile, the set may keep an attribute index file (.kai) beside
// its files; a query whose attribute filter can use it reads only the
// records the index names.

#include <optional>
#include <string>
#include <vector>

#include "data/feature_data_set.h"
#include "data/index/data_set_index.h"
#include "data/ksp/ksp_file.h"
#include "data/shapefile/dbf_field_names.h"
#include "data/shapefile/dbf_file.h"
#include "geometry/geometry_math.h"
#include "kcp/kref.h"

class KData;
class KKspBlockIndex;
class KKspDataSource;
class KKspFeature;

class KKspDataSet : public KFeatureDataSet {
public:
    // Its files are closed with it when no layer shows it (KDataSetLink).
    bool closesWhenUnshown() const override { return true; }
    // Takes both handles; holds the CRS (may be absent).
    KKspDataSet(KKspDataSource* dataSource, const char* name, KSPInfoPtr ksp, DBFInfoPtr dbf,
                KCoordinateReferenceSystem* crs);
    ~KKspDataSet() override;

    // A KKspLayer showing the set, named after it; owned by the caller.
    KLayer* createLayer() override;
    // The minimum and maximum x and y of the geometry file's header.
    KRect getEnvelope() const override;
    // The table's records that are neither deleted nor unreadable and pass
    // both filters: the attribute filter on the record's row, the spatial
    // filter on the record's geometry and bounds. With an index file the
    // filter may answer from it, and then only its candidates are read.
    KFeatureCursor* query(const KAttributeFilter* attributeFilter,
                          const KSpatialFilter* spatialFilter) override;
    // Record number -1: it can never be saved.
    KFeature* createFeature() override;
    // The table's record count.
    int getFeatureCount() const override;
    int getFieldCount() const override;
    // 3 for character fields, 1 for integers, 2 for doubles, 0 for logical
    // fields and indexes out of range.
    int getFieldType(int index) const override;
    // Upper-cased; none when the index is out of range.
    const char* getFieldName(int index) const override;
    // The name cut to 11 characters (blanks at its end dropped when the 11th
    // is one), upper-cased and compared over at most 10 characters.
    int getFieldIndex(const char* name) const override;
    KCoordinateReferenceSystem* getCRS() const override;
    // Closes the attribute index file and deletes it; nothing when none is
    // open.
    void dropIndexes() override;
    // 1 when an index file is open, the field exists and the file lists an
    // index under exactly this name.
    int hasIndex(const char* fieldName) const override;
    // Adds an index of the field, named as given, to the index file (made at
    // the index path when none is open). 0 when the field does not exist or
    // already has an index, or the file cannot be written, or the progress
    // function stopped the build (the file is then as it was).
    int createIndex(const char* fieldName, const KIndexProgress& progress = {}) override;

    // Opens the set's attribute index file beside its files (base.kai), if
    // there is one, and checks it against the table.
    void openIndexFile(const std::string& base);
    // The set's attribute index file, whether it is believed and why not.
    KDataSetIndex& getAttributeIndex() { return m_index; }

    // The feature of record, owned by the caller; none when the geometry
    // file has no such record, or it is deleted or cannot be read.
    KKspFeature* readFeature(int record);
    // The feature of a record already read, owned by the caller.
    KKspFeature* makeFeature(int record, const KSPObject& object);
    // One value, owned by the caller; none for a logical field, or when the
    // geometry file or the table has no such record.
    KData* readValue(int field, int record);

    // The records whose bounds meet the view, read only from the quadtree
    // blocks whose cells meet it (blocks keeps where the blocks lie, and is
    // loaded on first use). Deleted and unreadable records are left out.
    // Answers the number of blocks read, -1 when the blocks cannot be
    // walked.
    int listRecordsInView(KKspBlockIndex& blocks, const KBox& view, std::vector<int>& records);

    KSPInfo* getHandle() const { return m_ksp.get(); }
    DBFInfo* getTableHandle() const { return m_dbf.get(); }

private:
    // Below the geometry file's record count and neither deleted nor
    // unreadable in the record index.
    bool isListed(int record) const;
    bool passesFilters(int record, const KAttributeFilter* attributeFilter,
                       const KSpatialFilter* spatialFilter);
    bool passesSpatialFilter(int record, const KSpatialFilter& spatialFilter);
    // The records the attribute filter finds through the index file that
    // are listed and pass the spatial filter; false when the filter cannot
    // use the index.
    bool searchIndex(const KAttributeFilter& attributeFilter, const KSpatialFilter* spatialFilter,
                     std::vector<int>& passing);

    KSPInfoPtr m_ksp;
    DBFInfoPtr m_dbf;
    KDbfFieldNames m_fieldNames;
    KRef<KCoordinateReferenceSystem> m_crs;
    KDataSetIndex m_index;
};
