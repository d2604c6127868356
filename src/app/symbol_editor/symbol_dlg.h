#pragma once
// CSymbolDlg: the "Symbol Property Editor". It edits its own copy of a paint
// for one kind of geometry and shows a 100 x 100 preview that is redrawn
// after every change. The symbol page of the geometry sits in the group
// "Properties"; the page of the paint's label font, when asked for, sits
// below the preview. Whoever opened the dialog reads the edited paint back
// after OK; Cancel simply drops it.

#include <QDialog>
#include <QImage>

#include "kcp/kref.h"
#include "symbols/kcp_paint.h"

class CFontProperty;
class CSymbolPropertyPage;
class QGroupBox;
class QLabel;

class CSymbolDlg : public QDialog {
    Q_OBJECT

public:
    // geometryType: 1 point, 2 line, 3 polygon, 4 multipoint, 5 rectangle
    // (drawn as a polygon); other types get neither page nor preview.
    CSymbolDlg(const kcp_paint& paint, int geometryType, bool showFontPage,
               QWidget* parent = nullptr);
    ~CSymbolDlg() override;

    // Draws the preview again from the paint.
    void UpdatePreview();

    // The paint as edited so far.
    const kcp_paint& paint() const { return *m_paint; }
    int geometryType() const { return m_geometryType; }
    const QImage& previewImage() const { return m_previewImage; }
    CSymbolPropertyPage* symbolPage() const { return m_symbolPage; }
    CFontProperty* fontPage() const { return m_fontPage; }

private:
    void createControls();
    void createFontPage();
    void createSymbolPage();

    KRef<kcp_paint> m_paint;
    int m_geometryType;
    bool m_showFontPage;
    CSymbolPropertyPage* m_symbolPage = nullptr;
    CFontProperty* m_fontPage = nullptr;
    QLabel* m_picture = nullptr;        // 1019
    QGroupBox* m_properties = nullptr;  // 1023
    QImage m_previewImage;
};
