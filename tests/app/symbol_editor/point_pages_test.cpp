// The point symbol page: the marker kinds, the shapes of element markers
// and the nested editor of their fill and outline.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/symbol_preview.h"
#include "editor_test_support.h"
#include "symbol_editor/color_swatch.h"
#include "symbol_editor/default_bitmap.h"
#include "symbol_editor/element_pages.h"
#include "symbol_editor/font_faces.h"
#include "symbol_editor/font_property.h"
#include "symbol_editor/glyph_images.h"
#include "symbol_editor/marker_font.h"
#include "symbol_editor/marker_simple.h"
#include "symbol_editor/symbol_dlg.h"
#include "symbol_editor/symbol_pages.h"
#include "symbols/kcp_paint.h"

namespace {

// Drives the symbol dialog through its child widgets and checks both ends of each edit: the paint
// that the dialog holds and the preview image drawn from it. The small helpers look up the marker
// page, its lists and the first symbol afresh on every call, since a change of kind or style can
// swap them. Most tests pick an entry in a list, type into the fields and then read the paint at
// once, without accepting the dialog. The preview has its centre at pixel 50, 50, which the
// expected pixel positions count from.
CPointSymbolPage* pointPage(const CSymbolDlg& dialog) {
    return qobject_cast<CPointSymbolPage*>(dialog.symbolPage());
}

// The marker pages below hold lists named combo1013 too (the styles of a simple marker, the faces
// of a font marker). Looking only at direct children keeps the search on the list of kinds. The
// dialog must show a point page, or pointPage() gives null.
QComboBox* typeList(const CSymbolDlg& dialog) {
    return pointPage(dialog)->findChild<QComboBox*>(QStringLiteral("combo1013"),
                                                    Qt::FindDirectChildrenOnly);
}

// Works only while the simple marker page exists, so the marker kind has to be entry 0 when this
// is called.
QComboBox* styleList(const CSymbolDlg& dialog) {
    return Control<QComboBox>(dialog.findChild<CMarkerSimple*>(), "combo1013");
}

// The reference points into the dialog's own paint and needs at least one symbol there. Fetch it
// again after picking another kind or glyph, as the symbol behind it may have been replaced.
const kcp_pointsymbol& firstSymbol(const CSymbolDlg& dialog) {
    return *dialog.paint().m_pointstyle->m_symbols.front();
}

// The cast is unchecked: call this only while the first symbol is an element marker, not a bitmap
// or font one.
const kcp_element& firstElement(const CSymbolDlg& dialog) {
    return *static_cast<const kcp_pointsymbolelement&>(firstSymbol(dialog)).m_element;
}

QStringList entries(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

}  // namespace

// Qt Test runs each private slot as one test. The slots share no members; each builds its own
// paint and dialog, so a test can be added or moved without upsetting the others.
class PointPagesTest : public QObject {
    Q_OBJECT

private slots:
    void anElementMarkerOpensOnItsShape() {
        kcp_paint paint;
        // Geometry type 4 must lead to the same point page that type 1 gives in the other tests.
        CSymbolDlg dialog(paint, 4, true);
        QComboBox* types = typeList(dialog);
        QCOMPARE(entries(types),
                 QStringList({QStringLiteral("Simple Marker"), QStringLiteral("Bmp Marker"),
                              QStringLiteral("Font Marker")}));
        QCOMPARE(types->currentIndex(), 0);
        QCOMPARE(pointPage(dialog)->tabs()->tabText(0), QStringLiteral("Simple Marker"));
        QCOMPARE(entries(styleList(dialog)),
                 QStringList({QStringLiteral("Elliptical"), QStringLiteral("Rect"),
                              QStringLiteral("Line"), QStringLiteral("Polygon")}));
        QCOMPARE(styleList(dialog)->currentText(), QStringLiteral("Elliptical"));
        QVERIFY(qobject_cast<CEllipticalPage*>(dialog.findChild<CMarkerSimple*>()->elementPage()));
        // The default red ellipse, 10 across, centred in the preview.
        QCOMPARE(dialog.previewImage().pixel(50, 50), PixelOf(0xff000000));
        // Ten across around 50 means from 45 to 55; each end may be one pixel off, because a
        // curved edge can round either way.
        const auto span = InkSpanInRow(dialog.previewImage(), 50);
        QVERIFY(span.first >= 44 && span.first <= 46);
        QVERIFY(span.second >= 54 && span.second <= 56);
    }

    // An odd width can't be split evenly around the centre in whole numbers. The rect keeps equal
    // halves and drops the remainder: 7 gives 3 on each side, so -3 to 3, and 4 gives -2 to 2.
    void rectWidthSevenKeepsTheRectCentred() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, false);
        styleList(dialog)->setCurrentIndex(1);  // "Rect"
        auto* rectPage =
            qobject_cast<CRectPage*>(dialog.findChild<CMarkerSimple*>()->elementPage());
        QVERIFY(rectPage);
        const auto* rect = static_cast<const kcp_rect*>(&firstElement(dialog));
        QCOMPARE(std::vector<int>({rect->m_left, rect->m_top, rect->m_right, rect->m_bottom}),
                 std::vector<int>({-5, -5, 5, 5}));
        QCOMPARE(Control<QLineEdit>(rectPage, "edit1011")->text(), QStringLiteral("10"));
        // Setting the text is enough to change the marker; nothing is accepted or applied in
        // between.
        Control<QLineEdit>(rectPage, "edit1011")->setText(QStringLiteral("7"));
        Control<QLineEdit>(rectPage, "edit1012")->setText(QStringLiteral("4"));
        // Fetched again so that the check doesn't rest on the old element still being the one in
        // the paint.
        rect = static_cast<const kcp_rect*>(&firstElement(dialog));
        QCOMPARE(std::vector<int>({rect->m_left, rect->m_top, rect->m_right, rect->m_bottom}),
                 std::vector<int>({-3, -2, 3, 2}));
        // Drawn from x 47 to 52 and y 48 to 51 (right and bottom excluded).
        QCOMPARE(InkSpanInRow(dialog.previewImage(), 49), std::make_pair(47, 52));
        // The row and column measured run through the rect: row 49 lies within 48 to 51 and column
        // 50 within 47 to 52. With the right edge excluded, 50 + 3 - 1 gives 52.
        QCOMPARE(InkSpanInColumn(dialog.previewImage(), 50), std::make_pair(48, 51));
    }

    // Unlike the rect, which stores edges, the ellipse stores its width and height, so an odd 31
    // is kept whole and the untouched height stays 10.
    void ellipseSizeIsTakenAsItIs() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, false);
        auto* page = dialog.findChild<CMarkerSimple*>()->elementPage();
        Control<QLineEdit>(page, "edit1011")->setText(QStringLiteral("31"));
        const auto& ellipse = static_cast<const kcp_elliptical&>(firstElement(dialog));
        QCOMPARE(ellipse.m_width, 31);
        QCOMPARE(ellipse.m_height, 10);
        const auto span = InkSpanInRow(dialog.previewImage(), 50);
        // A row of 31 pixels has its last pixel 30 after its first; 29 leaves one pixel for
        // rounding at the curved ends.
        QVERIFY(span.second - span.first >= 29);
    }

    void polygonStyleDrawsADiamondTenAcross() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, false);
        styleList(dialog)->setCurrentIndex(3);  // "Polygon"
        QVERIFY(qobject_cast<CPolygonPage*>(dialog.findChild<CMarkerSimple*>()->elementPage()));
        QCOMPARE(firstElement(dialog).getElementType(), int(KCP_ELEMENT_POLYGON));
        const QImage& preview = dialog.previewImage();
        // Both spans are inclusive and reach 5 pixels either way from the centre, so the shape is
        // as high as it is wide.
        QCOMPARE(InkSpanInRow(preview, 50), std::make_pair(45, 55));
        QCOMPARE(InkSpanInColumn(preview, 50), std::make_pair(45, 55));
        // A diamond, not a box: its corners' rows are narrow.
        QVERIFY(InkInRow(preview, 46) <= 3);
        // The top corner is at row 45, so row 43 must be empty. One row below the corner, at 46, a
        // diamond is about 3 pixels wide where a box would show its full width.
        QCOMPARE(InkInRow(preview, 43), 0);
    }

    void lineStyleDrawsAHorizontalStroke() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, false);
        styleList(dialog)->setCurrentIndex(2);  // "Line"
        QVERIFY(qobject_cast<CLinePage*>(dialog.findChild<CMarkerSimple*>()->elementPage()));
        // The stroke starts 5 pixels left of the centre. Row 48, just two above it, must be empty,
        // which rules out a slanted or thick stroke.
        QCOMPARE(InkSpanInRow(dialog.previewImage(), 50).first, 45);
        QCOMPARE(InkInRow(dialog.previewImage(), 48), 0);
    }

    void fontMarkerStartsOnAVisibleGlyphTheFaceHas() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, true);
        typeList(dialog)->setCurrentIndex(2);
        QCOMPARE(pointPage(dialog)->tabs()->count(), 1);
        QCOMPARE(pointPage(dialog)->tabs()->tabText(0), QStringLiteral("Font Marker"));
        const auto& glyph = static_cast<const kcp_pointsymbolfont&>(firstSymbol(dialog));
        QCOMPARE(glyph.getSymbolType(), int(KCP_SYMBOL_FONT));
        // The starting face is the first in enumeration order. That need not be the first entry of
        // the face list, which is sorted by name.
        QCOMPARE(QString::fromStdString(glyph.m_font->m_name), EnumeratedFaces().first());
        QCOMPARE(glyph.m_font->m_size, 12);
        // Not code 0, a control code that previews as nothing.
        QVERIFY(glyph.m_charcode >= 33);
        QVERIFY(HasInk(dialog.previewImage()));
        auto* page = dialog.findChild<CMarkerFont*>();
        // Rows are numbered by character code, so the code serves directly as the row to look up.
        QVERIFY(!page->glyphList()->isRowHidden(glyph.m_charcode));
    }

    void glyphListShowsOnlyTheFacesGlyphs() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, true);
        typeList(dialog)->setCurrentIndex(2);
        auto* page = dialog.findChild<CMarkerFont*>();
        auto* faces = Control<QComboBox>(page, "combo1013");
        faces->setCurrentIndex(faces->findText(QStringLiteral("DejaVu Serif")));
        // Item i stays code i; control codes are not listed, no picture drawn.
        QListView* list = page->glyphList();
        // The list keeps a row for every code from 0 to 255 and hides the unwanted ones. Removing
        // them would shift the rows and break the rule that a row number is its character code.
        QCOMPARE(list->model()->rowCount(), 256);
        QCOMPARE(int(page->glyphImages().size()), 256);
        for (int code = 0; code < 256; ++code) {
            // Codes 0 to 31 and 127 to 159 are control codes, 65 in all, which leaves 191 rows to
            // see. The test relies on the chosen face having a glyph for each of those.
            const bool control = code < 32 || (code >= 127 && code < 160);
            QVERIFY2(list->isRowHidden(code) == control, qPrintable(QString::number(code)));
            QVERIFY(page->glyphImages()[std::size_t(code)].isNull() == control);
        }
        // An item shows its picture alone; text in the display role would be drawn beside it.
        QVERIFY(list->model()->index(65, 0).data(Qt::DisplayRole).toString().isEmpty());
        QCOMPARE(page->glyphImages()[65].size(), QSize(32, 32));
        QVERIFY(HasInk(page->glyphImages()[65]));   // "A"
        // The blank is listed and has a picture, only one without ink. That differs from a control
        // code, whose picture is null.
        QVERIFY(!HasInk(page->glyphImages()[32]));  // the blank
    }

    // Compares each glyph picture, pixel for pixel, with a preview drawn from a real font marker
    // of the same face and code, so the list can't drift from what the marker will look like.
    void glyphPicturesAreTheMarkersPreviews() {
        const std::vector<QImage> pictures = MakeGlyphImages(QStringLiteral("DejaVu Serif"));
        QCOMPARE(int(pictures.size()), 256);
        kcp_paint paint;
        kcp_font font("DejaVu Serif");
        for (int code = 0; code < 256; ++code) {
            // Codes without a picture have nothing to compare; which codes those are is checked in
            // glyphListShowsOnlyTheFacesGlyphs.
            if (pictures[std::size_t(code)].isNull()) continue;
            // setSymbol() hands back the symbol it replaced, and the KRef takes it over so that it
            // is let go at the end of each turn.
            const KRef<kcp_pointsymbol> old(
                paint.m_pointstyle->setSymbol(kcp_pointsymbolfont(font, code)));
            const KBitmapPtr preview(CreatePointPreview(&paint, 32, 32, 0, 0, 0, 0));
            QVERIFY2(pictures[std::size_t(code)] == BitmapToImage(preview.get()),
                     qPrintable(QString::number(code)));
        }
    }

    void aClickedGlyphBecomesTheMarker() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, false);
        dialog.resize(dialog.size());
        // The list has to be shown and laid out, since the test later clicks at a real position in
        // its viewport.
        dialog.show();
        typeList(dialog)->setCurrentIndex(2);
        auto* page = dialog.findChild<CMarkerFont*>();
        auto* faces = Control<QComboBox>(page, "combo1013");
        faces->setCurrentIndex(faces->findText(QStringLiteral("DejaVu Serif")));
        // The face change redraws the list but leaves the marker alone.
        const kcp_pointsymbolfont& started =
            static_cast<const kcp_pointsymbolfont&>(firstSymbol(dialog));
        QCOMPARE(QString::fromStdString(started.m_font->m_name), EnumeratedFaces().first());
        QListView* list = page->glyphList();
        const QModelIndex item = list->model()->index(66, 0);
        // Scrolling comes before visualRect(): for an item out of view the rectangle lies outside
        // the viewport and the click would miss it.
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        // The click puts both the chosen face and the code into the marker, so the symbol is
        // fetched again instead of reading through the earlier reference.
        const auto& glyph = static_cast<const kcp_pointsymbolfont&>(firstSymbol(dialog));
        QCOMPARE(glyph.m_charcode, 66);
        QCOMPARE(glyph.m_font->m_name, std::string("DejaVu Serif"));
        QCOMPARE(Control<QLineEdit>(page, "edit1011")->text(), QStringLiteral("66"));
        QCOMPARE(Control<QLineEdit>(page, "edit1007")->text(), QStringLiteral("12"));
        QVERIFY(HasInk(dialog.previewImage()));

        // Size and code edits go straight to the marker.
        const int smallInk = InkInRow(dialog.previewImage(), 50);
        Control<QLineEdit>(page, "edit1007")->setText(QStringLiteral("40"));
        // Read through the reference taken before the edit, so this relies on size and code edits
        // changing the symbol in place.
        QCOMPARE(glyph.m_font->m_size, 40);
        QVERIFY(InkInRow(dialog.previewImage(), 50) > smallInk);
        // The code field reaches beyond the list, whose last row is 255: 300 has no row but is
        // still taken.
        Control<QLineEdit>(page, "edit1011")->setText(QStringLiteral("300"));
        QCOMPARE(glyph.m_charcode, 300);
    }

    // "Liberation Sans" is also the start of "Liberation Sans Narrow". A list that takes a match
    // on the beginning of a name for a duplicate would lose one of the two.
    void faceListsKeepFacesThatBeginOthers() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, true);
        typeList(dialog)->setCurrentIndex(2);
        QStringList faces = EnumeratedFaces();
        // The enumeration may name a face more than once, while the lists show it once.
        faces.removeDuplicates();
        QVERIFY(faces.contains(QStringLiteral("Liberation Sans")));
        QVERIFY(faces.contains(QStringLiteral("Liberation Sans Narrow")));
        for (const char* name : {"combo1034", "combo1013"}) {
            const QComboBox* list =
                name == std::string("combo1034")
                    ? Control<QComboBox>(dialog.fontPage(), name)
                    : Control<QComboBox>(dialog.findChild<CMarkerFont*>(), name);
            const QStringList shown = entries(list);
            // Equal counts, together with every distinct face being found, prove that the list
            // holds these faces and no others.
            QCOMPARE(shown.size(), faces.size());
            for (const QString& face : faces) QVERIFY2(shown.contains(face), qPrintable(face));
            for (int i = 1; i < shown.size(); ++i) {
                // Neighbours are compared without regard to case, the order in which a reader
                // looks for a name.
                QVERIFY(shown[i - 1].compare(shown[i], Qt::CaseInsensitive) <= 0);
            }
        }
    }

    // The paint names the face in lower case, yet the list must select "Liberation Sans" and not
    // the longer "Liberation Sans Narrow", which begins the same way.
    void aFaceIsSelectedByTheStartOfItsName() {
        kcp_paint paint;
        const KRef<kcp_font> old(paint.setFont(kcp_font("liberation sans")));
        CSymbolDlg dialog(paint, 2, true);
        // The first entry that begins with the name, whatever its case.
        QCOMPARE(Control<QComboBox>(dialog.fontPage(), "combo1034")->currentText(),
                 QStringLiteral("Liberation Sans"));
    }

    void editBrushCopiesFillAndOutlineBack() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, true);
        // Both answers have to exist before the button is clicked, because click() returns only
        // when the nested editor has been answered and closed.
        CColorAnswer green(QColor(0, 200, 0));
        CDialogAnswer answer([](QDialog* nested) {
            auto* editor = static_cast<CSymbolDlg*>(nested);
            // A polygon editor without the font page.
            if (editor->geometryType() != 3 || editor->fontPage()) return int(QDialog::Rejected);
            QTest::mouseClick(Control<CColorSwatch>(editor, "swatch1024"), Qt::LeftButton);
            Control<QLineEdit>(editor, "edit1007")->setText(QStringLiteral("3"));
            return int(QDialog::Accepted);
        });
        Control<QPushButton>(dialog.findChild<CMarkerSimple*>(), "button1015")->click();
        QCOMPARE(answer.runs, 1);
        // The green of 200 is c8 in hexadecimal, under a full alpha of ff.
        QCOMPARE(static_cast<const kcp_solidbrush&>(*dialog.paint().m_brush).m_color, 0xff00c800u);
        QCOMPARE(dialog.paint().m_pen->m_width, 3);
        QCOMPARE(dialog.previewImage().pixel(50, 50), qRgb(0, 200, 0));
    }

    // The nested editor is given a width of 9 and then rejected. The marker's outline must still
    // be 1 wide, so nothing typed there may reach the outer paint before it is accepted.
    void aCancelledEditBrushChangesNothing() {
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, true);
        CDialogAnswer answer([](QDialog* nested) {
            Control<QLineEdit>(nested, "edit1007")->setText(QStringLiteral("9"));
            return int(QDialog::Rejected);
        });
        Control<QPushButton>(dialog.findChild<CMarkerSimple*>(), "button1015")->click();
        QCOMPARE(dialog.paint().m_pen->m_width, 1);
    }

    // Walks through the search order by adding one file at a time: neither place has the bitmap,
    // then only the program's share folder, then both, where the current folder wins.
    void aNewBitmapMarkerFindsTheDefaultBitmap() {
        QTemporaryDir current;
        QTemporaryDir program;
        const QString local = QDir(current.path()).filePath("bmp/default.bmp");
        // Neither there: the current folder's path, drawing nothing.
        QCOMPARE(FindDefaultBitmap(current.path(), program.path() + "/bin"), local);
        QVERIFY(QDir().mkpath(QDir(program.path()).filePath("share/corvane/bmp")));
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_SOURCE_BMP),
                            QDir(program.path()).filePath("share/corvane/bmp/default.bmp")));
        QCOMPARE(FindDefaultBitmap(current.path(), program.path() + "/bin"),
                 QDir::cleanPath(QDir(program.path()).filePath("share/corvane/bmp/default.bmp")));
        QVERIFY(QDir().mkpath(QDir(current.path()).filePath("bmp")));
        QVERIFY(QFile::copy(QStringLiteral(CORVANE_SOURCE_BMP), local));
        QCOMPARE(FindDefaultBitmap(current.path(), program.path() + "/bin"), local);

        // The dialog, run from the folder holding bmp/default.bmp.
        const QString before = QDir::currentPath();
        // The current folder belongs to the whole process. It must be set while the marker kind is
        // chosen, since that is when the default bitmap is looked up.
        QDir::setCurrent(current.path());
        kcp_paint paint;
        CSymbolDlg dialog(paint, 1, false);
        typeList(dialog)->setCurrentIndex(1);
        // Put back before the checks: a failing check leaves the function at once, and later tests
        // would then run in a temporary folder that has been deleted.
        QDir::setCurrent(before);
        const auto& marker = static_cast<const kcp_pointsymbolbmpfile&>(firstSymbol(dialog));
        QCOMPARE(QString::fromStdString(marker.m_filename), local);
        QCOMPARE(marker.m_hasalphacolor, 1);
        // A new bitmap marker starts with its left-out colour switched on and set to opaque white.
        QCOMPARE(marker.m_alphacolor, 0xffffffffu);
        QVERIFY(marker.m_bitmap);
        QCOMPARE(pointPage(dialog)->tabs()->tabText(0), QStringLiteral("Bmp Marker"));
        QCOMPARE(Control<QLineEdit>(dialog.symbolPage(), "edit1007")->text(), local);
        // The white corners are left out; the disc shows.
        QVERIFY(HasInk(dialog.previewImage()));
        QCOMPARE(dialog.previewImage().pixel(43, 43), qRgb(255, 255, 255));
    }
};

// Constructed before main() runs, so the test is known by the time main() asks for the list. The
// function makes the object on the heap and main() deletes it after its run.
static CEditorTestRegistration registration([]() -> QObject* { return new PointPagesTest; });

#include "point_pages_test.moc"
