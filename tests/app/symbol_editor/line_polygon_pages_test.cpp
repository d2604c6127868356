// The dialog around line and polygon symbols: its pages, its preview, and
// what the caller gets back on OK and Cancel.
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "editor_test_support.h"
#include "symbol_editor/font_property.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbol_editor/symbol_editor.h"
#include "symbol_editor/symbol_pages.h"
#include "symbols/kcp_paint.h"

// Opens the dialog for several geometry types, 2 for lines and 3 or 5 for polygons, and samples
// single pixels and spans of the preview to prove where strokes and fills fall. The last
// constructor argument decides whether there is a font page. Edits go to the dialog's own paint,
// and the caller's paint changes only when RunSymbolEditor ends with OK.
class LinePolygonPagesTest : public QObject {
    Q_OBJECT

private slots:
    void lineSymbolShowsOnePenTabAndALineAt45() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 2, true);
        // qobject_cast answers null for another page class, so the check below also proves the
        // kind of page.
        auto* page = qobject_cast<CLineSymbolPage*>(dialog.symbolPage());
        QVERIFY(page);
        QCOMPARE(page->tabs()->count(), 1);
        QCOMPARE(page->tabs()->tabText(0), QStringLiteral("Simple Pen"));
        QVERIFY(dialog.fontPage());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Symbol Property Editor"));

        const QImage& preview = dialog.previewImage();
        QCOMPARE(preview.size(), QSize(100, 100));
        // (100 - 5 - 5) / 2: the inset above is not added back.
        QCOMPARE(InkSpanInRow(preview, 45), std::make_pair(5, 95));
        // Blank rows on both sides prove a stroke one pixel thick.
        QCOMPARE(InkInRow(preview, 44), 0);
        QCOMPARE(InkInRow(preview, 46), 0);
        QCOMPARE(preview.pixel(50, 45), PixelOf(0xff000000));
    }

    void polygonSymbolShowsOneBrushTab() {
        for (int type : {3, 5}) {
            kcp_paint paint;
            static_cast<kcp_solidbrush*>(paint.m_brush.get())->m_color = 0xff00ff00;
            CSymbolDlg dialog(paint, type, false);
            auto* page = qobject_cast<CPolygonSymbolPage*>(dialog.symbolPage());
            QVERIFY(page);
            QCOMPARE(page->tabs()->tabText(0), QStringLiteral("Solid Brush"));
            QVERIFY(!dialog.fontPage());
            // Filled inside the insets, outlined on them.
            QCOMPARE(dialog.previewImage().pixel(50, 50), PixelOf(0xff00ff00));
            // With insets of 5 the outline lies on x = 5, and x = 3 is still background.
            QCOMPARE(dialog.previewImage().pixel(5, 50), PixelOf(0xff000000));
            QCOMPARE(dialog.previewImage().pixel(3, 50), qRgb(255, 255, 255));
        }
    }

    void otherGeometryTypesGetNoPageAndNoPreview() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 7, true);
        // A type without a page is not an error: the dialog still opens, with a null page and a
        // null preview image.
        QVERIFY(!dialog.symbolPage());
        QVERIFY(dialog.previewImage().isNull());
    }

    void penWidthRedrawsAtOnce() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 2, true);
        QCOMPARE(InkInColumn(dialog.previewImage(), 50), 1);
        auto* width = Control<QLineEdit>(&dialog, "edit1007");
        QCOMPARE(width->text(), QStringLiteral("1"));
        // Emptied first, because keyClicks adds to the text: otherwise 1 and 5 would make 15.
        width->clear();
        QTest::keyClicks(width, QStringLiteral("5"));
        QCOMPARE(dialog.paint().m_pen->m_width, 5);
        // A column across the line counts its thickness: 1 before, 5 now.
        QCOMPARE(InkInColumn(dialog.previewImage(), 50), 5);
    }

    void okHandsTheEditBackAndCancelDropsIt() {
        struct Case {
            int answer;
            int widthAfter;
        };
        for (const Case& c : {Case{QDialog::Rejected, 1}, Case{QDialog::Accepted, 5}}) {
            kcp_paint paint;
            int editedWidth = 0;
            // Takes the place of running the dialog: it edits as a user would, then ends with the
            // case's answer.
            CDialogAnswer answer([&](QDialog* dialog) {
                Control<QLineEdit>(dialog, "edit1007")->setText(QStringLiteral("5"));
                // Read while the dialog is alive, to show that the edit took effect even when it
                // is then cancelled.
                editedWidth = static_cast<CSymbolDlg*>(dialog)->paint().m_pen->m_width;
                return c.answer;
            });
            const bool accepted = RunSymbolEditor(nullptr, paint, 2, true);
            QCOMPARE(answer.runs, 1);
            QCOMPARE(editedWidth, 5);
            QCOMPARE(accepted, c.answer == QDialog::Accepted);
            // Cancel leaves the default width of 1, although the dialog's own paint had reached 5.
            QCOMPARE(paint.m_pen->m_width, c.widthAfter);
        }
    }

    void brushPageEditsOutlineWidth() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 3, false);
        Control<QLineEdit>(&dialog, "edit1007")->setText(QStringLiteral("3"));
        QCOMPARE(dialog.paint().m_pen->m_width, 3);
        // A 3-pixel outline on x = 5 covers 4 to 6.
        QCOMPARE(dialog.previewImage().pixel(4, 50), PixelOf(0xff000000));
        QCOMPARE(dialog.previewImage().pixel(6, 50), PixelOf(0xff000000));
    }

    void fontPageEditsTheLabelFontWithoutRedrawing() {
        kcp_paint paint;
        paint.m_pen->m_color = 0xff0000ff;
        CSymbolDlg dialog(paint, 2, true);
        // A copy, not a reference, so that a redraw would show up as a difference below.
        const QImage before = dialog.previewImage();
        auto* faces = Control<QComboBox>(dialog.fontPage(), "combo1034");
        const int narrow = faces->findText(QStringLiteral("Liberation Sans Narrow"));
        // Without the face the index is -1; stopping here avoids clearing the selection.
        QVERIFY(narrow >= 0);
        // Size first, then face: both are checked at the end, so a face change that reset the size
        // would show.
        Control<QLineEdit>(dialog.fontPage(), "edit1035")->setText(QStringLiteral("20"));
        faces->setCurrentIndex(narrow);
        QCOMPARE(dialog.paint().m_font->m_name, std::string("Liberation Sans Narrow"));
        QCOMPARE(dialog.paint().m_font->m_size, 20);
        QCOMPARE(dialog.previewImage(), before);
    }
};

static CEditorTestRegistration registration([]() -> QObject* { return new LinePolygonPagesTest; });

#include "line_polygon_pages_test.moc"
