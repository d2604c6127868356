// The Render page: simple and unique renders, the value rows, the symbol
// editor on a click, and the value list.
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <set>

#include "common/symbol_editing.h"
#include "common/user_messages.h"
#include "kcp/kdata.h"
#include "layer_properties/feature_render_page.h"
#include "layer_properties/layer_property.h"
#include "layer_properties/long_work.h"
#include "layer_properties/random_fill.h"
#include "layer_properties/render_preview.h"
#include "layer_properties/simple_render_page.h"
#include "layer_properties/unique_render_page.h"
#include "layer_properties/value_list.h"
#include "layer_properties_tests.h"
#include "map/feature_layer.h"
#include "map/simple_render.h"
#include "map/unique_render.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "symbols/kcp_brush.h"
#include "symbols/kcp_paint.h"

namespace {

// An opaque colour that marks a brush as set by the fake editor. In the engine's order its red is
// 0x56, its green 0x34 and its blue 0x12.
constexpr std::uint32_t kEditedColour = 0xff123456;

// Gives 0 for a missing paint and for a brush that is not solid. The alpha byte of 0 is also zero,
// so such a paint fails a test for an opaque colour.
std::uint32_t brushColour(const kcp_paint* paint) {
    const auto* brush = paint ? dynamic_cast<const kcp_solidbrush*>(paint->m_brush.get()) : nullptr;
    return brush ? brush->m_color : 0;
}

// A symbol editor that counts its calls and answers OK with a new brush
// colour, or Cancel after scribbling over the paint it was given.
struct FakeEditor {
    // The lambda keeps a pointer to this object, so the object must stay in place while it is
    // registered. Cancel returns before the brush is set and leaves the paint as it came; OK hands
    // the paint a new brush to own.
    explicit FakeEditor(bool ok) {
        SetSymbolEditor([this, ok](QWidget*, kcp_paint& paint, int, bool fontPage) {
            ++calls;
            fontPageShown = fontPage;
            if (!ok) return false;
            paint.m_brush.reset(new kcp_solidbrush(kEditedColour));
            return true;
        });
    }
    // Unregisters the lambda, which would otherwise be called with a pointer to a destroyed
    // object.
    ~FakeEditor() { SetSymbolEditor(nullptr); }
    int calls = 0;
    bool fontPageShown = false;
};

// The cast is unchecked, so index 3 must remain the Render page. valueRowSymbolEditor uses the
// same number as the tab index.
CFeatureRenderPage* renderPage(const CLayerProperty& dialog) {
    return static_cast<CFeatureRenderPage*>(dialog.page(3));
}

// findText gives -1 for a name that is not listed, and setting that index leaves the combo box
// without a current field. A misspelt name therefore shows up as missing values, not as an error
// here.
void chooseField(CUniqueRenderPage* page, const char* name) {
    page->fieldList()->setCurrentIndex(page->fieldList()->findText(QString::fromLatin1(name)));
}

// The dialog's render page switched to "Unique Render", its value field
// the named one.
CUniqueRenderPage* uniqueOn(const CLayerProperty& dialog, const char* field) {
    // Row 0 is the simple render and row 1 the unique one. The switch matters to tests that accept
    // the dialog on a layer with a simple render; those that only look at the page's rows or
    // working render can take uniquePage directly.
    renderPage(dialog)->renderTypes()->setCurrentRow(1);
    CUniqueRenderPage* unique = renderPage(dialog)->uniquePage();
    chooseField(unique, field);
    return unique;
}

int rowCount(const QTreeView* rows) {
    return rows->model()->rowCount();
}

// Column 1 holds the value texts and column 0 the symbols. Row 0 is the "default" row, so the
// value in row i is entry i - 1 of the render, and tests that want the values alone take mid(1).
QStringList valueTexts(const QTreeView* rows) {
    QStringList texts;
    for (int i = 0; i < rowCount(rows); ++i) texts << rows->model()->index(i, 1).data().toString();
    return texts;
}

// Goes through the view's current index and not through a mouse click, because a click in column 0
// opens the symbol editor.
void selectRow(QTreeView* rows, int row) {
    rows->setCurrentIndex(rows->model()->index(row, 0));
}

// The colour's hue in degrees, from the engine's 0xAABBGGRR.
double hueOf(std::uint32_t colour) {
    // Red is in the lowest byte, so the bytes are taken apart before QColor sees them. For
    // 0xff123456 that gives red 86, green 52 and blue 18, a hue of about 30 degrees. A grey has no
    // hue: hsvHueF returns -1 for it and the result is -360.
    return QColor(int(colour & 0xff), int((colour >> 8) & 0xff), int((colour >> 16) & 0xff))
               .hsvHueF() *
           360.0;
}

// Hues lie on a circle, so the shorter way round counts: 350 and 10 degrees differ by 340 one way
// and by 20 the other, and the result is 20. For two colours that have a hue the result is at most
// 180.
double hueDistance(std::uint32_t a, std::uint32_t b) {
    const double distance = std::fabs(hueOf(a) - hueOf(b));
    return std::min(distance, 360.0 - distance);
}

// visualRect is in the viewport's coordinates, hence the click on the viewport. The row must be
// laid out and in view, or the rectangle is empty and the click misses; a caller therefore shows
// the Render tab and lets events run first.
void clickCell(QTreeView* rows, int row, int column) {
    const QModelIndex index = rows->model()->index(row, column);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(index).center());
}

}  // namespace

// QTest runs the private slots one after another in a single object, so the tests keep their
// layers and windows in local variables. The symbol editor, the user answerer and the long-work
// watcher are set through global functions and outlast a test unless they are reset.
class RenderPagesTest : public QObject {
    Q_OBJECT

private slots:
    void simpleRenderUntouched() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        // The address is kept, not a copy: OK without a change must leave the very same render
        // object on the layer, not an equal one.
        const KFeatureRender* render = fixture.layer->getRender();
        auto dialog = fixture.openDialog();
        CFeatureRenderPage* page = renderPage(*dialog);
        QCOMPARE(page->renderTypes()->currentItem()->text(), QStringLiteral("Simple Render"));
        // The pictures are compared as images because QPixmap has no comparison of its content.
        QCOMPARE(page->picture()->pixmap().toImage(),
                 QPixmap(QStringLiteral(":/icons/render-simple.xpm")).toImage());
        // isVisibleTo asks whether the unique page would show if the Render page did. The plain
        // isVisible would be false for both while another tab is in front, and would prove
        // nothing.
        QVERIFY(!page->uniquePage()->isVisibleTo(page));
        dialog->accept();
        QCOMPARE(fixture.layer->getRender(), render);
    }

    // Simple to unique: the first field and the old symbol as "default";
    // and back: the default symbol as the simple symbol. The legend follows.
    void simpleToUniqueAndBack() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        // The colour is read out as a number now, since the render that holds it is replaced when
        // the dialog is accepted.
        const std::uint32_t fill =
            brushColour(static_cast<KFeatureRenderSimple*>(fixture.layer->getRender())->getPaint());
        auto toUnique = fixture.openDialog();
        renderPage(*toUnique)->renderTypes()->setCurrentRow(1);
        QCOMPARE(renderPage(*toUnique)->picture()->pixmap().toImage(),
                 QPixmap(QStringLiteral(":/icons/render-unique.xpm")).toImage());
        toUnique->accept();
        QCOMPARE(fixture.layer->getRender()->getType(), int(KFRT_Unique));
        auto* unique = static_cast<KFeatureRenderUnique*>(fixture.layer->getRender());
        QCOMPARE(QString::fromLatin1(unique->getFieldName()), QStringLiteral("AREA"));
        QCOMPARE(unique->getEntryCount(), 0u);
        QCOMPARE(brushColour(unique->getPaint()), fill);
        // The legend has one item for the default symbol and one for each value; with no entries
        // only the default is left.
        QCOMPARE(fixture.layerItem()->childCount(), 1);

        auto toSimple = fixture.openDialog();
        QCOMPARE(renderPage(*toSimple)->renderTypes()->currentRow(), 1);
        // On a layer with a unique render the simple page counts as changed before anything is
        // touched. Its symbol is not yet the layer's, so it has to be applied if the user switches
        // back.
        QVERIFY(renderPage(*toSimple)->simplePage()->isChanged());
        renderPage(*toSimple)->renderTypes()->setCurrentRow(0);
        toSimple->accept();
        QCOMPARE(fixture.layer->getRender()->getType(), int(KFRT_Simple));
        QCOMPARE(
            brushColour(static_cast<KFeatureRenderSimple*>(fixture.layer->getRender())->getPaint()),
            fill);
        QCOMPARE(fixture.layerItem()->childCount(), 1);
    }

    // Clicks the picture twice, first with an editor that answers Cancel and then with one that
    // answers OK. Only the second may mark the page as changed, alter the picture and reach the
    // layer.
    void simpleSymbolEditor() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        auto dialog = fixture.openDialog();
        CSimpleRenderPage* simple = renderPage(*dialog)->simplePage();
        const QImage before = simple->picture()->pixmap().toImage();
        {
            // The inner block ends this editor's registration before the second one is set up, so
            // the two never overlap.
            FakeEditor cancel(false);
            QTest::mouseClick(simple->picture(), Qt::LeftButton);
            QCOMPARE(cancel.calls, 1);
        }
        QVERIFY(!simple->isChanged());
        QCOMPARE(simple->picture()->pixmap().toImage(), before);
        FakeEditor ok(true);
        QTest::mouseClick(simple->picture(), Qt::LeftButton);
        QVERIFY(ok.fontPageShown);
        QVERIFY(simple->isChanged());
        QVERIFY(simple->picture()->pixmap().toImage() != before);
        dialog->accept();
        QCOMPARE(
            brushColour(static_cast<KFeatureRenderSimple*>(fixture.layer->getRender())->getPaint()),
            kEditedColour);
    }

    void addAllValuesThreeDistinct() {
        CLayerFixture fixture(QStringLiteral("vector/storms_three_tracks.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = uniqueOn(*dialog, "TRACK");
        // This test presses the real button, found by its object name, and so also covers its
        // connection to the page. The other tests call AddAllValues directly.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("button1029")),
                          Qt::LeftButton);
        // The exact list also shows that three values are added without the question that a large
        // number of them brings.
        QCOMPARE(catcher.messages, QStringList({"Add values finished."}));
        QCOMPARE(valueTexts(unique->valueList()),
                 QStringList({"default", "KATIA", "NADINE", "PHILIPPE"}));
        for (int i = 1; i < 4; ++i) {
            // Row i belongs to entry i - 1, and the shift leaves the alpha byte, which must be
            // 0xff. A paint without a solid brush gives 0 and fails as well.
            QCOMPARE(brushColour(unique->workingRender()->getPaintAt(i - 1)) >> 24, 0xffu);
        }
        dialog->accept();
        const auto* render = static_cast<KFeatureRenderUnique*>(fixture.layer->getRender());
        QCOMPARE(render->getEntryCount(), 3u);
        QCOMPARE(QString::fromLatin1(render->getFieldName()), QStringLiteral("TRACK"));
        QCOMPARE(fixture.layerItem()->childCount(), 4);
    }

    // The rows of new values show their symbols before the render holds
    // their paints; after OK the render's paints are the ones shown, and a
    // value added through the value list comes after them, in row order.
    void newValuesShownAsApplied() {
        CLayerFixture fixture(QStringLiteral("vector/storms_three_tracks.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = uniqueOn(*dialog, "TRACK");
        unique->AddAllValues();
        QList<QImage> shown;
        // Starts at 1 to leave out the default row, so shown[i] is the picture of entry i. The
        // pictures have to be taken before accept, for comparison with the paints that the layer's
        // render holds afterwards.
        for (int row = 1; row < rowCount(unique->valueList()); ++row) {
            const QModelIndex symbol = unique->valueList()->model()->index(row, 0);
            shown << symbol.data(Qt::DecorationRole).value<QPixmap>().toImage();
        }
        QCOMPARE(shown.size(), 3);
        const KRef<KData> added(new KDataString("LATER"));
        const KRef<kcp_paint> paint(new kcp_paint);
        paint->m_brush.reset(new kcp_solidbrush(kEditedColour));
        unique->AddValueRow(added.get(), paint.get(), false);
        QCOMPARE(valueTexts(unique->valueList()),
                 QStringList({"default", "KATIA", "NADINE", "PHILIPPE", "LATER"}));
        dialog->accept();
        const auto* render = static_cast<KFeatureRenderUnique*>(fixture.layer->getRender());
        QCOMPARE(render->getEntryCount(), 4u);
        const int type = fixture.layer->getGeometryType();
        for (int i = 0; i < shown.size(); ++i) {
            // Draws the applied paint afresh and compares it pixel by pixel. The size and geometry
            // type must be those used for the rows' pictures, or equal paints would give different
            // images.
            QCOMPARE(RenderPreview(render->getPaintAt(i), type, 100, 20).toImage(), shown[i]);
        }
        // Entries 0 to 2 are the three tracks, so the value added last is entry 3.
        QCOMPARE(QString::fromLatin1(static_cast<KDataString*>(render->getValueAt(3))->getValue()),
                 QStringLiteral("LATER"));
        QCOMPARE(brushColour(render->getPaintAt(3)), kEditedColour);
    }

    // More than a hundred new values: the question says how many were
    // found; No adds the first hundred in value order.
    void addAllValuesSaysHowManyWereFound_data() {
        // The expected rows include the default row: 1 + 100 = 101 after No, and 1 + 177 = 178
        // after Yes.
        QTest::addColumn<bool>("addAll");
        QTest::addColumn<int>("rows");
        QTest::newRow("no") << false << 101;
        QTest::newRow("yes") << true << 178;
    }

    void addAllValuesSaysHowManyWereFound() {
        QFETCH(bool, addAll);
        CLayerFixture fixture(QStringLiteral("vector/ne_countries_110m.shp"));
        QStringList asked;
        // The answerer also receives the closing message, which is why asked ends up with two
        // texts; the answer given to that one does not matter here. The lambda refers to local
        // variables and must not outlive this function.
        SetUserAnswerer([&](const QString& text) {
            asked << text;
            return addAll ? QMessageBox::Yes : QMessageBox::No;
        });
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = renderPage(*dialog)->uniquePage();
        chooseField(unique, "NAME");
        unique->AddAllValues();
        // Reset before the first check, because a failing QCOMPARE returns from the function at
        // once and would leave the answerer pointing at dead variables.
        SetUserAnswerer(nullptr);
        QCOMPARE(asked,
                 QStringList({"177 values were found. Add them all?", "Add values finished."}));
        QTEST(rowCount(unique->valueList()), "rows");
        // presentValues has no element for the default row, hence the one less.
        QCOMPARE(int(unique->presentValues().size()), rowCount(unique->valueList()) - 1);
        const QStringList values = valueTexts(unique->valueList()).mid(1);
        QCOMPARE(values.first(), QStringLiteral("Afghanistan"));
        QStringList sorted = values;
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(values, sorted);
        // The values left out are offered again.
        if (!addAll) {
            CMessageCatcher catcher;
            // After No, 177 - 100 = 77 values are left. Adding them brings the 101 rows to 178
            // without repeating those already there.
            unique->AddAllValues();
            QCOMPARE(rowCount(unique->valueList()), 178);
        }
    }

    // Values come in value order, numbers as numbers: pressures of three
    // digits before those of four.
    void addAllValuesSortsNumbersAsNumbers() {
        CLayerFixture fixture(QStringLiteral("vector/storms_three_tracks.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = uniqueOn(*dialog, "PRES_HPA");
        unique->AddAllValues();
        const QStringList texts = valueTexts(unique->valueList()).mid(1);
        QVERIFY(texts.size() > 2);
        // Makes sure the data holds numbers of both lengths. Without them the loop would prove
        // little, since texts and numbers of equal length sort alike; as texts, "1000" would come
        // before "987".
        QVERIFY(texts.first().size() == 3 && texts.last().size() == 4);
        for (int i = 1; i < texts.size(); ++i) {
            // Strictly less, so a value listed twice fails too.
            QVERIFY2(texts[i - 1].toInt() < texts[i].toInt(), qPrintable(texts.join(' ')));
        }
    }

    // Cancelling keeps the values read so far, and says nothing of having
    // finished.
    void cancelledAddAllValuesIsNotFinished() {
        CLayerFixture fixture(QStringLiteral("vector/us_counties.shp"));
        CMessageCatcher catcher;
        // The watcher's answer says whether to go on: true up to 39 and false from 40. The page
        // then has 40 rows, the default and 39 values.
        SetLongWorkWatcher([](const QString&, int done) { return done < 40; });
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = renderPage(*dialog)->uniquePage();
        chooseField(unique, "GEOID");
        unique->AddAllValues();
        // Comes before the checks, since a failed one leaves the function and the watcher would go
        // on to stop the long work of later tests.
        SetLongWorkWatcher(nullptr);
        QCOMPARE(rowCount(unique->valueList()), 40);
        QVERIFY(catcher.messages.isEmpty());
    }

    // A render on NAME beside a field NAME_EN shows NAME, and Add All
    // Values reads NAME's values.
    void uniquePageShowsRenderField() {
        // Declared before the frame, so the folder is removed only after the window that uses its
        // files is gone.
        QTemporaryDir scratch;
        const QString named = scratch.filePath(QStringLiteral("named.shp"));
        // The query renames two fields so that one name is the beginning of the other. The storm
        // tracks end up in NAME, so the values listed later tell which of the two fields was read.
        QCOMPARE(
            RunProgram(QStringLiteral("ogr2ogr"),
                       {QStringLiteral("-sql"),
                        QStringLiteral("SELECT TRACK AS NAME, OBS_TIME AS NAME_EN "
                                       "FROM storms_three_tracks"),
                        named, TestDataPath(QStringLiteral("vector/storms_three_tracks.shp"))}),
            0);
        auto frame = MakeMainFrame();
        QVERIFY(frame->addData(named));
        auto* layer = static_cast<KFeatureLayer*>(frame->layerList()->selectedLayer());
        const KRef<KFeatureRenderUnique> byName(new KFeatureRenderUnique("NAME"));
        // setRender hands back the render it replaces, which is held here until the test ends. The
        // new render has to be in place before the dialog is built on the layer.
        const KRef<KFeatureRender> old(layer->setRender(byName.get()));
        CMessageCatcher catcher;
        CLayerProperty dialog(layer, frame->layerList(), frame->view(), frame.get());
        dialog.open();
        CUniqueRenderPage* unique = renderPage(dialog)->uniquePage();
        // No field is chosen in this test: the page has to find the render's field by itself, by
        // its whole name.
        QCOMPARE(unique->fieldList()->currentText(), QStringLiteral("NAME"));
        unique->AddAllValues();
        QCOMPARE(valueTexts(unique->valueList()),
                 QStringList({"default", "KATIA", "NADINE", "PHILIPPE"}));
        dialog.accept();
        const auto* render = static_cast<KFeatureRenderUnique*>(layer->getRender());
        QCOMPARE(QString::fromLatin1(render->getFieldName()), QStringLiteral("NAME"));
        QCOMPARE(render->getEntryCount(), 3u);
    }

    // New layers get opaque colours of their own, however fast they come:
    // each far round the wheel from the one before, any eight in a row
    // apart from each other.
    void layerFillColoursDistinct() {
        std::vector<std::uint32_t> colours;
        // Calls in a tight loop show that the colours do not depend on time passing between them.
        for (int i = 0; i < 400; ++i) colours.push_back(NextLayerFillColour());
        QCOMPARE(std::set<std::uint32_t>(colours.begin(), colours.end()).size(), colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i) {
            QCOMPARE(colours[i] >> 24, 0xffu);
            // j runs up to i + 7, so colour i is compared with the seven after it, a group of
            // eight; near the end the group is cut short, and 398 is compared with 399 alone.
            for (std::size_t j = i + 1; j < std::min(i + 8, colours.size()); ++j) {
                const double apart = hueDistance(colours[i], colours[j]);
                // Direct neighbours must be more than 90 degrees apart, of 180 at most. The others
                // need only 25, because eight hues spread evenly over 360 degrees are no more than
                // 45 apart.
                QVERIFY2(apart > (j == i + 1 ? 90.0 : 25.0), qPrintable(QString::number(apart)));
            }
        }
    }

    // Values added by commands in the same second, and the default symbol,
    // all have colours of their own.
    void valueFillColoursDistinct() {
        CLayerFixture fixture(QStringLiteral("vector/storms_three_tracks.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = uniqueOn(*dialog, "TRACK");
        // A new list is built in each round from the values present by then, so its first item is
        // a value not yet on the page. Two rounds add two of the three tracks, and AddAllValues
        // adds the last.
        for (int round = 0; round < 2; ++round) {
            CValueList list(fixture.layer->getFeatureDataSet(), unique->fieldList()->currentIndex(),
                            unique->presentValues(), unique);
            list.list()->item(0)->setSelected(true);
            list.accept();
        }
        unique->AddAllValues();
        const KFeatureRenderUnique* render = unique->workingRender();
        QCOMPARE(render->getEntryCount(), 3u);
        // The set drops duplicates, so its size is 4 only if the default colour and the three
        // value colours all differ.
        std::set<std::uint32_t> colours({brushColour(render->getPaint())});
        for (int i = 0; i < 3; ++i) colours.insert(brushColour(render->getPaintAt(i)));
        QCOMPARE(colours.size(), std::size_t(4));
    }

    void removeAndAddAgain() {
        CLayerFixture fixture(QStringLiteral("vector/storms_three_tracks.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = renderPage(*dialog)->uniquePage();
        chooseField(unique, "TRACK");
        unique->AddAllValues();
        QTreeView* rows = unique->valueList();
        // Nothing is selected yet, which gives the first of the two refusals; the default row
        // gives the second. The check skips message 0, left by AddAllValues.
        unique->RemoveValue();
        selectRow(rows, 0);
        unique->RemoveValue();
        QCOMPARE(catcher.messages.mid(1),
                 QStringList({"No value was selected!", "Default value can not be removed!"}));
        // Row 2 is NADINE, after the default and KATIA.
        selectRow(rows, 2);
        unique->RemoveValue();
        QCOMPARE(valueTexts(rows), QStringList({"default", "KATIA", "PHILIPPE"}));
        QCOMPARE(unique->workingRender()->getEntryCount(), 2u);
        // Slot 0 stands for the default. Removing NADINE clears slot 2 but does not close the gap,
        // so PHILIPPE keeps slot 3 although it is now in row 2.
        QCOMPARE(unique->slotMap(), std::vector<bool>({true, true, false, true}));
        unique->AddAllValues();
        QCOMPARE(valueTexts(rows), QStringList({"default", "KATIA", "PHILIPPE", "NADINE"}));
        // The value that returns goes to the end of the rows, yet the map still has four slots:
        // the free one is used again and no fifth is opened. Row order and slot order may
        // therefore differ.
        QCOMPARE(unique->slotMap(), std::vector<bool>({true, true, true, true}));
        unique->RemoveAllValues();
        QCOMPARE(valueTexts(rows), QStringList({"default"}));
        QCOMPARE(unique->workingRender()->getEntryCount(), 0u);
    }

    void valueFieldChangeKeepsDefault() {
        CLayerFixture fixture(QStringLiteral("vector/storms_three_tracks.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = renderPage(*dialog)->uniquePage();
        chooseField(unique, "TRACK");
        unique->AddAllValues();
        // Taken before the field changes. The change has to clear the value rows and carry the
        // default symbol over to the render on the new field.
        const std::uint32_t fill = brushColour(unique->workingRender()->getPaint());
        chooseField(unique, "FIX_NO");
        QCOMPARE(valueTexts(unique->valueList()), QStringList({"default"}));
        QVERIFY(unique->presentValues().empty());
        QCOMPARE(QString::fromLatin1(unique->workingRender()->getFieldName()),
                 QStringLiteral("FIX_NO"));
        QCOMPARE(brushColour(unique->workingRender()->getPaint()), fill);
    }

    // Only a click in the "Symbol" column opens the editor.
    void valueRowSymbolEditor() {
        CLayerFixture fixture(QStringLiteral("vector/storms_three_tracks.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        dialog->tabs()->setCurrentIndex(3);
        CUniqueRenderPage* unique = uniqueOn(*dialog, "TRACK");
        unique->AddAllValues();
        // Lets the rows take their layout on the tab just shown, since clickCell needs their
        // rectangles.
        QApplication::processEvents();
        FakeEditor editor(true);
        clickCell(unique->valueList(), 2, 1);
        QCOMPARE(editor.calls, 0);
        clickCell(unique->valueList(), 2, 0);
        QCOMPARE(editor.calls, 1);
        // Row 2 is entry 1, while row 0 is the default symbol, which the render keeps apart from
        // its entries. Both must change in the working render at once, before the dialog is
        // accepted.
        QCOMPARE(brushColour(unique->workingRender()->getPaintAt(1)), kEditedColour);
        clickCell(unique->valueList(), 0, 0);
        QCOMPARE(brushColour(unique->workingRender()->getPaint()), kEditedColour);
        dialog->accept();
        const auto* render = static_cast<KFeatureRenderUnique*>(fixture.layer->getRender());
        QCOMPARE(brushColour(render->getPaintAt(1)), kEditedColour);
    }

    // Integers listed as numbers: "9" comes before "10".
    void valueListSortsNumbersAsNumbers() {
        CLayerFixture fixture(QStringLiteral("vector/storms_three_tracks.shp"));
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = renderPage(*dialog)->uniquePage();
        chooseField(unique, "FIX_NO");
        // The empty list of present values means that nothing is left out, so all the numbers of
        // the field appear.
        CValueList list(fixture.layer->getFeatureDataSet(), unique->fieldList()->currentIndex(), {},
                        unique);
        QCOMPARE(list.windowTitle(), QStringLiteral("Values"));
        QListWidget* entries = list.list();
        QStringList texts;
        for (int i = 0; i < entries->count(); ++i) texts << entries->item(i)->text();
        QCOMPARE(texts.size(), 96);
        // The list starts at "1", so positions 7 to 10 hold 8 to 11. Sorted as texts, "10" would
        // stand before "2". The 96 values stay under the limit of 100, so there are no more to
        // report.
        QCOMPARE(texts.mid(7, 4), QStringList({"8", "9", "10", "11"}));
        QVERIFY(!list.hasMoreValues());
        // The chosen entries become rows, in list order, with their values.
        entries->item(0)->setSelected(true);
        entries->item(1)->setSelected(true);
        list.accept();
        QCOMPARE(valueTexts(unique->valueList()), QStringList({"default", "1", "2"}));
        // Index 1 is the second value, "2", as the default is not counted. It must still be an
        // integer and not the text shown in the list, so that it can equal the integers in the
        // data.
        QCOMPARE(unique->presentValues()[1]->getType(), int(KDT_Integer));
    }

    // A field whose values the engine cannot give as numbers or texts (a
    // MapInfo date): the field is listed, Add All Values adds no row for it,
    // the value list opens empty, and the other fields still work.
    void fieldOfAnUnformattableType() {
        QTemporaryDir scratch;
        const QString tab = scratch.filePath(QStringLiteral("tracks.tab"));
        QCOMPARE(RunProgram(QStringLiteral("ogr2ogr"),
                            {QStringLiteral("-f"), QStringLiteral("MapInfo File"), tab,
                             TestDataPath(QStringLiteral("vector/storms_three_tracks.shp"))}),
                 0);
        auto frame = MakeMainFrame();
        QVERIFY(frame->addData(tab));
        CMessageCatcher catcher;
        CLayerProperty dialog(frame->layerList()->selectedLayer(), frame->layerList(),
                              frame->view(), frame.get());
        dialog.open();
        CUniqueRenderPage* unique = uniqueOn(dialog, "OBS_DATE");
        // An unlisted name would have left the index at -1, so this shows that the date field is
        // offered.
        QVERIFY(unique->fieldList()->currentIndex() >= 0);
        unique->AddAllValues();
        // The run counts as finished even though it adds no row.
        QCOMPARE(catcher.messages, QStringList({"Add values finished."}));
        QCOMPARE(valueTexts(unique->valueList()), QStringList({"default"}));
        {
            CValueList list(static_cast<KFeatureLayer*>(frame->layerList()->selectedLayer())
                                ->getFeatureDataSet(),
                            unique->fieldList()->currentIndex(), {}, unique);
            QCOMPARE(list.list()->count(), 0);
        }
        // Changing to a text field on the same page shows that the date field has left nothing
        // behind that stops later work.
        chooseField(unique, "TRACK");
        unique->AddAllValues();
        QCOMPARE(valueTexts(unique->valueList()),
                 QStringList({"default", "KATIA", "NADINE", "PHILIPPE"}));
        dialog.accept();
        QCOMPARE(static_cast<KFeatureLayer*>(frame->layerList()->selectedLayer())
                     ->getRender()
                     ->getType(),
                 int(KFRT_Unique));
    }

    // At most 100 texts, none of the page's values; OK through the button.
    void valueListLimitAndPresentValues() {
        CLayerFixture fixture(QStringLiteral("vector/us_counties.shp"));
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        CUniqueRenderPage* unique = uniqueOn(*dialog, "NAME");
        std::vector<KRef<KData>> present;
        // A separate object with the same text as one in the data: the list has to leave it out by
        // value, not by address.
        present.emplace_back(new KDataString("Mohave"));
        CValueList list(fixture.layer->getFeatureDataSet(), unique->fieldList()->currentIndex(),
                        present, unique);
        QCOMPARE(list.list()->count(), 100);
        QVERIFY(list.hasMoreValues());
        QVERIFY(list.list()->findItems(QStringLiteral("Mohave"), Qt::MatchExactly).isEmpty());
        QVERIFY(!list.list()->findItems(QStringLiteral("Tangipahoa"), Qt::MatchExactly).isEmpty());

        // AddValues does not return while its modal list is open, so the click is queued first and
        // runs inside the list's own event loop. The cast gives null if the active modal widget is
        // something else, such as the properties dialog.
        QTimer::singleShot(0, [] {
            auto* shown = qobject_cast<CValueList*>(QApplication::activeModalWidget());
            if (!shown) return;
            shown->list()->item(3)->setSelected(true);
            QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("button1")),
                              Qt::LeftButton);
        });
        unique->AddValues();
        QVERIFY(unique->isChanged());
        // One chosen entry and the default make two rows. The list built above was never accepted
        // and adds nothing.
        QCOMPARE(rowCount(unique->valueList()), 2);
    }
};

// The static object is constructed before main runs and registers a function that makes the test
// object. main deletes each test after its run, so the function must return a new one.
static CLayerPropertiesTestRegistration registration([]() -> QObject* {
    return new RenderPagesTest;
});

#include "render_pages_test.moc"
