// What the editor does with input it cannot use: the preview draws what it
// can, or nothing, and the editor stays usable.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editor_test_support.h"
#include "symbol_editor/element_pages.h"
#include "symbol_editor/marker_bmp.h"
#include "symbol_editor/marker_font.h"
#include "symbol_editor/marker_simple.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbols/kcp_paint.h"
#include "symbols/surface.h"

namespace {

// A Windows bitmap header claiming a 24-bit picture of the size, followed
// by only a few bytes of pixels.
void writeBitmapHeader(const QString& path, int width, int height) {
    QByteArray bytes;
    // Appends the low byte first, as the bitmap format stores numbers: put(54, 4) gives 36 00 00
    // 00 in hex.
    auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i) bytes.append(char((value >> (8 * i)) & 0xff));
    };
    bytes.append("BM");
    put(54 + 64, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(quint32(width), 4);
    put(quint32(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    // The size is worked out in 32 bits. For 64 by 64 it claims 12288 bytes where 64 follow; for
    // 40000 by 40000 the product 4800000000 wraps to 505032704.
    put(quint32(width) * 3 * quint32(height), 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    bytes.append(QByteArray(64, '\x7f'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A point dialog showing a glyph marker of DejaVu Sans: "A", or the code.
void chooseGlyphA(CSymbolDlg& dialog, const QString& code = QStringLiteral("65")) {
    // The pages below reuse the name combo1013, so the search stays with direct children to reach
    // the combo that chooses the marker kind.
    dialog.symbolPage()
        ->findChild<QComboBox*>(QStringLiteral("combo1013"), Qt::FindDirectChildrenOnly)
        ->setCurrentIndex(2);
    auto* page = dialog.findChild<CMarkerFont*>();
    auto* faces = Control<QComboBox>(page, "combo1013");
    // A missing face makes findText return -1, which clears the selection, so the tests that use
    // this helper need DejaVu Sans installed.
    faces->setCurrentIndex(faces->findText(QStringLiteral("DejaVu Sans")));
    Control<QLineEdit>(page, "edit1011")->setText(code);
}

const kcp_pointsymbolfont& firstGlyph(const CSymbolDlg& dialog) {
    // The cast is unchecked: call this only after chooseGlyphA has made the first symbol a font
    // marker.
    return static_cast<const kcp_pointsymbolfont&>(*dialog.paint().m_pointstyle->m_symbols.front());
}

}  // namespace

// The slots drive the real controls without showing the dialog, then check stored values, the
// preview or both, since the editor keeps what was entered even when nothing can be drawn from it.
// The time limits catch work that grows with a claimed size instead of with the small preview.
class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void bitmapsThatDoNotLoadDrawNothing() {
        QTemporaryDir folder;
        const QString notABitmap = folder.filePath("text.bmp");
        QFile text(notABitmap);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all\n");
        text.close();
        const QString huge = folder.filePath("huge.bmp");
        writeBitmapHeader(huge, 40000, 40000);
        const QString truncated = folder.filePath("truncated.bmp");
        writeBitmapHeader(truncated, 64, 64);

        // A text file, a picture far too large, one cut short and a path with no file go through
        // the same steps, each with a fresh paint and dialog.
        for (const QString& path : {notABitmap, huge, truncated, folder.filePath("missing.bmp")}) {
            kcp_paint paint;
            CSymbolDlg dialog(paint, 1, false);
            dialog.symbolPage()
                ->findChild<QComboBox*>(QStringLiteral("combo1013"), Qt::FindDirectChildrenOnly)
                ->setCurrentIndex(1);
            // Must be in place before the click, which asks for the file at once.
            CBmpFileAnswer answer(path);
            QElapsedTimer clock;
            clock.start();
            Control<QPushButton>(dialog.findChild<CMarkerBmp*>(), "button1015")->click();
            QVERIFY2(clock.elapsed() < 5000, qPrintable(path));
            const auto& marker = static_cast<const kcp_pointsymbolbmpfile&>(
                *dialog.paint().m_pointstyle->m_symbols.front());
            QCOMPARE(QString::fromStdString(marker.m_filename), path);
            QCOMPARE(marker.m_hasalphacolor, 0);
            if (path == truncated) continue;  // the reader may show what it read
            QVERIFY2(!marker.m_bitmap, qPrintable(path));
            QVERIFY2(!HasInk(dialog.previewImage()), qPrintable(path));
        }
    }

    void aLargeBitmapDrawsItsMiddle() {
        QTemporaryDir folder;
        const QString path = folder.filePath("large.bmp");
        {
            const KBitmapPtr large(createBitmap(3000, 2000));  // black
            QVERIFY(saveBitmapFile(large.get(), path.toLocal8Bit().constData()));
        }
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, false);
        dialog.symbolPage()
            ->findChild<QComboBox*>(QStringLiteral("combo1013"), Qt::FindDirectChildrenOnly)
            ->setCurrentIndex(1);
        CBmpFileAnswer answer(path);
        Control<QPushButton>(dialog.findChild<CMarkerBmp*>(), "button1015")->click();
        // A full 100 ink pixels in the first and last rows show that the picture reaches the
        // preview's edges with no white margin.
        QCOMPARE(InkInRow(dialog.previewImage(), 0), 100);
        QCOMPARE(InkInRow(dialog.previewImage(), 99), 100);
    }

    void fontSizesOutOfRangeStillDraw() {
        struct Case {
            const char* size;
            int stored;
        };
        for (const Case& c : {Case{"0", 0}, Case{"100000", 100000}, Case{"", 0}}) {
            kcp_paint paint;
            CSymbolDlg dialog(paint, 1, false);
            chooseGlyphA(dialog, QStringLiteral("9632"));  // a black square, solid throughout
            // Ink before the edit shows that the face and glyph work, so a blank preview later can
            // be blamed on the size.
            QVERIFY(HasInk(dialog.previewImage()));
            QElapsedTimer clock;
            clock.start();
            Control<QLineEdit>(dialog.findChild<CMarkerFont*>(), "edit1007")
                ->setText(QString::fromLatin1(c.size));
            QVERIFY2(clock.elapsed() < 5000, c.size);
            // Out of range sizes are stored as typed, and empty text as 0; only the drawing
            // adapts.
            QCOMPARE(firstGlyph(dialog).m_font->m_size, c.stored);
            // Size 0 (or none) falls back to the default size; the huge size
            // fills the preview with the middle of the square.
            QVERIFY2(HasInk(dialog.previewImage()), c.size);
        }
    }

    void glyphCodesBeyondTheFontDrawNoGlyph() {
        // 1114112 is 0x110000, one past the last Unicode code, and 55296 is 0xD800, the first
        // surrogate.
        for (const char* code : {"999999999", "1114112", "55296"}) {  // past Unicode, surrogate
            kcp_paint paint;
            CSymbolDlg dialog(paint, 1, false);
            chooseGlyphA(dialog);
            Control<QLineEdit>(dialog.findChild<CMarkerFont*>(), "edit1011")
                ->setText(QString::fromLatin1(code));
            QCOMPARE(firstGlyph(dialog).m_charcode, QByteArray(code).toInt());
            QVERIFY2(!HasInk(dialog.previewImage()), code);
        }
        // A code the face has no glyph for is drawn from a face that has
        // it, or not at all; either way the editor goes on.
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, false);
        chooseGlyphA(dialog);
        // 70000 is 0x11170, beyond 16 bits, so it takes two UTF-16 units. Whether a glyph appears
        // depends on the installed fonts, so just the stored code is checked.
        Control<QLineEdit>(dialog.findChild<CMarkerFont*>(), "edit1011")->setText("70000");
        QCOMPARE(firstGlyph(dialog).m_charcode, 70000);
    }

    void emptyAndHugeNumbers() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 2, false);
        auto* width = Control<QLineEdit>(&dialog, "edit1007");
        width->setText(QString());
        QCOMPARE(dialog.paint().m_pen->m_width, 0);
        // The edit takes digits only, nine at most.
        QTest::keyClicks(width, QStringLiteral("-x1234567890"));
        // The minus sign, the x and the tenth digit, 0, are refused key by key; nine digits always
        // fit a 32-bit int.
        QCOMPARE(width->text(), QStringLiteral("123456789"));
        QCOMPARE(dialog.paint().m_pen->m_width, 123456789);
        QElapsedTimer clock;
        clock.start();
        dialog.UpdatePreview();
        QVERIFY(clock.elapsed() < 5000);

        kcp_paint point;
        CSymbolDlg marker(point, 1, false);
        Control<QComboBox>(marker.findChild<CMarkerSimple*>(), "combo1013")->setCurrentIndex(1);
        auto* rectPage = marker.findChild<CRectPage*>();
        Control<QLineEdit>(rectPage, "edit1011")->setText(QString());
        Control<QLineEdit>(rectPage, "edit1012")->setText(QString());
        // Both casts rest on the choice of index 1 above, which makes the first symbol's element a
        // rectangle.
        const auto& rect =
            static_cast<const kcp_rect&>(*static_cast<const kcp_pointsymbolelement&>(
                                              *marker.paint().m_pointstyle->m_symbols.front())
                                              .m_element);
        // Two empty edits bring all four sides to 0, a rectangle without area, hence the blank
        // preview below.
        QCOMPARE(std::vector<int>({rect.m_left, rect.m_top, rect.m_right, rect.m_bottom}),
                 std::vector<int>({0, 0, 0, 0}));
        QVERIFY(!HasInk(marker.previewImage()));
    }

    void paintsWithoutPartsOpenAndGainThemOnlyWhenEdited() {
        // With all four parts null, opening the dialog must create neither a brush nor a pen; the
        // first edit that needs a part makes it.
        kcp_paint paint(nullptr, nullptr, nullptr, nullptr);
        for (int type : {1, 2, 3}) {
            CSymbolDlg dialog(paint, type, true);
            QVERIFY(!HasInk(dialog.previewImage()));
            QVERIFY(!dialog.paint().m_brush);
            QVERIFY(!dialog.paint().m_pen);
        }
        CSymbolDlg dialog(paint, 3, false);
        CColorAnswer answer(QColor(0, 0, 255));
        QTest::mouseClick(Control<QWidget>(&dialog, "swatch1024"), Qt::LeftButton);
        QVERIFY(dialog.paint().m_brush);
        // Engine colours hold blue above green above red, so blue is 0xffff0000 here and qRgb(0,
        // 0, 255) in the preview.
        QCOMPARE(static_cast<const kcp_solidbrush&>(*dialog.paint().m_brush).m_color, 0xffff0000u);
        QCOMPARE(dialog.previewImage().pixel(50, 50), qRgb(0, 0, 255));

        CSymbolDlg points(paint, 1, false);
        points.symbolPage()
            ->findChild<QComboBox*>(QStringLiteral("combo1013"), Qt::FindDirectChildrenOnly)
            ->setCurrentIndex(0);
        // Choosing a marker kind is the edit that brings the point style and its first symbol into
        // being.
        QCOMPARE(points.paint().m_pointstyle->getSymbolNum(), 1);
    }
};

// Constructed before main runs; the lambda makes the object later, when the tests are collected.
static CEditorTestRegistration registration([]() -> QObject* { return new BadInputTest; });

#include "bad_input_test.moc"
