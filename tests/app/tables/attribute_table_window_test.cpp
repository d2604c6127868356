// The attribute table as a window beside the map: its filter applied by
// Enter and "Apply" without closing it, clauses that do not read told as
// corvane-cli tells them, one window per layer while the map stays usable,
// and no window left over when its layer or the map goes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "common/user_messages.h"
#include "attribute_table/attribute_table_model.h"
#include "attribute_table/attributes_table.h"
#include "identify/identify_query.h"
#include "map/feature_layer.h"
#include "map/map_control_qt.h"
#include "shell/commands.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "tables_tests.h"

namespace {

QString layerName(const KLayer* layer) {
    return QString::fromUtf8(layer->getName());
}

// Selects the layer's item in the layer list, as a click on it does.
void selectLayer(CMainFrame& frame, const KLayer* layer) {
    QTreeWidget* tree = frame.layerList()->tree();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == layerName(layer)) tree->setCurrentItem(root->child(i));
    }
}

// Opens the layer's table from the layer list. A modal table would hold
// runCommand in its own event loop: it is noted and closed, so the test
// fails instead of waiting.
CAttributesTable* openFromLayerList(CMainFrame& frame, const KLayer* layer, bool* modal) {
    selectLayer(frame, layer);
    *modal = false;
    QTimer::singleShot(0, &frame, [modal] {
        if (QWidget* blocking = QApplication::activeModalWidget()) {
            *modal = true;
            blocking->close();
        }
    });
    frame.runCommand(ID_OPEN_ATTRIBUTES);
    QApplication::processEvents();
    return FindAttributeTable(frame.view(), layer);
}

// Lets closed windows finish deleting themselves.
void deleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The number of values of the column that pass the test.
int countWhere(const CAttributeTableModel& model, const QString& field,
               const std::function<bool(const QString&)>& passes) {
    int column = 0;
    while (column < model.columnCount() &&
           model.headerData(column, Qt::Horizontal).toString() != field) {
        ++column;
    }
    int count = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (passes(model.data(model.index(row, column)).toString())) ++count;
    }
    return count;
}

// What corvane-cli info --where says about the clause, after its own
// "corvane-cli info: --where: " and before the end of the line.
QString cliWhereMessage(const QString& path, const QString& clause) {
    QString out;
    RunProgram(CorvaneCliProgram(),
               {QStringLiteral("info"), path, QStringLiteral("--where"), clause}, &out);
    const QString prefix = QStringLiteral("corvane-cli info: --where: ");
    const qsizetype at = out.indexOf(prefix);
    if (at < 0) return QStringLiteral("(no message: %1)").arg(out);
    return out.mid(at + prefix.size()).section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

class AttributeTableWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Enter in the filter box and the "Apply" button apply the clause and
    // tell how many rows match; Enter anywhere never closes the window.
    void filterAppliesOnEnterAndApplyWithoutClosing() {
        auto frame = MakeMainFrame();
        KFeatureLayer* layer = AddLayer(*frame, TestDataPath(QStringLiteral("vector/nc.shp")));
        QVERIFY(layer);
        QPointer<CAttributesTable> table = ShowAttributeTable(frame->view(), layer, frame.get());
        QApplication::processEvents();
        const CAttributeTableModel& model = *table->model();
        QCOMPARE(table->statusLabel()->text(), QStringLiteral("100 rows"));
        const int large = countWhere(model, QStringLiteral("AREA"),
                                     [](const QString& v) { return v.toDouble() > 0.2; });
        const int ashe = countWhere(model, QStringLiteral("NAME"),
                                    [](const QString& v) { return v == QStringLiteral("Ashe"); });
        QVERIFY(large > 1 && large < 100);
        QCOMPARE(ashe, 1);

        QTest::keyClicks(table->filterEdit(), QStringLiteral("AREA > 0.2"));
        QTest::keyClick(table->filterEdit(), Qt::Key_Return);
        QVERIFY(table && table->isVisible());
        QCOMPARE(model.rowCount(), large);
        QCOMPARE(table->statusLabel()->text(), QStringLiteral("%1 of 100 rows").arg(large));

        table->filterEdit()->setText(QStringLiteral("NAME = 'Ashe'"));
        auto* apply = table->findChild<QPushButton*>(QStringLiteral("buttonApply"));
        QVERIFY(apply);
        QTest::mouseClick(apply, Qt::LeftButton);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(table->statusLabel()->text(), QStringLiteral("1 of 100 rows"));

        // Enter elsewhere in the window, on the Close button among them.
        for (QWidget* target :
             {static_cast<QWidget*>(table->table()), static_cast<QWidget*>(apply),
              static_cast<QWidget*>(table->findChild<QPushButton*>(QStringLiteral("IDCANCEL")))}) {
            QTest::keyClick(target, Qt::Key_Enter);
            QVERIFY2(table && table->isVisible(), qPrintable(target->objectName()));
        }
        table->filterEdit()->clear();
        QTest::keyClick(table->filterEdit(), Qt::Key_Return);
        QCOMPARE(model.rowCount(), 100);
        QCOMPARE(table->statusLabel()->text(), QStringLiteral("100 rows"));
    }

    // A clause that does not read, or names a field the layer lacks, is
    // told as corvane-cli tells it and leaves the rows as they were.
    void badClauseSaysWhatTheCliSays_data() {
        QTest::addColumn<QString>("clause");
        QTest::newRow("no operator") << "NAME 'Ashe'";
        QTest::newRow("unclosed text") << "NAME = 'Ashe";
        QTest::newRow("trailing OR") << "AREA > 0.2 OR";
        QTest::newRow("no such field") << "AREA > 0.2 AND POPULATION > 5";
    }

    void badClauseSaysWhatTheCliSays() {
        QFETCH(QString, clause);
        const QString path = TestDataPath(QStringLiteral("vector/nc.shp"));
        auto frame = MakeMainFrame();
        KFeatureLayer* layer = AddLayer(*frame, path);
        QPointer<CAttributesTable> table = ShowAttributeTable(frame->view(), layer, frame.get());
        table->filterEdit()->setText(QStringLiteral("AREA > 0.2"));
        table->applyFilter();
        const int matching = table->model()->rowCount();

        table->filterEdit()->setText(clause);
        QTest::keyClick(table->filterEdit(), Qt::Key_Return);
        QVERIFY(table->isVisible());
        QString expected = cliWhereMessage(path, clause);
        // The command line names the file; the table names the layer.
        expected.replace(path, layerName(layer));
        QCOMPARE(table->statusLabel()->text(), QStringLiteral("Filter: %1").arg(expected));
        QCOMPARE(table->model()->rowCount(), matching);
    }

    // The table opens beside the map, not over it: one window per layer
    // (opening it again raises the same one), while the selection, Zoom to
    // Selection and the identify tool work on the map behind it.
    void tableIsAWindowBesideTheMap() {
        auto frame = MakeMainFrame();
        KFeatureLayer* counties = AddLayer(*frame, TestDataPath(QStringLiteral("vector/nc.shp")));
        KFeatureLayer* names =
            AddDataSetLayer(*frame, MakeMemoryDataSet({{"NAME", "STRING"}}, {{"one"}, {"two"}}));
        QVERIFY(counties && names);
        bool modal = true;
        QPointer<CAttributesTable> first = openFromLayerList(*frame, counties, &modal);
        QVERIFY(!modal);
        QVERIFY(first && first->isVisible() && !first->isModal());
        QCOMPARE(first->model()->rowCount(), 100);
        QPointer<CAttributesTable> again = openFromLayerList(*frame, counties, &modal);
        QCOMPARE(again.data(), first.data());
        QPointer<CAttributesTable> second = openFromLayerList(*frame, names, &modal);
        QVERIFY(second && second != first && second->isVisible());
        QCOMPARE(second->model()->rowCount(), 2);

        // The map behind: the selection is highlighted, Zoom to Selection
        // moves the view, the identify tool answers clicks.
        first->table()->selectRow(3);
        QCOMPARE(frame->view()->highlight().shapes().size(), std::size_t(1));
        const double scale = frame->view()->control()->m_mapscale;
        QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("buttonZoomSelection")),
                          Qt::LeftButton);
        QVERIFY(frame->view()->control()->m_mapscale < scale);
        frame->selectTool(ID_IDENTIFY);
        std::vector<CIdentifiedFeature> found;
        connect(frame->view(), &CCorvaneView::identified, this,
                [&found](const std::vector<CIdentifiedFeature>& features) { found = features; });
        const QPoint centre(frame->view()->width() / 2, frame->view()->height() / 2);
        QTest::mouseClick(frame->view(), Qt::LeftButton, {}, centre);
        disconnect(frame->view(), &CCorvaneView::identified, this, nullptr);
        // The view shows the selected county: the click finds counties.
        QVERIFY(!found.empty());
        QCOMPARE(found.front().layerName, layerName(counties));

        // The window's own Close button closes it; the other stays.
        QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("IDCANCEL")),
                          Qt::LeftButton);
        deleteClosedWindows();
        QVERIFY(!first);
        QVERIFY(second && second->isVisible());
    }

    // A table closes with its layer's removal and with the map (New, Open),
    // and when the shell asks.
    void tableClosesWhenItsLayerOrTheMapGoes_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("otherStays");
        QTest::newRow("layer removed") << "remove" << true;
        QTest::newRow("new map") << "new" << false;
        QTest::newRow("document opened") << "open" << false;
        QTest::newRow("the layer's tables closed") << "close layer" << true;
        QTest::newRow("all tables closed") << "close all" << false;
    }

    void tableClosesWhenItsLayerOrTheMapGoes() {
        QFETCH(QString, how);
        QFETCH(bool, otherStays);
        auto frame = MakeMainFrame();
        KFeatureLayer* counties = AddLayer(*frame, TestDataPath(QStringLiteral("vector/nc.shp")));
        KFeatureLayer* names =
            AddDataSetLayer(*frame, MakeMemoryDataSet({{"NAME", "STRING"}}, {{"one"}}));
        QVERIFY(counties && names);
        QPointer<CAttributesTable> table = ShowAttributeTable(frame->view(), counties, frame.get());
        QPointer<CAttributesTable> other = ShowAttributeTable(frame->view(), names, frame.get());
        table->table()->selectRow(0);
        QVERIFY(!frame->view()->highlight().isEmpty());

        if (how == QStringLiteral("remove")) {
            selectLayer(*frame, counties);
            frame->runCommand(ID_LAYER_REMOVE);
        } else if (how == QStringLiteral("new")) {
            SetUserAnswerer([](const QString&) { return QMessageBox::Discard; });
            frame->runCommand(ID_FILE_NEW);
            SetUserAnswerer(nullptr);
        } else if (how == QStringLiteral("open")) {
            QVERIFY(frame->openDocument(SamplesPath(QStringLiteral("sample-map.xml"))));
        } else if (how == QStringLiteral("close layer")) {
            CloseAttributeTables(counties);
        } else {
            CloseAllAttributeTables();
        }
        deleteClosedWindows();
        QVERIFY(!table);
        QVERIFY(frame->view()->highlight().isEmpty());
        QCOMPARE(bool(other), otherStays);
        if (otherStays) QVERIFY(other->isVisible());
    }
};

static CTablesTestRegistration registration([]() -> QObject* {
    return new AttributeTableWindowTest;
});

#include "attribute_table_window_test.moc"
