/*
 * Presents a list of integer slots to Qt's views as a flat two-column table. Text and pictures are
 * fetched through the two callbacks given at construction, by row number rather than by slot, so
 * their owner must keep its own data in the same row order. Every change to m_slots sits between a
 * begin and an end call, which is how attached views keep their indexes and selection in step.
 */
#include "layer_properties/value_row_model.h"

CValueRowModel::CValueRowModel(RowText text, RowPicture picture, QObject* parent)
    : QAbstractTableModel(parent), m_text(std::move(text)), m_picture(std::move(picture)) {}

// A valid parent means a child of a cell; answering 0 there keeps the table flat.
int CValueRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_slots.size());
}

int CValueRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CValueRowModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row >= rowCount()) return {};
    if (index.column() == 0) {
        if (role == Qt::UserRole) return m_slots[std::size_t(row)];
        if (role == Qt::DecorationRole) return m_picture(row);
    } else if (index.column() == 1 && role == Qt::DisplayRole) {
        return m_text(row);
    }
    return {};
}

QVariant CValueRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return tr("Symbol");
    if (section == 1) return tr("Value");
    return {};
}

void CValueRowModel::appendRows(const std::vector<int>& rowSlots) {
    if (rowSlots.empty()) return;
    const int first = rowCount();
    // Qt wants the first and last new row, both inclusive: 3 slots added to 5 rows announce 5 to
    // 7. An empty list would give a last row before the first, hence the early return. Views may
    // ask for the new rows as soon as endInsertRows runs, so the callbacks must be able to answer
    // for them by then.
    beginInsertRows({}, first, first + int(rowSlots.size()) - 1);
    m_slots.insert(m_slots.end(), rowSlots.begin(), rowSlots.end());
    endInsertRows();
}

void CValueRowModel::removeRowAt(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows({}, row, row);
    m_slots.erase(m_slots.begin() + row);
    endRemoveRows();
}

void CValueRowModel::removeRowsFrom(int first) {
    if (first < 0 || first >= rowCount()) return;
    // With 8 rows and first 5, rows 5 to 7 are announced and the resize keeps the first 5 slots.
    beginRemoveRows({}, first, rowCount() - 1);
    m_slots.resize(std::size_t(first));
    endRemoveRows();
}

int CValueRowModel::slotOf(int row) const {
    return row >= 0 && row < rowCount() ? m_slots[std::size_t(row)] : -1;
}

void CValueRowModel::pictureChanged(int row) {
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::DecorationRole});
}
