// Colour edits through the swatches of every page: the chooser opens on the
// colour, OK changes red, green and blue and never the alpha byte.
#include <QTest>
#include <functional>

#include "editor_test_support.h"
#include "symbol_editor/color_swatch.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbols/kcp_paint.h"

namespace {

// Four different bytes, so a swapped channel shows: blue 0x11, green 0x22, red 0x33, which a
// chooser sees as QColor(0x33, 0x22, 0x11).
constexpr std::uint32_t kHalfAlphaColor = 0x80112233;  // alpha 0x80, red 0x33

// A const paint still yields a symbol that can be changed. The cast is unchecked and holds only
// for a paint whose first symbol is a bitmap marker.
kcp_pointsymbolbmpfile& firstBitmap(const kcp_paint& paint) {
    return static_cast<kcp_pointsymbolbmpfile&>(*paint.m_pointstyle->m_symbols.front());
}

// One swatch to test: prepare puts the half-transparent colour into the paint before the dialog
// opens, and color reads the same field back from the dialog's paint. The page and swatch are
// object names; what is printed when a check fails.
struct SwatchCase {
    const char* what;
    int geometryType;
    const char* page;
    const char* swatch;
    std::function<void(kcp_paint&)> prepare;
    std::function<std::uint32_t(const kcp_paint&)> color;
};

std::vector<SwatchCase> swatchCases() {
    return {
        {"pen of a line", 2, "CPenSimple", "swatch1025",
         [](kcp_paint& p) { p.m_pen->m_color = kHalfAlphaColor; },
         [](const kcp_paint& p) { return p.m_pen->m_color; }},
        {"fill of an area", 3, "CBrushSolid", "swatch1024",
         [](kcp_paint& p) { static_cast<kcp_solidbrush&>(*p.m_brush).m_color = kHalfAlphaColor; },
         [](const kcp_paint& p) { return static_cast<kcp_solidbrush&>(*p.m_brush).m_color; }},
        {"outline of an area", 3, "CBrushSolid", "swatch1025",
         [](kcp_paint& p) { p.m_pen->m_color = kHalfAlphaColor; },
         [](const kcp_paint& p) { return p.m_pen->m_color; }},
        {"label font", 2, "CFontProperty", "swatch1020",
         [](kcp_paint& p) { p.m_font->m_color = kHalfAlphaColor; },
         [](const kcp_paint& p) { return p.m_font->m_color; }},
        {"transparent colour of a bitmap marker", 1, "CMarkerBmp", "swatch1024",
         [](kcp_paint& p) {
             // setSymbol hands back the symbol it replaced; old takes it so that it is released at
             // the end of the lambda.
             const KRef<kcp_pointsymbol> old(
                 p.m_pointstyle->setSymbol(kcp_pointsymbolbmpfile("missing.bmp", kHalfAlphaColor)));
         },
         [](const kcp_paint& p) { return firstBitmap(p).m_alphacolor; }},
    };
}

// Finds the page first, because swatch names repeat from page to page: swatch1024 is both a fill
// and a transparent colour. A missing page gives null.
CColorSwatch* swatchOf(const CSymbolDlg& dialog, const SwatchCase& c) {
    const auto* page = dialog.findChild<QWidget*>(QString::fromLatin1(c.page));
    return Control<CColorSwatch>(page, c.swatch);
}

}  // namespace

class ColorEditTest : public QObject {
    Q_OBJECT

private slots:
    void theSameColourAgainKeepsAlpha() {
        for (const SwatchCase& c : swatchCases()) {
            kcp_paint paint;
            c.prepare(paint);
            // The font page is asked for in every case, as the label font's swatch sits there.
            CSymbolDlg dialog(paint, c.geometryType, true);
            CColorSwatch* swatch = swatchOf(dialog, c);
            QVERIFY2(swatch, c.what);
            CColorAnswer answer(QColor(0x33, 0x22, 0x11));
            QTest::mouseClick(swatch, Qt::LeftButton);
            // One question proves that the click reached the chooser; without this check an
            // unchanged colour could pass for the wrong reason.
            QVERIFY2(answer.asked == 1, c.what);
            QVERIFY2(answer.offered == QColor(0x33, 0x22, 0x11), c.what);
            QVERIFY2(c.color(dialog.paint()) == kHalfAlphaColor, c.what);
        }
    }

    void aNewColourChangesRgbOnlyAndTheSwatch() {
        for (const SwatchCase& c : swatchCases()) {
            kcp_paint paint;
            c.prepare(paint);
            CSymbolDlg dialog(paint, c.geometryType, true);
            CColorSwatch* swatch = swatchOf(dialog, c);
            CColorAnswer answer(QColor(255, 0, 0));
            QTest::mouseClick(swatch, Qt::LeftButton);
            // Only the low three bytes change: 0x80112233 with red chosen becomes 0x800000ff, red
            // being the lowest byte.
            QVERIFY2(c.color(dialog.paint()) == 0x800000ffu, c.what);
            QVERIFY2(swatch->image().size() == QSize(100, 20), c.what);
            // The colour is sampled in the middle, at row 10, because row 0 belongs to the
            // swatch's black border.
            QVERIFY2(swatch->image().pixel(50, 10) == qRgb(255, 0, 0), c.what);
            QVERIFY2(swatch->image().pixel(50, 0) == qRgb(0, 0, 0), c.what);
        }
    }

    void aCancelledChooserChangesNothing() {
        kcp_paint paint;
        paint.m_pen->m_color = kHalfAlphaColor;
        CSymbolDlg dialog(paint, 2, false);
        CColorAnswer cancel{QColor()};
        QTest::mouseClick(Control<CColorSwatch>(&dialog, "swatch1025"), Qt::LeftButton);
        QCOMPARE(dialog.paint().m_pen->m_color, kHalfAlphaColor);
    }

    void aPenColourShowsInThePreview() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 2, false);
        CColorAnswer answer(QColor(0, 0, 255));
        QTest::mouseClick(Control<CColorSwatch>(&dialog, "swatch1025"), Qt::LeftButton);
        // The preview line runs along row 45.
        QCOMPARE(dialog.previewImage().pixel(50, 45), qRgb(0, 0, 255));
    }

    void aChosenTransparentColourIsUsed() {
        kcp_paint paint;
        const KRef<kcp_pointsymbol> old(
            paint.m_pointstyle->setSymbol(kcp_pointsymbolbmpfile("missing.bmp")));
        CSymbolDlg dialog(paint, 1, false);
        CColorAnswer answer(QColor(0, 255, 0));
        QTest::mouseClick(Control<CColorSwatch>(&dialog, "swatch1024"), Qt::LeftButton);
        // The marker was made without a transparent colour, so the flag must come on with the
        // colour.
        QCOMPARE(firstBitmap(dialog.paint()).m_hasalphacolor, 1);
        // The mask leaves the alpha byte out of the check; green reads the same in both byte
        // orders.
        QCOMPARE(firstBitmap(dialog.paint()).m_alphacolor & 0xffffffu, 0x00ff00u);
    }
};

static CEditorTestRegistration registration([]() -> QObject* { return new ColorEditTest; });

#include "color_edit_test.moc"
