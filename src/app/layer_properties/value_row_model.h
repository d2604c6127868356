#pragma once
// CValueRowModel: the rows of the unique render page's value list, columns
// "Symbol" and "Value". The model keeps only each row's image slot (its
// item data); the page answers a row's text and picture when the view asks
// for them, so adding thousands of rows costs no text, picture or item
// object per row, and the view draws only the rows it shows.

#include <QAbstractTableModel>
#include <QPixmap>
#include <functional>
#include <vector>

class CValueRowModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using RowText = std::function<QString(int row)>;
    using RowPicture = std::function<QPixmap(int row)>;

    CValueRowModel(RowText text, RowPicture picture, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Column 0: the picture and, as item data (Qt::UserRole), the slot;
    // column 1: the text.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Appends one row per slot, in one insertion.
    void appendRows(const std::vector<int>& rowSlots);
    void removeRowAt(int row);
    // Removes every row from first on.
    void removeRowsFrom(int first);
    // The row's slot, or -1 for a row out of range.
    int slotOf(int row) const;
    // Tells the view that the row's picture changed.
    void pictureChanged(int row);

private:
    RowText m_text;
    RowPicture m_picture;
    std::vector<int> m_slots;
};
