#pragma once
// CMarkerFont: the page of a glyph marker: the face, the glyphs the face has
// among its first 256 codes to pick from, and the marker's size and
// character code.

#include <QImage>
#include <vector>

#include "symbol_editor/symbol_property_page.h"

class CGlyphListModel;
class QComboBox;
class QLineEdit;
class QListView;
class kcp_pointsymbolfont;

class CMarkerFont : public CSymbolPropertyPage {
    Q_OBJECT

public:
    CMarkerFont(CSymbolPropertyPage* parentPage, QWidget* parent);
    void SetPaint(kcp_paint* paint) override;

    // The pictures of the glyph list, picture i showing code i (a null
    // picture, its item not listed, where the face has no glyph).
    const std::vector<QImage>& glyphImages() const;
    QListView* glyphList() const { return m_glyphs; }

private:
    kcp_pointsymbolfont* symbol() const;
    void showGlyphs(const QString& face);
    void faceChanged(int entry);
    void glyphClicked(int code);
    void sizeChanged();
    void indexChanged();

    QComboBox* m_faces;   // 1013
    QListView* m_glyphs;  // 1014, in icon view
    CGlyphListModel* m_glyphItems;
    QLineEdit* m_size;   // 1007
    QLineEdit* m_index;  // 1011
};
