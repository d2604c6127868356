#pragma once
// CAttributeTableModel: the rows of a feature layer's data set as a Qt
// table model. Nothing is copied up front: the model keeps one cursor over
// the records that pass its filter and reads a row's feature only when the
// view asks for one of its cells, in blocks of neighbouring rows. A small
// cache keeps the blocks read last, so memory depends on what is on screen,
// not on the size of the data set.
//
// Column 0 "FID" is the row's place in the data set's order among the rows
// shown (the running number of the unfiltered table); then one column per
// field. A filter (a where clause) narrows the rows; a sort reorders them
// by one column; the FID column keeps each row's number.
//
// The model holds its layer and the layer's data set, so neither goes away
// under it; when the data set is closed while the table is open (its
// source no longer lists it), the model empties and says so (dataSetLost).

#include <QAbstractTableModel>
#include <QStringList>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kcp/kref.h"

class CWorkProgress;
class KFeature;
class KFeatureCursor;
class KFeatureDataSet;
class KFeatureLayer;
class KFieldFilter;

class CAttributeTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    CAttributeTableModel(KFeatureLayer* layer, QObject* parent = nullptr);
    ~CAttributeTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Shows only the rows passing the where clause (the syntax of
    // KParseWhereClause); an empty clause shows every row. A clause that
    // does not read, or names a field the data set lacks, leaves the rows
    // as they were and why says what is wrong.
    bool setFilter(const QString& clause, QString* why);
    QString filter() const { return m_clause; }
    // Rows of the data set, whatever the filter.
    int totalCount() const;

    // Sorts the rows by the column's values: absent values first, then
    // numbers or texts ascending, equal values in FID order. Column 0 (or
    // any column not a field) brings back FID order. False when cancelled:
    // the order stays as it was.
    bool sortByColumn(int column, CWorkProgress& progress);
    // The column the rows are sorted by; 0 in FID order.
    int sortColumn() const { return m_sortColumn; }

    // The texts of a row, FID first (the cells as shown).
    QStringList rowTexts(int row) const;
    // The feature of a row, owned by the caller; none when it cannot be read.
    KFeature* readFeature(int row) const;

    // The data set while it is open; none once it was closed.
    KFeatureDataSet* dataSet() const;
    KFeatureLayer* layer() const { return m_layer.get(); }
    // Rows kept in the cache now (bounded whatever the table's size).
    int cachedRows() const;

    // Rows read together and blocks kept.
    static constexpr int kBlockRows = 64;
    static constexpr int kCachedBlocks = 32;

signals:
    // The data set was closed while the table showed it.
    void dataSetLost();

private:
    using Row = QStringList;
    struct Block {
        std::vector<Row> rows;
        std::list<int>::iterator age;
    };

    int positionOf(int row) const;
    const Row& cachedRow(int row) const;
    Row readRow(int position) const;
    void dropBlocks();
    void loseDataSet() const;

    KRef<KFeatureLayer> m_layer;
    // Released before the layer: when the layer goes last, its link may
    // close a set nobody else holds.
    KRef<KFeatureDataSet> m_dataSet;
    QStringList m_fieldNames;
    // The filter the cursor was made with lives as long as the cursor.
    std::unique_ptr<KFieldFilter> m_filterObject;
    QString m_clause;
    KRef<KFeatureCursor> m_cursor;
    int m_count = 0;
    // Row -> cursor position; empty in FID order.
    std::vector<int> m_order;
    int m_sortColumn = 0;
    mutable std::unordered_map<int, Block> m_blocks;
    // Block numbers, most recently used first.
    mutable std::list<int> m_ages;
    mutable bool m_lost = false;
};
