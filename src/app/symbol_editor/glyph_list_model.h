#pragma once
// CGlyphListModel: the items of the glyph list, item i showing picture i of
// the glyph pictures and no text. The pictures are handed over whole; the
// view asks only for those it shows, so refilling the list costs nothing
// beyond the pictures themselves.

#include <QAbstractListModel>
#include <QImage>
#include <vector>

class CGlyphListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit CGlyphListModel(QObject* parent = nullptr);

    // Replaces every item by one per picture.
    void setImages(std::vector<QImage> images);
    const std::vector<QImage>& images() const { return m_images; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<QImage> m_images;
};
