/*
 * Edits the paint's first point symbol when that is a glyph marker. SetPaint fills the controls
 * and the glyph list from the marker. Choosing a face only redraws the list; clicking a glyph puts
 * a new marker in place of the first symbol, and the size and index edits change the existing
 * marker. The row of an item in the list is its character code, which showGlyphs and glyphClicked
 * both depend on.
 */
#include "symbol_editor/marker_font.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

#include "common/combo_height.h"
#include "symbol_editor/font_faces.h"
#include "symbol_editor/glyph_images.h"
#include "symbol_editor/glyph_list_model.h"
#include "symbol_editor/numeric_edit.h"
#include "symbol_editor/paint_parts.h"
#include "symbols/kcp_paint.h"

CMarkerFont::CMarkerFont(CSymbolPropertyPage* parentPage, QWidget* parent)
    : CSymbolPropertyPage(parentPage, parent),
      m_faces(new QComboBox(this)),
      m_glyphs(new QListView(this)),
      m_glyphItems(new CGlyphListModel(this)),
      m_size(MakeNumericEdit(QStringLiteral("edit1007"), this)),
      m_index(MakeNumericEdit(QStringLiteral("edit1011"), this)) {
    setObjectName(QStringLiteral("CMarkerFont"));
    m_faces->setObjectName(QStringLiteral("combo1013"));
    SetComboDropHeight(m_faces, 5);
    m_glyphs->setObjectName(QStringLiteral("list1014"));
    m_glyphs->setModel(m_glyphItems);
    m_glyphs->setViewMode(QListView::IconMode);
    m_glyphs->setIconSize(QSize(kGlyphImageSize, kGlyphImageSize));
    m_glyphs->setMovement(QListView::Static);
    m_glyphs->setResizeMode(QListView::Adjust);
    // All pictures have the same size, so the view need not measure each item.
    m_glyphs->setUniformItemSizes(true);
    m_glyphs->setSpacing(1);
    // The pictures' own white, around them too (a palette: a style sheet
    // would cost more than building the whole list).
    QPalette white = m_glyphs->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_glyphs->setPalette(white);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->addWidget(new QLabel(tr("Font Name:"), this), 0, 0);
    grid->addWidget(m_faces, 0, 1, 1, 3);
    grid->addWidget(m_glyphs, 1, 0, 1, 4);
    grid->addWidget(new QLabel(tr("Size:"), this), 2, 0);
    grid->addWidget(m_size, 2, 1);
    grid->addWidget(new QLabel(tr("Index:"), this), 2, 2);
    grid->addWidget(m_index, 2, 3);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    connect(m_faces, &QComboBox::currentIndexChanged, this, &CMarkerFont::faceChanged);
    // The row can be passed on as the character code because codes without a glyph are hidden, not
    // removed: code 65 is in row 65 whatever the face lacks.
    connect(m_glyphs, &QListView::clicked, this,
            [this](const QModelIndex& item) { glyphClicked(item.row()); });
    connect(m_size, &QLineEdit::textChanged, this, &CMarkerFont::sizeChanged);
    connect(m_index, &QLineEdit::textChanged, this, &CMarkerFont::indexChanged);
}

// Searched for on each call, since glyphClicked replaces the symbol. Null when there is no paint,
// no symbol or a symbol of another type.
kcp_pointsymbolfont* CMarkerFont::symbol() const {
    kcp_pointsymbol* first = m_paint ? FirstPointSymbol(*m_paint) : nullptr;
    if (!first || first->getSymbolType() != KCP_SYMBOL_FONT) return nullptr;
    return static_cast<kcp_pointsymbolfont*>(first);
}

void CMarkerFont::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    const kcp_pointsymbolfont* glyph = symbol();
    const kcp_font* font = glyph ? glyph->m_font.get() : nullptr;
    const QString face = font ? QString::fromLocal8Bit(font->m_name.c_str()) : QString();
    FillFaceNames(m_faces);
    SelectFaceStartingWith(m_faces, face);
    ShowNumber(m_size, font ? font->m_size : 0);
    ShowNumber(m_index, glyph ? glyph->m_charcode : 0);
    // The face was filled in and selected without signals, so faceChanged has not run and the
    // pictures must be made here. They are of the marker's own face name, even if the drop-down
    // selected a longer name beginning with it, or none.
    showGlyphs(face);
}

const std::vector<QImage>& CMarkerFont::glyphImages() const {
    return m_glyphItems->images();
}

// Pictures of the face's first 256 codes, item i showing code i. Codes the
// face has no glyph for keep their items (so that item i stays code i) but
// are not listed.
void CMarkerFont::showGlyphs(const QString& face) {
    // The model is filled first, because a row can only be hidden once it exists.
    m_glyphItems->setImages(MakeGlyphImages(face));
    const std::vector<QImage>& images = m_glyphItems->images();
    for (int code = 0; code < int(images.size()); ++code)
        m_glyphs->setRowHidden(code, images[std::size_t(code)].isNull());
}

// Only the pictures follow the face; the marker changes when a glyph is
// clicked.
void CMarkerFont::faceChanged(int entry) {
    // An index of -1 means no face is selected; the pictures then stay as they are.
    if (entry >= 0) showGlyphs(m_faces->itemText(entry));
}

void CMarkerFont::glyphClicked(int code) {
    if (!m_paint || code < 0) return;
    // Without a face chosen (none of the list began with the marker's), the
    // marker keeps its face.
    const kcp_pointsymbolfont* old = symbol();
    QString face = m_faces->currentText();
    // The name is taken from the old marker before ReplaceFirstPointSymbol puts another in its
    // place; old is not used after that.
    if (face.isEmpty() && old && old->m_font)
        face = QString::fromLocal8Bit(old->m_font->m_name.c_str());
    // Built from the face name alone, so the old marker's size and colour are not carried over.
    // The size edit is refilled below for that reason.
    const kcp_font font(face.toLocal8Bit().constData());
    ReplaceFirstPointSymbol(*m_paint, kcp_pointsymbolfont(font, code));
    // The edits are refilled after the replacement, so that a change they signal is written to the
    // new marker.
    ShowNumber(m_size, font.m_size);
    ShowNumber(m_index, code);
    paintChanged();
}

void CMarkerFont::sizeChanged() {
    kcp_pointsymbolfont* glyph = symbol();
    // The size belongs to the marker's font, so a marker without one has nothing to change.
    if (!glyph || !glyph->m_font) return;
    glyph->m_font->m_size = NumberIn(m_size);
    paintChanged();
}

// Writes the typed code to the marker; the selection in the glyph list does not follow it.
void CMarkerFont::indexChanged() {
    kcp_pointsymbolfont* glyph = symbol();
    if (!glyph) return;
    glyph->m_charcode = NumberIn(m_index);
    paintChanged();
}
