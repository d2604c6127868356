/*
 * Edits the font a paint holds itself. SetPaint fills the controls from the paint, and the three
 * handlers then write straight into its m_font. A paint may come without a font; the handlers go
 * through editableFont, which gives it one before they read or write it. None of them calls
 * paintChanged.
 */
#include "symbol_editor/font_property.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/combo_height.h"
#include "symbol_editor/color_swatch.h"
#include "symbol_editor/font_faces.h"
#include "symbol_editor/numeric_edit.h"
#include "symbols/kcp_paint.h"

namespace {

// The font a page of a paint without one edits: the paint's default.
kcp_font& editableFont(kcp_paint& paint) {
    // The default is copied out of a temporary paint, which lives until the end of this statement,
    // so the new font is independent of it.
    if (!paint.m_font) paint.m_font.reset(new kcp_font(*kcp_paint().m_font));
    return *paint.m_font;
}

}  // namespace

// There is no parent page to report to, hence the nullptr. The controls start without a parent
// widget; adding them to the group's layout makes the group their owner.
CFontProperty::CFontProperty(QWidget* parent)
    : CSymbolPropertyPage(nullptr, parent),
      m_faces(new QComboBox),
      m_size(MakeNumericEdit(QStringLiteral("edit1035"), nullptr)),
      m_color(new CColorSwatch(QStringLiteral("swatch1020"), nullptr)) {
    setObjectName(QStringLiteral("CFontProperty"));
    m_faces->setObjectName(QStringLiteral("combo1034"));
    SetComboDropHeight(m_faces, 5);

    auto* group = new QGroupBox(QCoreApplication::translate("CSymbolEditor", "Font"), this);
    auto* column = new QVBoxLayout(group);
    column->setSpacing(2);
    column->addWidget(new QLabel(QCoreApplication::translate("CSymbolEditor", "Name:"), group));
    column->addWidget(m_faces);
    column->addWidget(new QLabel(QCoreApplication::translate("CSymbolEditor", "Size:"), group));
    column->addWidget(m_size);
    column->addWidget(new QLabel(QCoreApplication::translate("CSymbolEditor", "Color:"), group));
    column->addWidget(m_color);
    column->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 5);
    layout->addWidget(group);

    connect(m_faces, &QComboBox::currentIndexChanged, this, &CFontProperty::faceChanged);
    connect(m_size, &QLineEdit::textChanged, this, &CFontProperty::sizeChanged);
    connect(m_color, &CColorSwatch::clicked, this, &CFontProperty::editColor);
}

// The paint must not be null, though its font may be; the size and colour are then shown as 0.
void CFontProperty::SetPaint(kcp_paint* paint) {
    CSymbolPropertyPage::SetPaint(paint);
    const kcp_font* font = paint->m_font.get();
    // FillFaceNames and SelectFaceStartingWith send no signals, so showing a paint does not run
    // faceChanged and replace its font.
    FillFaceNames(m_faces);
    SelectFaceStartingWith(m_faces,
                           font ? QString::fromLocal8Bit(font->m_name.c_str()) : QString());
    ShowNumber(m_size, font ? font->m_size : 0);
    m_color->showColor(font ? font->m_color : 0);
}

// A font of the chosen face that keeps the size, colour and underline.
void CFontProperty::faceChanged(int entry) {
    // The index is -1 when no face is selected.
    if (!m_paint || entry < 0) return;
    const kcp_font& old = editableFont(*m_paint);
    kcp_font font(m_faces->itemText(entry).toLocal8Bit().constData());
    // Everything to be kept is read before setFont, because old refers to the font that is about
    // to be replaced.
    font.m_size = old.m_size;
    font.m_color = old.m_color;
    font.m_underline = old.m_underline;
    const KRef<kcp_font> replaced(m_paint->setFont(font));
}

void CFontProperty::sizeChanged() {
    if (!m_paint) return;
    editableFont(*m_paint).m_size = NumberIn(m_size);
}

void CFontProperty::editColor() {
    if (!m_paint) return;
    kcp_font& font = editableFont(*m_paint);
    // EditColor works on the font's own colour, so after it returns true only the swatch is left
    // to update.
    if (!EditColor(this, &font.m_color)) return;
    m_color->showColor(font.m_color);
}
