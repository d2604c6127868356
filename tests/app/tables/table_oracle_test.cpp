// The attribute table against other programs reading the same files: OGR
// (ogr2ogr) for every row of the real data sets, corvane-cli info --where
// for filters, with and without an attribute index.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "attribute_table/attribute_table_model.h"
#include "data/feature_data_set.h"
#include "map/feature_layer.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"
#include "tables_tests.h"

namespace {

// What the table must show for a value OGR read: "%d" for the engine's
// integer fields, "%f" for its real ones, texts as they are, "null" for
// none.
QString expectedCell(const QJsonValue& value, int fieldType) {
    if (value.isNull() || value.isUndefined()) return QStringLiteral("null");
    if (value.isString()) return value.toString();
    if (fieldType == 1) return QString::asprintf("%d", int(value.toDouble()));
    return QString::asprintf("%f", value.toDouble());
}

// The same for a value OGR read from a DBF table, where the engine reads
// the stored field by its own rules: a text of blanks is one blank (OGR:
// null), an empty number reads 0 (OGR: null), a logical field has no
// values (OGR: its letter), a date is the stored "YYYYMMDD" (OGR:
// "YYYY-MM-DD").
QString expectedDbfCell(const QJsonValue& value, int fieldType) {
    static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    if (fieldType == 0) return QStringLiteral("null");
    if (value.isNull() || value.isUndefined()) {
        switch (fieldType) {
            case 1:
                return QStringLiteral("0");
            case 2:
                return QStringLiteral("0.000000");
            default:
                return QStringLiteral(" ");
        }
    }
    if (fieldType == 3 && value.isString()) {
        const QRegularExpressionMatch match = date.match(value.toString());
        if (match.hasMatch()) return match.captured(1) + match.captured(2) + match.captured(3);
    }
    return expectedCell(value, fieldType);
}

// OGR keeps a DBF field name's letter case; the engine upper-cases it.
QJsonValue propertyNamed(const QJsonObject& properties, const QString& name) {
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    }
    return QJsonValue(QJsonValue::Undefined);
}

// Compares every row and field of the table with OGR's features; answers
// the number of cells compared.
int compareWithOgr(const CAttributeTableModel& model, const QJsonArray& features, bool dbf) {
    const KFeatureDataSet* set = model.dataSet();
    if (!set) return -1;
    [&] { QCOMPARE(model.rowCount(), int(features.size())); }();
    int compared = 0;
    for (int row = 0; row < model.rowCount() && row < features.size(); ++row) {
        const QJsonObject properties =
            features[row].toObject().value(QStringLiteral("properties")).toObject();
        const QStringList cells = model.rowTexts(row);
        for (int field = 0; field < set->getFieldCount(); ++field) {
            const QString name = model.headerData(field + 1, Qt::Horizontal).toString();
            const QJsonValue value = propertyNamed(properties, name);
            const int type = set->getFieldType(field);
            const QString expected = dbf ? expectedDbfCell(value, type) : expectedCell(value, type);
            if (cells.value(field + 1) != expected) {
                qWarning() << "row" << row << name << cells.value(field + 1) << "OGR:" << expected;
                return -1;
            }
            ++compared;
        }
    }
    return compared;
}

// corvane-cli info --json --features --where: the matching features' values.
QJsonArray cliMatches(const QString& path, const QString& clause) {
    QString out;
    const int code = RunProgram(CorvaneCliProgram(),
                                {QStringLiteral("info"), path, QStringLiteral("--json"),
                                 QStringLiteral("--features"), QStringLiteral("--where"), clause},
                                &out);
    if (code != 0) {
        qWarning() << "corvane-cli failed:" << out;
        return {};
    }
    // The JSON is the last line (warnings may come before it).
    const QString json = out.trimmed().section(QLatin1Char('\n'), -1);
    return QJsonDocument::fromJson(json.toUtf8())
        .object()
        .value(QStringLiteral("features"))
        .toArray();
}

QString cliCell(const QJsonValue& value, int fieldType) {
    return expectedCell(value, fieldType);
}

}  // namespace

class TableOracleTest : public QObject {
    Q_OBJECT

private slots:
    void everyRowAgreesWithOgr_data() {
        QTest::addColumn<QString>("file");
        const QDir vector(TestDataPath(QStringLiteral("vector")));
        for (const QString& shp :
             vector.entryList({QStringLiteral("*.shp")}, QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(shp)) << vector.filePath(shp);
        }
        QTest::newRow("mapinfo/nc.tab") << vector.filePath(QStringLiteral("mapinfo/nc.tab"));
    }

    void everyRowAgreesWithOgr() {
        QFETCH(QString, file);
        auto frame = MakeMainFrame();
        KFeatureLayer* layer = AddLayer(*frame, file);
        QVERIFY(layer);
        CAttributeTableModel model(layer);
        const QJsonArray features = OgrFeatures(file);
        QVERIFY(!features.isEmpty());
        const int compared = compareWithOgr(model, features, file.endsWith(QStringLiteral(".shp")));
        QVERIFY2(compared > 0, qPrintable(file));
    }

    void filterAgreesWithCli_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QString>("indexed");
        const QString nc = QStringLiteral("vector/nc.shp");
        QTest::newRow("text equal") << nc << "NAME = 'Ashe'"
                                    << "NAME";
        QTest::newRow("number range, AND") << nc << "AREA > 0.1 AND AREA <= 0.15"
                                           << "AREA";
        QTest::newRow("OR of texts") << nc << "NAME = 'Wake' OR NAME = 'Dare' OR FIPS = '37001'"
                                     << "NAME";
        QTest::newRow("LIKE") << nc << "NAME LIKE 'c%'"
                              << "NAME";
        QTest::newRow("not equal, parentheses") << nc << "(CRESS_ID <> 5) AND (BIR74 < 1000)"
                                                << "CRESS_ID";
        QTest::newRow("nothing matches") << nc << "NAME = 'Nowhere'"
                                         << "NAME";
        QTest::newRow("Chinese text GBK") << "vector/world_zh_gbk.shp"
                                          << "NAME LIKE '中%'"
                                          << "NAME";
        QTest::newRow("Chinese text UTF-8") << "vector/world_zh_utf8.shp"
                                            << "NAME = '中国'"
                                            << "NAME";
    }

    void filterAgreesWithCli() {
        QFETCH(QString, file);
        QFETCH(QString, clause);
        QFETCH(QString, indexed);
        QTemporaryDir folder;
        const QString path = CopyDataSet(TestDataPath(file), folder.path());
        for (const bool withIndex : {false, true}) {
            auto frame = MakeMainFrame();
            KFeatureLayer* layer = AddLayer(*frame, path);
            QVERIFY(layer);
            KFeatureDataSet* set = layer->getFeatureDataSet();
            if (withIndex && !set->hasIndex(indexed.toUtf8().constData())) {
                QCOMPARE(set->createIndex(indexed.toUtf8().constData()), 1);
            }
            QCOMPARE(set->hasIndex(indexed.toUtf8().constData()), withIndex ? 1 : 0);
            CAttributeTableModel model(layer);
            QString why;
            QVERIFY2(model.setFilter(clause, &why), qPrintable(why));
            const QJsonArray matches = cliMatches(path, clause);
            QCOMPARE(model.rowCount(), int(matches.size()));
            for (int row = 0; row < model.rowCount(); ++row) {
                const QJsonArray values =
                    matches[row].toObject().value(QStringLiteral("values")).toArray();
                const QStringList cells = model.rowTexts(row);
                for (int field = 0; field < set->getFieldCount(); ++field) {
                    QCOMPARE(cells.value(field + 1),
                             cliCell(values[field], set->getFieldType(field)));
                }
            }
        }
    }
};

static CTablesTestRegistration registration([]() -> QObject* { return new TableOracleTest; });

#include "table_oracle_test.moc"
