/*
 * Runs an editing session on a private copy of a paint. The constructor builds the preview frame
 * and buttons, then the optional font page and the symbol page that suits the geometry type, hands
 * both pages a pointer to the copy, and draws the first preview. The pages change the copy in
 * place; UpdatePreview then renders it again into an image and a pixmap. The copy has to outlive
 * the pages, which decides the order of destruction.
 */
#include "symbol_editor/symbol_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "common/symbol_preview.h"
#include "symbol_editor/font_property.h"
#include "symbol_editor/symbol_pages.h"

namespace {

// The dialog's fixed layout, in pixels of its client area.
constexpr QSize kDialogSize(560, 390);
constexpr QRect kPreviewGroup(5, 5, 140, 140);
constexpr int kPreviewSize = 100;
constexpr int kPreviewInset = 5;
constexpr QRect kFontPage(0, 150, 150, 175);
constexpr QRect kPropertiesGroup(155, 5, 400, 345);
constexpr QSize kButtonSize(80, 26);

}  // namespace

CSymbolDlg::CSymbolDlg(const kcp_paint& paint, int geometryType, bool showFontPage, QWidget* parent)
    : QDialog(parent),
      m_paint(new kcp_paint(paint)),
      m_geometryType(geometryType),
      m_showFontPage(showFontPage) {
    setObjectName(QStringLiteral("CSymbolDlg"));
    setWindowTitle(tr("Symbol Property Editor"));
    setFixedSize(kDialogSize);
    // The controls come first: createSymbolPage uses m_properties as the page's parent and takes
    // its size, and UpdatePreview needs m_picture.
    createControls();
    if (m_showFontPage) createFontPage();
    createSymbolPage();
    UpdatePreview();
}

// Left to Qt, the child widgets would be deleted in the base class destructor, after the members
// and so after m_paint has let go of the paint. A page that was not made is null, and deleting
// null does nothing.
CSymbolDlg::~CSymbolDlg() {
    // The pages point into the paint: they go first.
    delete m_symbolPage;
    delete m_fontPage;
}

void CSymbolDlg::createControls() {
    auto* preview = new QGroupBox(tr("Preview"), this);
    preview->setGeometry(kPreviewGroup);
    m_picture = new QLabel(preview);
    m_picture->setObjectName(QStringLiteral("picture1019"));
    // Centred in the group and then moved 8 pixels down to clear its title: left is (140 - 100) /
    // 2 = 20 and top is 20 + 8 = 28.
    m_picture->setGeometry((kPreviewGroup.width() - kPreviewSize) / 2,
                           (kPreviewGroup.height() - kPreviewSize) / 2 + 8, kPreviewSize,
                           kPreviewSize);

    m_properties = new QGroupBox(tr("Properties"), this);
    m_properties->setObjectName(QStringLiteral("group1023"));
    m_properties->setGeometry(kPropertiesGroup);

    // The platform's own OK and Cancel, in the platform's order.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    // The top is 390 - 26 - 8 = 356, just under the properties group, which covers 345 pixels from
    // 5 and so ends at 350.
    const int buttonTop = kDialogSize.height() - kButtonSize.height() - 8;
    buttons->setGeometry(QRect(QPoint(kPropertiesGroup.left(), buttonTop),
                               QSize(kPropertiesGroup.width(), kButtonSize.height())));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The label font's page, at the left edge below the preview.
void CSymbolDlg::createFontPage() {
    m_fontPage = new CFontProperty(this);
    m_fontPage->setGeometry(kFontPage);
    m_fontPage->SetPaint(m_paint.get());
}

// The page of the geometry's kind, inside "Properties": 5 pixels in from
// its sides and bottom, 15 below its top (under the group's title).
void CSymbolDlg::createSymbolPage() {
    switch (m_geometryType) {
        case 1:
        case 4:
            m_symbolPage = new CPointSymbolPage(this, m_properties);
            break;
        case 2:
            m_symbolPage = new CLineSymbolPage(this, m_properties);
            break;
        case 3:
        case 5:
            m_symbolPage = new CPolygonSymbolPage(this, m_properties);
            break;
        // Without a page m_symbolPage stays null, so users of symbolPage() must allow for that.
        default:
            return;
    }
    // With the group at 400 x 345 the page gets 390 x 325.
    m_symbolPage->setGeometry(5, 15, m_properties->width() - 10, m_properties->height() - 20);
    m_symbolPage->SetPaint(m_paint.get());
}

void CSymbolDlg::UpdatePreview() {
    // Does nothing as long as createControls has not made the label.
    if (!m_picture) return;
    const KBitmapPtr bitmap(CreatePreviewForGeometry(m_paint.get(), m_geometryType, kPreviewSize,
                                                     kPreviewSize, kPreviewInset, kPreviewInset,
                                                     kPreviewInset, kPreviewInset));
    m_previewImage = BitmapToImage(bitmap.get());
    // A null image sets an empty pixmap, so that no earlier preview stays on show.
    m_picture->setPixmap(m_previewImage.isNull() ? QPixmap() : QPixmap::fromImage(m_previewImage));
}
