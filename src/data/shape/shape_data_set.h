#pragma once
// KShapeDataSet: one shapefile (.shp, .shx and .dbf, with an optional .prj)
// of a shape data source, named after the file without extension.
//
// The set keeps its files open for its whole life. Features and cursors are
// built from the files on demand; record numbers are record indexes of the
// files. Table texts are converted through the table's .cpg encoding
// (KShapeTextCodec), field names included.

#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "data/feature_data_set.h"
#include "data/index/data_set_index.h"
#include "data/shape/shape_text_codec.h"
#include "data/shapefile/dbf_field_names.h"
#include "data/shapefile/dbf_file.h"
#include "data/shapefile/shape_file.h"
#include "data/shapefile/shape_quadtree.h"
#include "kcp/kref.h"

class KData;
class KShapeDataSource;
class KShapeEditSession;
class KShapeFeature;

class KShapeDataSet : public KFeatureDataSet {
public:
    // Its files are closed with it when no layer shows it (KDataSetLink),
    // unless its source is in edit mode: the edits would be lost.
    bool closesWhenUnshown() const override;
    // Takes both handles; holds the CRS (may be absent).
    KShapeDataSet(KShapeDataSource* dataSource, const char* name, SHPInfoPtr shp, DBFInfoPtr dbf,
                  KCoordinateReferenceSystem* crs);
    // Closes both files, the table's header and current record written first.
    ~KShapeDataSet() override;

    // A new KShapeLayer showing the set, owned by the caller.
    KLayer* createLayer() override;
    // The bounds of the .shp header.
    KRect getEnvelope() const override;
    KFeatureCursor* query(const KAttributeFilter* attributeFilter,
                          const KSpatialFilter* spatialFilter) override;
    KFeature* createFeature() override;
    // The table's record count; in edit mode, once an operation has been
    // applied, the number of FIDs (deleted ones included).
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

    // The feature of record index, owned by the caller; none when the shape
    // file has no such record. In edit mode the index is a FID and the
    // feature is as the committed edits leave it; none for a deleted FID.
    KShapeFeature* readFeature(int record);
    // The record's values, texts decoded; none when the table has no such
    // record or it cannot be read.
    std::optional<std::vector<KRef<KData>>> readRow(int record);
    // One value, owned by the caller; none for a logical field, or when the
    // shape file or the table has no such record.
    KData* readValue(int field, int record);
    // The field's bytes in the table as stored, untrimmed and undecoded
    // (valid until the next read of the table): what readValue makes its
    // value from, and nothing else, so equal bytes give equal values. None
    // in edit mode (edits keep values elsewhere) or when readValue would
    // find no record.
    std::optional<std::string_view> readStoredValue(int field, int record);

    // ---- Edit mode (driven by the data source) ----
    // Starts edit mode: every list emptied (made the first time), one FID
    // per record of the shape file. False when the lists cannot be made.
    bool beginEdit();
    // Leaves edit mode; the edits not saved are dropped.
    void endEdit();
    void startEditOperation();
    void stopEditOperation(int currentOperation);
    int undoOperation(int operation);
    int redoOperation(int operation);
    // The edit state while the set is in edit mode, else none.
    KShapeEditSession* getEditSession() const;
    // Starts the lists again over the (saved) files, staying in edit mode.
    void restartEdit();

    // The path of the set's files without extension.
    void setBasePath(std::string basePath) { m_basePath = std::move(basePath); }
    const std::string& getBasePath() const { return m_basePath; }
    // Reads the files a save put in place of the old ones, through handles
    // opened on them by the save.
    void adoptSavedFiles(SHPInfoPtr shp, DBFInfoPtr dbf);
    // The set's files are opened for reading only; a caller that writes
    // records into them directly opens them for writing first. False (the
    // reason reported) when they cannot be written.
    bool openForWriting();

    // The spatial index of the records, for views over part of the set:
    // the .qix beside the files when there is a sound one (a damaged one,
    // or one made for other files, is reported once and left aside), else
    // one built from the records' boxes the first time it is asked for
    // (without build, none is built: the caller walks the records). It is
    // kept while the files stay as they are; none while they may be
    // written, or when no index can be had.
    const KShapeSpatialIndex* getSpatialIndex(bool build = true);
    // Whether a walk over every record should grow the spatial index as it
    // goes (keepGrownSpatialIndex): none is held yet and no usable .qix
    // lies beside the files (one that does becomes the index now).
    bool wantsSpatialIndexGrown();
    // The index grown by such a walk, kept unless one was had meanwhile.
    void keepGrownSpatialIndex(std::unique_ptr<KShapeQuadTree> tree);
    // The .qix was found damaged while searched: says so (once) and leaves
    // the file aside for as long as the set is open; the next
    // getSpatialIndex builds one from the records.
    void refuseSpatialIndexFile(const std::string& problem);
    // Forgets the spatial index; with removeFile, also deletes the .qix
    // beside the files (it no longer describes them).
    void dropSpatialIndex(bool removeFile);

    // The next reads of records and rows go to the files again, not to
    // what the read windows hold from before.
    void forgetReadWindows();

    SHPInfo* getShapeHandle() const { return m_shp.get(); }
    DBFInfo* getTableHandle() const { return m_dbf.get(); }
    const KShapeTextCodec& getTextCodec() const { return m_textCodec; }

private:
    bool hasShapeRecord(int record) const;
    bool passesFilters(int record, const KAttributeFilter* attributeFilter,
                       const KSpatialFilter* spatialFilter);
    bool passesSpatialFilter(int record, const KSpatialFilter& spatialFilter);
    bool searchIndex(const KAttributeFilter& attributeFilter, const KSpatialFilter* spatialFilter,
                     std::vector<int>& passing);
    KShapeFeature* readEditedFeature(int fid);
    KData* readEditedValue(int field, int fid);
    KFeatureCursor* queryEdited(const KAttributeFilter* attributeFilter,
                                const KSpatialFilter* spatialFilter);
    // Replaces a text value by its decoded copy.
    void decodeText(KRef<KData>& value) const;

    SHPInfoPtr m_shp;
    DBFInfoPtr m_dbf;
    KShapeTextCodec m_textCodec;
    KDbfFieldNames m_fieldNames;
    KRef<KCoordinateReferenceSystem> m_crs;
    KDataSetIndex m_index;
    std::string m_basePath;
    std::unique_ptr<KShapeEditSession> m_edit;
    bool openSpatialIndexFile();

    std::unique_ptr<KShapeSpatialIndex> m_spatialIndex;
    bool m_spatialIndexSought = false;
    bool m_spatialIndexFileRefused = false;
    bool m_editing = false;
    bool m_writable = false;
};
