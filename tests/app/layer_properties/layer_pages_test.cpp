// The General, Source, Label and Indexes pages, OK and Cancel, on real
// layers.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "crs/coordinate_reference_system.h"
#include "data/data_source.h"
#include "data/driver_registry.h"
#include "data/feature_data_set.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "kcp/kref.h"
#include "layer_properties/layer_indexs_page.h"
#include "layer_properties/layer_property.h"
#include "layer_properties/layer_source_page.h"
#include "layer_properties/long_work.h"
#include "layer_properties_tests.h"
#include "map/feature_layer.h"
#include "map/feature_render.h"
#include "map/map.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/layer_tree_nodes.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"

namespace {

// Drives the layer properties dialog through its named controls and checks what OK and Cancel do
// to real layers. The usual path is to prepare the layer, open the dialog, edit some controls,
// accept or reject, and then compare the layer's fields, the files in its folder and the view's
// redraw count. Sample files come through a fixture, while field lists that need exact names are
// built as data sets in memory. Settings on the layer are made before the dialog is opened,
// because its controls are expected to show them. The index tests look at the index file on disk
// as well as asking the data set.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one. Tests that compare bytes
    // therefore first check that the earlier bytes are not empty, or two failed reads would match.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new layer of a memory data set with string fields of these names.
KLayer* MemoryLayer(const char* name, const std::vector<const char*>& fields) {
    const KRef<KParameters> driver(new KParameters());
    const KRef<KData> memory(new KDataString("MEMORY"));
    driver->addParameter(memory.get(), "DRIVER");
    KDataSource* source = openDataSource(driver.get());
    const KRef<KParameters> parameters(new KParameters());
    const KRef<KData> setName(new KDataString(name));
    parameters->addParameter(setName.get(), "NAME");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Parameter names count from 1: for {"NAME_EN", "NAME", "Name"} the loop adds FIELDNAME1 =
        // NAME_EN up to FIELDNAME3 = Name, each with a FIELDTYPE of the same number. An empty list
        // adds none and gives a data set without fields.
        const std::string n = std::to_string(i + 1);
        const KRef<KData> field(new KDataString(fields[i]));
        const KRef<KData> type(new KDataString("STRING"));
        parameters->addParameter(field.get(), ("FIELDNAME" + n).c_str());
        parameters->addParameter(type.get(), ("FIELDTYPE" + n).c_str());
    }
    source->createDataSet(parameters.get());
    KDataSet* set = source->openDataSet(name);
    return set ? set->createLayer() : nullptr;
}

// The index files in the data set's folder (.kai, or .KAI for new ones).
QStringList indexFiles(const CLayerFixture& fixture) {
    // QDir::Files leaves folders out, so a folder named nc.KAI would not be counted as an index
    // file.
    return QDir(fixture.folder.path())
        .entryList(QDir::Files)
        .filter(QStringLiteral(".kai"), Qt::CaseInsensitive);
}

// Gives a path only when there is exactly one index file. With none or several the result is an
// empty string, which fileBytes() turns into empty bytes, so callers notice it through their check
// for non-empty bytes.
QString indexPath(const CLayerFixture& fixture) {
    const QStringList files = indexFiles(fixture);
    return files.size() == 1 ? QDir(fixture.folder.path()).filePath(files[0]) : QString();
}

// Ticks or unticks a field on the index list as a user would; the index itself is only expected to
// change on OK. The name has to match in case too, and a name that is not listed changes nothing
// without any sign.
void setChecked(const CLayerProperty& dialog, const char* field, bool checked) {
    auto* list = Control<QTreeWidget>(&dialog, "list1044");
    for (int k = 0; k < list->topLevelItemCount(); ++k) {
        if (list->topLevelItem(k)->text(0) == QLatin1String(field)) {
            list->topLevelItem(k)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

}  // namespace

class LayerPagesTest : public QObject {
    Q_OBJECT

private slots:
    void tabsInOrder() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        auto dialog = fixture.openDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Layer Properties"));
        QStringList titles;
        for (int i = 0; i < dialog->tabs()->count(); ++i) titles << dialog->tabs()->tabText(i);
        // The other tests reach the pages by position, page(0) for General up to page(4) for
        // Indexes, so moving or inserting a page breaks them as well.
        QCOMPARE(titles, QStringList({"General", "Source", "Label", "Render", "Indexes"}));
    }

    void generalShowsScaleRange() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        // One limit other than 0 is enough to count as a range: the minimum stays 0 and is shown
        // as 0.000000. With both limits 0 the page shows all scales and the text 0.0, as the
        // second half checks.
        fixture.layer->m_scalemax = 50000;
        auto dialog = fixture.openDialog();
        QWidget* general = dialog->page(0);
        QVERIFY(Control<QRadioButton>(general, "radio1010")->isChecked());
        QCOMPARE(Control<QLineEdit>(general, "edit1032")->text(), QStringLiteral("0.000000"));
        QCOMPARE(Control<QLineEdit>(general, "edit1033")->text(), QStringLiteral("50000.000000"));
        QVERIFY(!Control<QLineEdit>(general, "edit1033")->isReadOnly());
        const double scale = fixture.frame->view()->control()->m_mapscale;
        QCOMPARE(Control<QLineEdit>(general, "edit1034")->text(), QString::asprintf("%f", scale));

        dialog->reject();
        fixture.layer->m_scalemax = 0;
        auto plain = fixture.openDialog();
        // The rejected dialog still exists until the end of the test, so general has to be pointed
        // at the new dialog's page before it is used again.
        general = plain->page(0);
        QVERIFY(Control<QRadioButton>(general, "radio1009")->isChecked());
        QCOMPARE(Control<QLineEdit>(general, "edit1032")->text(), QStringLiteral("0.0"));
        QVERIFY(Control<QLineEdit>(general, "edit1032")->isReadOnly());
        // click() also emits clicked(), as a user's press does; setChecked() would only emit
        // toggled().
        Control<QRadioButton>(general, "radio1010")->click();
        QVERIFY(!Control<QLineEdit>(general, "edit1032")->isReadOnly());
    }

    void scaleRangeApplied_data() {
        QTest::addColumn<bool>("allScales");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<double>("expectedMin");
        QTest::addColumn<double>("expectedMax");
        QTest::addColumn<bool>("redraws");
        // The layer starts with the range 10 .. 20, its labels with 1 .. 2 (a
        // page showing "all scales" asks for a redraw on every OK).
        QTest::newRow("all scales") << true << "10"
                                    << "20" << 0.0 << 0.0 << true;
        // A float would round the maximum to 12345679, so this row fails if the limit passes
        // through single precision on its way to the layer.
        QTest::newRow("doubles kept") << false << "100"
                                      << "12345678.9" << 100.0 << 12345678.9 << true;
        // One bad text refuses the whole pair: the maximum of 30 is a good number but is not taken
        // either, and the layer keeps 10 .. 20.
        QTest::newRow("abc") << false << "abc"
                             << "30" << 10.0 << 20.0 << false;
        // Empty text is refused like a bad number; it is not read as 0.
        QTest::newRow("empty") << false << ""
                               << "30" << 10.0 << 20.0 << false;
        // The limits are compared as numbers, not as text: "10.0" and " 20" differ from what the
        // page showed, but mean the same 10 .. 20, so no redraw is asked for.
        QTest::newRow("unchanged") << false << "10.0"
                                   << " 20" << 10.0 << 20.0 << false;
    }

    void scaleRangeApplied() {
        QFETCH(bool, allScales);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        fixture.layer->m_scalemin = 10;
        fixture.layer->m_scalemax = 20;
        fixture.layer->m_labelscalemin = 1;
        fixture.layer->m_labelscalemax = 2;
        auto dialog = fixture.openDialog();
        QWidget* general = dialog->page(0);
        Control<QRadioButton>(general, allScales ? "radio1009" : "radio1010")->setChecked(true);
        Control<QLineEdit>(general, "edit1032")->setText(minimum);
        Control<QLineEdit>(general, "edit1033")->setText(maximum);
        // Taken after the dialog is open, so that only the redraws caused by OK are counted. A row
        // that redraws expects exactly one more.
        const int redraws = fixture.frame->view()->redrawCount();
        dialog->accept();
        QTEST(fixture.layer->m_scalemin, "expectedMin");
        QTEST(fixture.layer->m_scalemax, "expectedMax");
        QTEST(fixture.frame->view()->redrawCount() == redraws + 1, "redraws");
    }

    void nameAndVisibility() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        // Ranges on both pages: OK then redraws only for what changed.
        fixture.layer->m_scalemax = 1e6;
        fixture.layer->m_labelscalemax = 1e6;
        // One starting count serves all three dialogs: the empty name and the rename must leave it
        // as it is, and only hiding the layer adds one.
        const int redraws = fixture.frame->view()->redrawCount();
        auto empty = fixture.openDialog();
        // An empty name is not applied; the layer keeps the one it had.
        Control<QLineEdit>(empty->page(0), "edit1031")->clear();
        empty->accept();
        QCOMPARE(QString::fromLatin1(fixture.layer->getName()), QStringLiteral("nc"));

        auto renamed = fixture.openDialog();
        Control<QLineEdit>(renamed->page(0), "edit1031")->setText(QStringLiteral("rivers"));
        renamed->accept();
        QCOMPARE(QString::fromLatin1(fixture.layer->getName()), QStringLiteral("rivers"));
        // The new name has to reach the item in the layer list too, which changes without the map
        // being redrawn.
        QCOMPARE(fixture.layerItem()->text(0), QStringLiteral("rivers"));
        QCOMPARE(fixture.frame->view()->redrawCount(), redraws);

        auto hidden = fixture.openDialog();
        Control<QCheckBox>(hidden->page(0), "check1008")->setChecked(false);
        hidden->accept();
        QCOMPARE(fixture.layer->m_visible, 0);
        QCOMPARE(static_cast<CLayerTreeItem*>(fixture.layerItem())->m_image, 2);
        QCOMPARE(fixture.frame->view()->redrawCount(), redraws + 1);
    }

    // Cancel after editing every page leaves the layer and its files alone.
    void cancelChangesNothing() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        // Gives the dialog an index to lose. Unticking NAME and ticking FIPS below would both
        // change this file if Cancel let them through.
        QCOMPARE(fixture.layer->getFeatureDataSet()->createIndex("NAME"), 1);
        const QByteArray indexBefore = fileBytes(indexPath(fixture));
        QVERIFY(!indexBefore.isEmpty());
        // Kept to compare the pointer afterwards: the layer must still hold the very same render
        // object, not an equal new one.
        const KFeatureRender* render = fixture.layer->getRender();
        auto dialog = fixture.openDialog();
        Control<QLineEdit>(dialog->page(0), "edit1031")->setText(QStringLiteral("other"));
        Control<QCheckBox>(dialog->page(0), "check1008")->setChecked(false);
        Control<QRadioButton>(dialog->page(0), "radio1010")->setChecked(true);
        Control<QLineEdit>(dialog->page(0), "edit1033")->setText(QStringLiteral("99"));
        Control<QComboBox>(dialog->page(2), "combo1013")->setCurrentIndex(2);
        Control<QListWidget>(dialog->page(3), "list1014")->setCurrentRow(1);
        setChecked(*dialog, "NAME", false);
        setChecked(*dialog, "FIPS", true);
        dialog->reject();
        QCOMPARE(QString::fromLatin1(fixture.layer->getName()), QStringLiteral("nc"));
        QCOMPARE(fixture.layer->m_visible, 1);
        QCOMPARE(fixture.layer->m_scalemax, 0.0);
        QVERIFY(!fixture.layer->getLabelExpression());
        QCOMPARE(fixture.layer->getRender(), render);
        QCOMPARE(fileBytes(indexPath(fixture)), indexBefore);
    }

    void sourceText() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        auto dialog = fixture.openDialog();
        auto* source = static_cast<CLayerSourcePage*>(dialog->page(1));
        const KFeatureDataSet* set = fixture.layer->getFeatureDataSet();
        // The two-argument arg() fills both places in one pass, so a percent sign in the folder's
        // path cannot be taken for a place to fill.
        const QString expected =
            QStringLiteral(
                "DataType:SHAPE\r\nDataDir:%1\r\nDataName:nc\r\n\r\n\r\n"
                "Coordinate System:%2")
                .arg(fixture.folder.path(), QString::fromStdString(set->getCRS()->toWkt()));
        QCOMPARE(source->sourceText(), expected);
        const KRect extent = fixture.layer->getEnvelope();
        QCOMPARE(Control<QLabel>(source, "static1039")->text(),
                 QString::asprintf("%f", extent.m_top));
        QCOMPARE(Control<QLabel>(source, "static1041")->text(),
                 QString::asprintf("%f", extent.m_left));
    }

    void labelFieldAndStyle() {
        CLayerFixture polygons(QStringLiteral("vector/nc.shp"));
        // Given in lower case on purpose: no field has exactly this name, so the page falls back
        // to ignoring case and shows NAME.
        polygons.layer->setLabelExpression("name");
        auto dialog = polygons.openDialog();
        QWidget* label = dialog->page(2);
        auto* fields = Control<QComboBox>(label, "combo1013");
        QCOMPARE(fields->itemText(0), QString());
        QCOMPARE(fields->currentText(), QStringLiteral("NAME"));
        // isHidden() tells whether the control itself was hidden, while isVisible() would also be
        // false for a control whose window is not on screen. The style choice is hidden for
        // polygons and offered for lines.
        QVERIFY(Control<QComboBox>(label, "combo1036")->isHidden());
        QVERIFY(Control<QLabel>(label, "static1037")->isHidden());
        // Entry 0 is the blank one and stands for no labels, so OK clears the expression to null.
        fields->setCurrentIndex(0);
        dialog->accept();
        QVERIFY(!polygons.layer->getLabelExpression());

        CLayerFixture lines(QStringLiteral("vector/us_state_outlines.shp"));
        lines.layer->setLabelExpression("NOSUCHFIELD");
        auto lineDialog = lines.openDialog();
        auto* style = Control<QComboBox>(lineDialog->page(2), "combo1036");
        QVERIFY(!style->isHidden());
        QCOMPARE(style->count(), 3);
        QCOMPARE(style->itemText(2), QStringLiteral("Separation"));
        // Index -1, nothing selected, has to stay apart from the blank entry 0, though both show
        // empty text. Entry 0 removes the labels, while -1 keeps the expression, even when OK
        // applies a change of style from the same page.
        QCOMPARE(Control<QComboBox>(lineDialog->page(2), "combo1013")->currentIndex(), -1);
        style->setCurrentIndex(1);
        lineDialog->accept();
        QCOMPARE(QString::fromLatin1(lines.layer->getLabelExpression()),
                 QStringLiteral("NOSUCHFIELD"));
        QCOMPARE(lines.layer->getLineLabelRender()->m_style, 1);
    }

    // The label field is the one named exactly (ignoring case only when no
    // field is named exactly), and OK leaves the labels alone unless the
    // user changed the label page: a rename keeps NAME, not NAME_EN, and
    // an expression naming no field stays until an entry is picked.
    void labelPageKeepsExactFieldOnRename_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("shown");
        QTest::newRow("exact") << "NAME"
                               << "NAME";
        QTest::newRow("other case") << "name"
                                    << "NAME";
        // NAME comes before Name in the data set, so a search that ignored case from the start
        // would stop at NAME and show the wrong field.
        QTest::newRow("exact before other case") << "Name"
                                                 << "Name";
        // NAM is the beginning of two of the field names, so this also shows that a partial match
        // is not enough.
        QTest::newRow("no such field") << "NAM" << QString();
    }

    void labelPageKeepsExactFieldOnRename() {
        QFETCH(QString, expression);
        auto frame = MakeMainFrame();
        // The order of the fields matters: NAME_EN stands first and begins with NAME, so a search
        // by prefix would pick it, and NAME stands before Name for the rows that differ only in
        // case.
        KRef<KLayer> layer(MemoryLayer("named", {"NAME_EN", "NAME", "Name"}));
        frame->view()->control()->getMap()->addLayer(layer.get());
        frame->layerList()->AddLayerItem(layer.get());
        auto* features = static_cast<KFeatureLayer*>(layer.get());
        features->setLabelExpression(expression.toLatin1().constData());
        // A range on the general page: OK there asks for no redraw.
        features->m_scalemax = 1e6;
        const int redraws = frame->view()->redrawCount();
        {
            // The inner block destroys this dialog before the next is built, so the second one
            // starts from the layer as the rename left it.
            CLayerProperty renamed(layer.get(), frame->layerList(), frame->view());
            QTEST(Control<QComboBox>(renamed.page(2), "combo1013")->currentText(), "shown");
            Control<QLineEdit>(renamed.page(0), "edit1031")->setText(QStringLiteral("renamed"));
            renamed.accept();
        }
        // Compared with the expression as first set, not with the field shown: in the "other case"
        // row the page shows NAME but the layer must still hold "name".
        QCOMPARE(QString::fromLatin1(features->getLabelExpression()), expression);
        QCOMPARE(QString::fromLatin1(features->getName()), QStringLiteral("renamed"));
        QCOMPARE(frame->view()->redrawCount(), redraws);

        CLayerProperty picked(layer.get(), frame->layerList(), frame->view());
        auto* fields = Control<QComboBox>(picked.page(2), "combo1013");
        // NAME_EN is no row's starting expression, so this is a real change every time and has to
        // cost exactly one redraw.
        fields->setCurrentIndex(fields->findText(QStringLiteral("NAME_EN")));
        picked.accept();
        QCOMPARE(QString::fromLatin1(features->getLabelExpression()), QStringLiteral("NAME_EN"));
        QCOMPARE(frame->view()->redrawCount(), redraws + 1);
    }

    // A data set without fields: empty lists, and nothing to add.
    void dataSetWithoutFields() {
        auto frame = MakeMainFrame();
        KRef<KLayer> layer(MemoryLayer("bare", {}));
        frame->view()->control()->getMap()->addLayer(layer.get());
        frame->layerList()->AddLayerItem(layer.get());
        CMessageCatcher catcher;
        CLayerProperty dialog(layer.get(), frame->layerList(), frame->view());
        // The single entry is the blank one for no labels.
        QCOMPARE(Control<QComboBox>(dialog.page(2), "combo1013")->count(), 1);
        QCOMPARE(Control<QTreeWidget>(&dialog, "list1044")->topLevelItemCount(), 0);
        Control<QListWidget>(dialog.page(3), "list1014")->setCurrentRow(1);
        // With no field to read, the button must still come to its end and report it, not fail or
        // stay silent.
        QTest::mouseClick(Control<QPushButton>(dialog.page(3), "button1029"), Qt::LeftButton);
        QCOMPARE(catcher.messages, QStringList({"Add values finished."}));
        // Two controls on this page share the name list1014, and the type asked for tells them
        // apart: the QListWidget above holds the render types, this tree view the values. It keeps
        // one row although no value could be added.
        QCOMPARE(Control<QTreeView>(dialog.page(3), "list1014")->model()->rowCount(), 1);
        dialog.accept();
        QCOMPARE(static_cast<KFeatureLayer*>(layer.get())->getRender()->getType(),
                 int(KFRT_Unique));
    }

    // A raster layer has a general and a source page: its name, visibility
    // and scale range are edited as a feature layer's, and the source tells
    // its file, size and bands.
    void rasterLayerProperties() {
        CLayerFixture fixture(QStringLiteral("raster/lux_elev.tif"));
        // Taken from the selection in the layer list because this test needs a plain KLayer; the
        // other tests use fixture.layer as a feature layer.
        KLayer* raster = fixture.frame->layerList()->selectedLayer();
        QVERIFY(raster && raster->getType() == KLT_Raster);
        auto dialog = fixture.openDialog();
        QCOMPARE(dialog->pageCount(), 2);
        QCOMPARE(dialog->tabs()->tabText(0), QStringLiteral("General"));
        QCOMPARE(dialog->tabs()->tabText(1), QStringLiteral("Source"));
        QCOMPARE(Control<QLineEdit>(dialog->page(0), "edit1031")->text(),
                 QStringLiteral("lux_elev"));
        const QString expected =
            QStringLiteral(
                "DataType:GDAL\r\nDataDir:%1\r\nDataName:lux_elev\r\nFile:%2\r\n"
                "Size:95 x 90 pixels\r\nBands:1\r\n\r\n\r\nCoordinate System:")
                .arg(fixture.folder.path(), fixture.path);
        const QString text = static_cast<CLayerSourcePage*>(dialog->page(1))->sourceText();
        // Only the start is compared, because the text goes on with the full coordinate system;
        // the next check looks for its name alone.
        QVERIFY2(text.startsWith(expected), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("WGS 84")));
        const KRect extent = raster->getEnvelope();
        QCOMPARE(Control<QLabel>(dialog->page(1), "static1042")->text(),
                 QString::asprintf("%f", extent.m_right));

        Control<QLineEdit>(dialog->page(0), "edit1031")->setText(QStringLiteral("relief"));
        Control<QCheckBox>(dialog->page(0), "check1008")->setChecked(false);
        Control<QRadioButton>(dialog->page(0), "radio1010")->setChecked(true);
        Control<QLineEdit>(dialog->page(0), "edit1033")->setText(QStringLiteral("0.5"));
        const int redraws = fixture.frame->view()->redrawCount();
        dialog->accept();
        QCOMPARE(QString::fromLatin1(raster->getName()), QStringLiteral("relief"));
        QCOMPARE(fixture.layerItem()->text(0), QStringLiteral("relief"));
        QCOMPARE(raster->m_visible, 0);
        QCOMPARE(raster->m_scalemax, 0.5);
        // Visibility and scale range both changed, yet OK asks for a single redraw.
        QCOMPARE(fixture.frame->view()->redrawCount(), redraws + 1);
    }

    void indexesUntouchedOrChanged() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        KFeatureDataSet* set = fixture.layer->getFeatureDataSet();
        QCOMPARE(set->createIndex("NAME"), 1);
        QCOMPARE(set->createIndex("CRESS_ID"), 1);
        // Both indexes are in the same file, since indexPath() gives a path only when there is
        // exactly one.
        const QByteArray before = fileBytes(indexPath(fixture));
        QVERIFY(!before.isEmpty());
        auto untouched = fixture.openDialog();
        auto* list = Control<QTreeWidget>(untouched.get(), "list1044");
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Fields"));
        QCOMPARE(list->topLevelItemCount(), set->getFieldCount());
        untouched->accept();
        // OK without a change on the index page must leave the file as it was, byte for byte.
        QCOMPARE(fileBytes(indexPath(fixture)), before);

        auto unchecked = fixture.openDialog();
        // Removing one index must not take the other with it, although they share a file.
        setChecked(*unchecked, "NAME", false);
        unchecked->accept();
        QCOMPARE(set->hasIndex("NAME"), 0);
        QCOMPARE(set->hasIndex("CRESS_ID"), 1);
    }

    // Cancelling a build leaves that field without an index and no file
    // behind; the fields built before it keep theirs.
    void cancelledIndexBuild() {
        CLayerFixture fixture(QStringLiteral("vector/us_counties.shp"));
        KFeatureDataSet* set = fixture.layer->getFeatureDataSet();
        const int records = set->getFeatureCount();
        // The watcher returns false to cancel, and the count runs on from one field to the next.
        // With 1000 records the limit would be 1050: GEOID is finished at 1000 and the build stops
        // 50 records into NAME.
        SetLongWorkWatcher([records](const QString&, int done) { return done < records + 50; });
        auto dialog = fixture.openDialog();
        setChecked(*dialog, "GEOID", true);
        setChecked(*dialog, "NAME", true);
        dialog->accept();
        // Has to be cleared, or it would go on cancelling long work in later tests. No check
        // stands between setting and clearing it, because a failed one would return with the
        // watcher still in place.
        SetLongWorkWatcher(nullptr);
        QCOMPARE(set->hasIndex("GEOID"), 1);
        QCOMPARE(set->hasIndex("NAME"), 0);
        QCOMPARE(indexFiles(fixture).size(), 1);
        // One of the six is the index file and the other five belong to the data set; anything
        // left behind by the cancelled build would raise the count.
        QCOMPARE(QDir(fixture.folder.path()).entryList(QDir::Files).size(), 6);
    }

    // A folder that cannot be written: the page says which field it could
    // not index.
    void unwritableIndexFolder() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        const QString folder = fixture.folder.path();
        // Without the write permission the files in the folder can still be read, but no new one
        // can be created there.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            // Rights that ignore folder permissions (root) meet a folder in
            // the new index file's place instead.
            probe.remove();
            QVERIFY(QDir(folder).mkdir(QStringLiteral("nc.KAI")));
        }
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        setChecked(*dialog, "FIPS", true);
        dialog->accept();
        // Given back before the checks, because a failed check returns at once and would leave the
        // folder unwritable.
        QFile::setPermissions(fixture.folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(fixture.layer->getFeatureDataSet()->hasIndex("FIPS"), 0);
        QCOMPARE(catcher.messages.size(), 1);
        QVERIFY(catcher.messages[0].contains(QStringLiteral("FIPS")));
        // The page keeps its own list of the fields that failed, which has to agree with the
        // message shown.
        QCOMPARE(static_cast<CLayerIndexsPage*>(dialog->page(4))->failedFields(),
                 QStringList({"FIPS"}));
    }

    // The data set has gone (its source no longer lists it): the pages show
    // what they can and OK changes what it can.
    void dataSetGone() {
        CLayerFixture fixture(QStringLiteral("vector/nc.shp"));
        KDataSet* set = fixture.layer->getDataSet();
        // Closing the set at its source leaves the layer itself on the map, but from then on it
        // gives null for its data set.
        set->getDataSource()->closeDataSet("nc");
        QVERIFY(!fixture.layer->getDataSet());
        CMessageCatcher catcher;
        auto dialog = fixture.openDialog();
        QCOMPARE(Control<QComboBox>(dialog->page(2), "combo1013")->count(), 1);
        QVERIFY(static_cast<CLayerSourcePage*>(dialog->page(1))
                    ->sourceText()
                    .endsWith(QStringLiteral("Coordinate System:NULL")));
        Control<QLineEdit>(dialog->page(0), "edit1031")->setText(QStringLiteral("gone"));
        // The unique render can be chosen and applied without a data set to read values from, and
        // no message is expected.
        Control<QListWidget>(dialog->page(3), "list1014")->setCurrentRow(1);
        dialog->accept();
        QCOMPARE(QString::fromLatin1(fixture.layer->getName()), QStringLiteral("gone"));
        QCOMPARE(fixture.layer->getRender()->getType(), int(KFRT_Unique));
        QVERIFY(catcher.messages.isEmpty());
    }
};

// Being static, the name is local to this file, so other test files can call their own object
// registration too.
static CLayerPropertiesTestRegistration registration([]() -> QObject* {
    return new LayerPagesTest;
});

#include "layer_pages_test.moc"
