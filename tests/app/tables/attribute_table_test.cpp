// The attribute table: columns and rows as formatted text, rows read as
// they come into view, filter, sort, copy, the selection in the map view,
// and what happens when the data goes bad under the table.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <numeric>

#include "attribute_table/attribute_table_model.h"
#include "attribute_table/attributes_table.h"
#include "attribute_table/work_progress.h"
#include "data/data_source.h"
#include "data/feature.h"
#include "data/feature_cursor.h"
#include "data/feature_data_set.h"
#include "data/feature_data_source.h"
#include "geometry/geometry.h"
#include "kcp/kdata.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "tables_tests.h"

namespace {

// Goes through index() and data() as a view would, so the tests compare the text a user sees. An
// invalid QVariant would come back as empty text, which stays distinct from the "null" the tests
// expect for absent values.
QString cell(const CAttributeTableModel& model, int row, int column) {
    return model.data(model.index(row, column)).toString();
}

// Column 0 is FID, so field i of the data set stands in column i + 1; the tests below rely on that
// offset.
QStringList headers(const CAttributeTableModel& model) {
    QStringList names;
    for (int c = 0; c < model.columnCount(); ++c) {
        names << model.headerData(c, Qt::Horizontal).toString();
    }
    return names;
}

// Values come in the current row order, after any filter or sort. Every row is read, so a caller
// that wants the order from before a sort must take its copy first.
QStringList column(const CAttributeTableModel& model, int c) {
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r) values << cell(model, r, c);
    return values;
}

// Answers for the progress of long work: goes on, or cancels after a
// number of reports.
class CTestProgress : public CWorkProgress {
public:
    // A negative count never cancels. With cancelAfter 1 the first report returns true and the
    // second false, so a cancelled run leaves reports at 2 or more.
    explicit CTestProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    bool advance(qint64, qint64) override {
        // Counted before the comparison, so the report that cancels is included in the number.
        ++reports;
        return m_cancelAfter < 0 || reports <= m_cancelAfter;
    }
    // Public so that a test can check that the work really asked before it stopped.
    int reports = 0;

private:
    int m_cancelAfter;
};

// A table over a layer of the frame, open as the program shows it. The
// window deletes itself when it closes.
QPointer<CAttributesTable> openTable(CMainFrame& frame, KFeatureLayer* layer) {
    // QPointer turns null once the window has deleted itself, where a plain pointer would dangle.
    QPointer<CAttributesTable> table = ShowAttributeTable(frame.view(), layer, &frame);
    // Replaces the window's progress with one that never cancels, so long work started through the
    // window runs to its end without anyone answering.
    table->setProgressFactory([](const QString&) -> std::unique_ptr<CWorkProgress> {
        return std::make_unique<CTestProgress>();
    });
    // Lets the pending show and layout events run, so tests start from a window that has been laid
    // out.
    QApplication::processEvents();
    return table;
}

// Rows are added one by one in the order given, after the old selection is cleared. The Rows flag
// widens the index in column 0 to the whole row, and Select without Clear keeps the rows added
// before.
void selectRows(CAttributesTable& table, const std::vector<int>& rows) {
    table.table()->clearSelection();
    for (const int row : rows) {
        table.table()->selectionModel()->select(
            table.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

}  // namespace

// Qt Test runs each private slot as a test of its own, and each builds its own frame, so no test
// depends on the order. A slot ending in _data supplies the rows for the slot of the same name.
class AttributeTableTest : public QObject {
    Q_OBJECT

private slots:
    void columnsAndRowsOfNamePop() {
        auto frame = MakeMainFrame();
        // The third row pairs an absent name with a population of 0, to show that zero is printed
        // as a number and only the absent value becomes "null".
        KFeatureDataSet* set = MakeMemoryDataSet({{"NAME", "STRING"}, {"POP", "INT"}},
                                                 {{"Ashe", 120}, {"Bertie", -3}, {QVariant(), 0}});
        QVERIFY(set);
        KFeatureLayer* layer = AddDataSetLayer(*frame, set);
        auto table = openTable(*frame, layer);
        QCOMPARE(table->windowTitle(),
                 QStringLiteral("Attribute Table - %1").arg(QString::fromUtf8(layer->getName())));
        const CAttributeTableModel& model = *table->model();
        QCOMPARE(headers(model), (QStringList{"FID", "NAME", "POP"}));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(column(model, 0), (QStringList{"0", "1", "2"}));
        QCOMPARE(column(model, 1), (QStringList{"Ashe", "Bertie", "null"}));
        QCOMPARE(column(model, 2), (QStringList{"120", "-3", "0"}));
        // Found by object name, so renaming the widget breaks this test even if the table looks
        // the same.
        QTableView* view = table->findChild<QTableView*>(QStringLiteral("list1014"));
        QVERIFY(view);
        QCOMPARE(view->columnWidth(0), 100);
        QCOMPARE(view->columnWidth(1), 200);
        QCOMPARE(view->columnWidth(2), 200);
        QVERIFY(view->showGrid());
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(!table->findChild<QPushButton*>(QStringLiteral("IDOK")));
        auto* buttons = table->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        // standardButton() gives NoButton for a null pointer, so the comparison also proves that a
        // button named IDCANCEL exists.
        QCOMPARE(
            buttons->standardButton(table->findChild<QPushButton*>(QStringLiteral("IDCANCEL"))),
            QDialogButtonBox::Close);
    }

    void realsAndAbsentValues() {
        auto frame = MakeMainFrame();
        KFeatureDataSet* set =
            MakeMemoryDataSet({{"AREA", "DOUBLE"}, {"LABEL", "STRING"}, {"N", "INT"}},
                              {{2.5, "x", 1}, {-0.125, QVariant(), QVariant()}, {1e20, "", 7}});
        auto table = openTable(*frame, AddDataSetLayer(*frame, set));
        const CAttributeTableModel& model = *table->model();
        // Reals carry six decimals and no exponent: -0.125 becomes "-0.125000", and 1e20 is
        // written out with all its digits.
        QCOMPARE(column(model, 1),
                 (QStringList{"2.500000", "-0.125000", "100000000000000000000.000000"}));
        // An empty text stays empty and is not taken for an absent value.
        QCOMPARE(column(model, 2), (QStringList{"x", "null", ""}));
        QCOMPARE(column(model, 3), (QStringList{"1", "null", "7"}));
    }

    void noFieldsShowsFidOnly() {
        auto frame = MakeMainFrame();
        // Four features without any values: the row count must come from the features, not from
        // the fields.
        KFeatureDataSet* set = MakeMemoryDataSet({}, {{}, {}, {}, {}});
        auto table = openTable(*frame, AddDataSetLayer(*frame, set));
        QCOMPARE(headers(*table->model()), QStringList{"FID"});
        QCOMPARE(column(*table->model(), 0), (QStringList{"0", "1", "2", "3"}));
    }

    // A shapefile in edit mode: a deleted record is gone, an inserted one
    // is shown, and the rows count from 0 although the records that remain
    // start at record 1.
    void layerInEditMode() {
        // Declared before the frame and so destroyed after it: the folder is removed only when the
        // frame that uses the files is gone. The test edits a copy, which leaves the shared test
        // data as it was.
        QTemporaryDir folder;
        const QString path =
            CopyDataSet(TestDataPath(QStringLiteral("vector/nc.shp")), folder.path());
        auto frame = MakeMainFrame();
        KFeatureLayer* layer = AddLayer(*frame, path);
        QVERIFY(layer);
        KFeatureDataSet* set = layer->getFeatureDataSet();
        // Editing is offered by KFeatureDataSource, while the set hands out a more general source,
        // hence the cast and the check.
        auto* source = dynamic_cast<KFeatureDataSource*>(set->getDataSource());
        QVERIFY(source);
        // An index into the set's fields; the table's column is name + 1 because of FID.
        const int name = set->getFieldIndex("NAME");
        QCOMPARE(source->beginEdit(), 1);
        source->startEditOperation();
        QString firstName, secondName;
        {
            // The inner block makes the KRefs give up the cursor and the features before the edit
            // operation is stopped and the table opens.
            KRef<KFeatureCursor> cursor(set->query(nullptr, nullptr));
            KRef<KFeature> first(cursor->nextFeature());
            KRef<KFeature> second(cursor->nextFeature());
            firstName =
                QString::fromUtf8(static_cast<KDataString*>(first->getValue(name))->getValue());
            secondName =
                QString::fromUtf8(static_cast<KDataString*>(second->getValue(name))->getValue());
            QCOMPARE(first->deleteFeature(), 1);
            KRef<KFeature> added(set->createFeature());
            KRef<KData> text(new KDataString("Newcounty"));
            added->setValue(name, text.get());
            // The new feature takes ownership of its geometry, so it gets a clone; the second
            // feature keeps its own.
            added->setGeometry(std::unique_ptr<KGeometry>(second->getGeometry()->clone()));
            QCOMPARE(added->save(), 1);
        }
        source->stopEditOperation();
        auto table = openTable(*frame, layer);
        const CAttributeTableModel& model = *table->model();
        // One of 100 records deleted and one added leaves 100, so the count alone proves nothing;
        // the names checked below tell the two changes apart.
        QCOMPARE(model.rowCount(), 100);
        QCOMPARE(cell(model, 0, 0), QStringLiteral("0"));
        // With the first record gone, the former second one moves up to row 0 and takes FID 0.
        QCOMPARE(cell(model, 0, name + 1), secondName);
        QVERIFY(!column(model, name + 1).contains(firstName));
        QCOMPARE(cell(model, 99, 0), QStringLiteral("99"));
        QCOMPARE(cell(model, 99, name + 1), QStringLiteral("Newcounty"));
        // The table closes before the edit session ends, so no open window reads the set while
        // that happens.
        table->reject();
        source->endEdit(false);
    }

    // Rows are read as they come into view: jumping to the end reads the
    // rows there, and the cache stays within its blocks however far the
    // table is scrolled.
    void rowsAreReadAsTheyComeIntoView() {
        auto frame = MakeMainFrame();
        KFeatureLayer* layer =
            AddLayer(*frame, TestDataPath(QStringLiteral("vector/us_counties.shp")));
        QVERIFY(layer);
        auto table = openTable(*frame, layer);
        const CAttributeTableModel& model = *table->model();
        // A precondition: with fewer rows than the cache can hold, the limit checked in the loop
        // could not be exceeded and would prove nothing.
        QVERIFY(model.rowCount() >
                CAttributeTableModel::kBlockRows * CAttributeTableModel::kCachedBlocks);
        // Opening may read two blocks at most, not the whole layer.
        QVERIFY(model.cachedRows() <= 2 * CAttributeTableModel::kBlockRows);
        QScrollBar* bar = table->table()->verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += 17) {
            bar->setValue(value);
            // repaint() paints at once, where update() would wait for the event loop; the rows in
            // view are therefore read before the cache is measured.
            table->table()->viewport()->repaint();
            QVERIFY(model.cachedRows() <=
                    CAttributeTableModel::kBlockRows * CAttributeTableModel::kCachedBlocks);
        }
        table->table()->scrollToBottom();
        table->table()->viewport()->repaint();
        const int last = model.rowCount() - 1;
        // Without a sort or filter the FID equals the row number, so a wrong block at the end
        // would show here.
        QCOMPARE(cell(model, last, 0), QString::number(last));
    }

    void sortsByAColumnAndBackToFidOrder() {
        auto frame = MakeMainFrame();
        KFeatureLayer* layer = AddLayer(*frame, TestDataPath(QStringLiteral("vector/nc.shp")));
        auto table = openTable(*frame, layer);
        CAttributeTableModel& model = *table->model();
        const QStringList names = headers(model);
        for (const QString& field :
             {QStringLiteral("NAME"), QStringLiteral("AREA"), QStringLiteral("CRESS_ID")}) {
            const int c = int(names.indexOf(field));
            // The test's own sort of the same values: numbers as numbers,
            // texts by their UTF-8 bytes, ties in FID order.
            std::vector<int> expected(std::size_t(model.rowCount()));
            std::iota(expected.begin(), expected.end(), 0);
            // Copied before the click, because the model's rows change places afterwards while
            // these stay indexed by the original row.
            const QStringList values = column(model, c);
            const bool numeric = field != QStringLiteral("NAME");
            // The indices start in ascending order and the sort is stable, which is what keeps
            // equal values in FID order.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                // The cells are text, and as text "10" would come before "9".
                if (numeric) return values[a].toDouble() < values[b].toDouble();
                // Comparing QStrings would go by UTF-16 units, which order some characters
                // differently from UTF-8 bytes.
                return values[a].toUtf8() < values[b].toUtf8();
            });
            table->headerClicked(c);
            QCOMPARE(model.sortColumn(), c);
            for (int r = 0; r < model.rowCount(); ++r) {
                QCOMPARE(cell(model, r, 0), QString::number(expected[std::size_t(r)]));
                QCOMPARE(cell(model, r, c), values[expected[std::size_t(r)]]);
            }
            // A second click brings back FID order.
            table->headerClicked(c);
            // Column 0, FID, stands for the unsorted state.
            QCOMPARE(model.sortColumn(), 0);
            QCOMPARE(column(model, c), values);
        }
    }

    void cancelledSortKeepsTheOrder() {
        auto frame = MakeMainFrame();
        KFeatureLayer* layer =
            AddLayer(*frame, TestDataPath(QStringLiteral("vector/ne_coastline_50m.shp")));
        // The model is used without a window here, so the test passes its own progress straight to
        // the sort.
        CAttributeTableModel model(layer);
        // Cancels at the second report, so the layer must be large enough for the sort to report
        // twice.
        CTestProgress cancel(1);
        QVERIFY(!model.sortByColumn(1, cancel));
        QCOMPARE(model.sortColumn(), 0);
        QCOMPARE(cell(model, 5, 0), QStringLiteral("5"));
        // Shows that the sort failed because it was told to stop, and not for some other reason
        // before it had asked.
        QVERIFY(cancel.reports >= 2);
    }

    void copiesSelectedRowsAsTabSeparatedText() {
        auto frame = MakeMainFrame();
        KFeatureDataSet* set = MakeMemoryDataSet({{"NAME", "STRING"}, {"POP", "INT"}},
                                                 {{"Ashe", 1}, {"Tab\there", 2}, {"Cary", 3}});
        auto table = openTable(*frame, AddDataSetLayer(*frame, set));
        // Selected in descending order on purpose: the copied text must follow the table's row
        // order, 0 before 2.
        selectRows(*table, {2, 0});
        QTest::keyClick(table->table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("FID\tNAME\tPOP\n0\tAshe\t1\n2\tCary\t3\n"));
        selectRows(*table, {1});
        // The tab inside the value becomes a space, since a real tab would split the name over two
        // columns when pasted.
        QCOMPARE(table->selectionText(), QStringLiteral("FID\tNAME\tPOP\n1\tTab here\t2\n"));
    }

    // Selected rows are drawn over the map image without a redraw; Zoom to
    // Selection fits the view to them.
    void selectionHighlightsAndZooms() {
        auto frame = MakeMainFrame();
        KFeatureLayer* layer = AddLayer(*frame, TestDataPath(QStringLiteral("vector/nc.shp")));
        QVERIFY(layer);
        CCorvaneView* view = frame->view();
        auto table = openTable(*frame, layer);
        // Taken after the table is open, so that only redraws caused by the selection and the zoom
        // count.
        const int redraws = view->redrawCount();
        selectRows(*table, {0, 1});
        QCOMPARE(view->highlight().shapes().size(), std::size_t(2));
        QCOMPARE(view->redrawCount(), redraws);
        // grab() renders the widget as shown, highlight included, whereas the map image alone
        // would not have it.
        const QImage shown = view->grab().toImage();
        int highlighted = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                // Little red with strong green and blue picks out the highlight colour; the limits
                // leave some slack around pure cyan.
                if (c.red() < 60 && c.green() > 200 && c.blue() > 200) ++highlighted;
            }
        }
        QVERIFY2(highlighted > 20, qPrintable(QString::number(highlighted)));

        // The first two counties' extent, from their features.
        KRect expected;
        // The first feature sets the rectangle outright; otherwise whatever a default KRect holds
        // would be merged into the extent.
        bool first = true;
        for (int row : {0, 1}) {
            KRef<KFeature> feature(table->model()->readFeature(row));
            const KGeometryInfo info = feature->getGeometry()->getInfo();
            if (first) {
                // KRect takes left, top, right, bottom, and in map coordinates top is the larger
                // y, so m_maxy comes before m_miny.
                expected = KRect(info.m_minx, info.m_maxy, info.m_maxx, info.m_miny);
                first = false;
            }
            expected.m_left = std::min(expected.m_left, info.m_minx);
            expected.m_right = std::max(expected.m_right, info.m_maxx);
            expected.m_bottom = std::min(expected.m_bottom, info.m_miny);
            expected.m_top = std::max(expected.m_top, info.m_maxy);
        }
        const double scaleBefore = view->control()->m_mapscale;
        QTest::mouseClick(table->findChild<QPushButton*>(QStringLiteral("buttonZoomSelection")),
                          Qt::LeftButton);
        // The zoom redraws exactly once; the selection before it did not redraw at all.
        QCOMPARE(view->redrawCount(), redraws + 1);
        const KRect bounds = view->control()->getMapBounds();
        QVERIFY(view->control()->m_mapscale < scaleBefore / 4);
        // The view must contain the extent, not equal it, because the window's shape differs from
        // that of the counties. The 1e-9 absorbs rounding.
        QVERIFY(bounds.m_left <= expected.m_left + 1e-9 &&
                bounds.m_right >= expected.m_right - 1e-9);
        QVERIFY(bounds.m_bottom <= expected.m_bottom + 1e-9 &&
                bounds.m_top >= expected.m_top - 1e-9);
        // Closing the table takes its highlight away.
        table->accept();
        QVERIFY(view->highlight().isEmpty());
    }

    // ---- Bad input ----

    void dataSetClosedWhileOpen() {
        auto frame = MakeMainFrame();
        KFeatureDataSet* set = MakeMemoryDataSet({{"NAME", "STRING"}}, {{"a"}, {"b"}});
        KFeatureLayer* layer = AddDataSetLayer(*frame, set);
        auto table = openTable(*frame, layer);
        // Shows that the row could be read before the set is closed, so the empty table below is
        // due to the closing.
        QCOMPARE(cell(*table->model(), 1, 1), QStringLiteral("b"));
        set->getDataSource()->closeDataSet(set->getName());
        // The next read notices; the table empties and says why.
        table->table()->viewport()->repaint();
        // Asks for a row directly, so the read does not depend on whether the repaint needed one.
        table->model()->rowTexts(0);
        // Gives queued events their turn before the row count and the message are checked.
        QApplication::processEvents();
        QCOMPARE(table->model()->rowCount(), 0);
        QCOMPARE(table->statusLabel()->text(), QStringLiteral("The data set is no longer open."));
        // A filter applied after the loss must not bring rows back or read from the closed set.
        table->filterEdit()->setText(QStringLiteral("NAME = 'a'"));
        table->applyFilter();
        QCOMPARE(table->model()->rowCount(), 0);
    }

    // The attribute file is cut short while the table is open: the rows it
    // no longer holds show "null" in every field, the others their values.
    void unreadableRecordsShowNull() {
        QTemporaryDir folder;
        const QString path =
            CopyDataSet(TestDataPath(QStringLiteral("vector/nc.shp")), folder.path());
        auto frame = MakeMainFrame();
        KFeatureLayer* layer = AddLayer(*frame, path);
        CAttributeTableModel model(layer);
        // replace() changes the string in place, so it works on a copy of the path.
        QFile dbf(QString(path).replace(QStringLiteral(".shp"), QStringLiteral(".dbf")));
        // Halving the file drops the records at its end: row 99 is lost while row 0 is still
        // there.
        QVERIFY(dbf.resize(dbf.size() / 2));
        // The rows stay in the table although their attributes are gone; only the fields turn to
        // "null", and FID is still shown.
        QCOMPARE(model.rowCount(), 100);
        const QStringList last = model.rowTexts(99);
        QCOMPARE(last.first(), QStringLiteral("99"));
        for (int c = 1; c < last.size(); ++c) QCOMPARE(last[c], QStringLiteral("null"));
        QVERIFY(model.rowTexts(0).value(5) != QStringLiteral("null"));
    }

    void filterThatDoesNotReadSaysWhy_data() {
        QTest::addColumn<QString>("clause");
        QTest::newRow("no operator") << "NAME 'Ashe'";
        QTest::newRow("unclosed text") << "NAME = 'Ashe";
        QTest::newRow("quoted field name") << "\"NAME\" = 'Ashe'";
        QTest::newRow("trailing AND") << "NAME = 'Ashe' AND";
        // The condition inside is valid by itself, so it is the 100 nested parentheses that must
        // be refused.
        QTest::newRow("too deep") << QString(100, QLatin1Char('(')) + "AREA > 0" +
                                         QString(100, QLatin1Char(')'));
    }

    void filterThatDoesNotReadSaysWhy() {
        QFETCH(QString, clause);
        auto frame = MakeMainFrame();
        auto table =
            openTable(*frame, AddLayer(*frame, TestDataPath(QStringLiteral("vector/nc.shp"))));
        // A working filter comes first, so that there is a state the bad clause could damage.
        table->filterEdit()->setText(QStringLiteral("AREA > 0.2"));
        table->applyFilter();
        const int matching = table->model()->rowCount();
        // The filter must keep some rows and drop others, or an unchanged count later would not
        // show that it is still in force.
        QVERIFY(matching > 0 && matching < 100);
        table->filterEdit()->setText(clause);
        QTest::keyClick(table->filterEdit(), Qt::Key_Return);
        QVERIFY2(table->statusLabel()->text().startsWith(QStringLiteral("Filter: ")),
                 qPrintable(table->statusLabel()->text()));
        // "Filter: " takes 8 characters, so this asks for a reason after the prefix.
        QVERIFY(table->statusLabel()->text().size() > 10);
        QCOMPARE(table->model()->rowCount(), matching);
        // The filter in force stays the last one that was accepted, even though the box now holds
        // the bad clause.
        QCOMPARE(table->model()->filter(), QStringLiteral("AREA > 0.2"));
    }

    // A clause of 10,000 characters: a long OR chain and a long text, each
    // answered at once like any other clause.
    void filterOfTenThousandCharacters() {
        auto frame = MakeMainFrame();
        auto table =
            openTable(*frame, AddLayer(*frame, TestDataPath(QStringLiteral("vector/nc.shp"))));
        // The start and each added part are 13 characters, so the loop ends at 10,010 with 769
        // ORs. No area lies below -1, which leaves the one row named Ashe.
        QString chain = QStringLiteral("NAME = 'Ashe'");
        while (chain.size() < 10000) chain += QStringLiteral(" OR AREA < -1");
        QString text =
            QStringLiteral("NAME = '") + QString(9990, QLatin1Char('x')) + QStringLiteral("'");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(table->model()->setFilter(chain, nullptr));
        QCOMPARE(table->model()->rowCount(), 1);
        QVERIFY(table->model()->setFilter(text, nullptr));
        QCOMPARE(table->model()->rowCount(), 0);
        // A generous limit for both clauses together: it catches work that grows out of hand with
        // the length, not small slowdowns.
        QVERIFY(clock.elapsed() < 10000);
        // The filters went to the model directly, past the filter box, and the window's label must
        // still have text.
        QCOMPARE(table->statusLabel()->text().isEmpty(), false);
    }

    // Field names holding quotes are shown as they are; a clause cannot
    // name them and says so instead of matching something else.
    void fieldNameWithQuotes() {
        auto frame = MakeMainFrame();
        KFeatureDataSet* set =
            MakeMemoryDataSet({{"it's", "INT"}, {"SAY\"", "STRING"}}, {{1, "a"}, {2, "b"}});
        auto table = openTable(*frame, AddDataSetLayer(*frame, set));
        QCOMPARE(headers(*table->model()), (QStringList{"FID", "it's", "SAY\""}));
        QString why;
        QVERIFY(!table->model()->setFilter(QStringLiteral("it's = 1"), &why));
        QVERIFY(!why.isEmpty());
        // Without the C++ escapes the clause reads "SAY""" = 'a', with the inner quote doubled as
        // SQL does; this too is refused.
        QVERIFY(!table->model()->setFilter(QStringLiteral("\"SAY\"\"\" = 'a'"), &why));
        QCOMPARE(table->model()->rowCount(), 2);
        // Sorting goes by column number, so it works for a field that no clause can name.
        table->headerClicked(1);
        QCOMPARE(column(*table->model(), 1), (QStringList{"1", "2"}));
    }
};

// Constructed at program start, it hands over a function that creates the test object when called.
// Being static, the name stays local to this file, so other test files can use it too.
static CTablesTestRegistration registration([]() -> QObject* { return new AttributeTableTest; });

#include "attribute_table_test.moc"
