/*
 * Serves a vector of pictures to a view as a flat list, the row being the picture's index.
 */
#include "symbol_editor/glyph_list_model.h"

#include <QPixmap>

CGlyphListModel::CGlyphListModel(QObject* parent) : QAbstractListModel(parent) {}

void CGlyphListModel::setImages(std::vector<QImage> images) {
    beginResetModel();
    m_images = std::move(images);
    endResetModel();
}

int CGlyphListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is an item, and items of a flat list have no children.
    return parent.isValid() ? 0 : int(m_images.size());
}

QVariant CGlyphListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DecorationRole || !index.isValid() || index.row() >= int(m_images.size())) {
        return QVariant();
    }
    return QPixmap::fromImage(m_images[std::size_t(index.row())]);
}
