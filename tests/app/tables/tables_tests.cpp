/*
 * Builds small data sets in a memory data source, puts layers on the map of a main window, and
 * gets a second reading of a data file from ogr2ogr. A data set made from field lists and rows
 * reaches the map through a layer created from it, while a data file goes in through the frame.
 * Setup steps that are checked report failure as null or an empty array, so a result needs testing
 * before use.
 */
#include "tables_tests.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <atomic>

#include "data/data_source.h"
#include "data/driver_registry.h"
#include "data/feature.h"
#include "data/feature_data_set.h"
#include "geometry/point.h"
#include "kcp/kdata.h"
#include "kcp/kparameters.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "map/map_control_qt.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"

namespace {

void addString(KParameters& parameters, const char* name, const QByteArray& text) {
    KDataString value(text.constData());
    parameters.addParameter(&value, name);
}

// A type other than INT or DOUBLE gives UTF-8 text. Null stands for an absent value, and anything
// else is a new object the caller holds.
KData* valueOf(const QVariant& value, const char* type) {
    if (!value.isValid()) return nullptr;
    const QByteArray kind(type);
    if (kind == "INT") return new KDataInt(value.toInt());
    if (kind == "DOUBLE") return new KDataDouble(value.toDouble());
    return new KDataString(value.toString().toUtf8().constData());
}

}  // namespace

KFeatureDataSet* MakeMemoryDataSet(const std::vector<CTestField>& fields,
                                   const std::vector<std::vector<QVariant>>& rows) {
    static std::atomic<int> made{0};
    // The counter gives each call its own name, table1 then table2, also across threads.
    const QByteArray name = "table" + QByteArray::number(++made);
    KRef<KParameters> request(new KParameters);
    addString(*request, "DRIVER", "MEMORY");
    KDataSource* source = openDataSource(request.get());
    if (!source) return nullptr;
    KRef<KParameters> create(new KParameters);
    addString(*create, "NAME", name);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Field parameters are numbered from 1, so fields[0] goes in as FIELDNAME1 and FIELDTYPE1,
        // while setValue below counts from 0.
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        addString(*create, ("FIELDNAME" + n).constData(), fields[i].name);
        addString(*create, ("FIELDTYPE" + n).constData(), fields[i].type);
    }
    if (source->createDataSet(create.get()) != 1) return nullptr;
    auto* dataSet = dynamic_cast<KFeatureDataSet*>(source->openDataSet(name.constData()));
    if (!dataSet) return nullptr;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        KRef<KFeature> feature(dataSet->createFeature());
        feature->setGeometry(std::make_unique<KPoint>(double(r), double(r)));
        // A row shorter than the field list leaves its last fields unset, and surplus values in a
        // longer row are ignored.
        for (std::size_t j = 0; j < fields.size() && j < rows[r].size(); ++j) {
            KRef<KData> value(valueOf(rows[r][j], fields[j].type));
            feature->setValue(int(j), value.get());
        }
        feature->save();
    }
    return dataSet;
}

KFeatureLayer* AddLayer(CMainFrame& frame, const QString& path) {
    if (!frame.addData(path)) return nullptr;
    const KMap* map = frame.view()->control()->getMap();
    // The new layer is taken to be the last one on the map; one that is not a feature layer gives
    // null.
    return dynamic_cast<KFeatureLayer*>(map->getLayer(int(map->getLayerCount()) - 1));
}

KFeatureLayer* AddDataSetLayer(CMainFrame& frame, KFeatureDataSet* dataSet) {
    KRef<KLayer> layer(dataSet->createLayer());
    if (!layer) return nullptr;
    frame.view()->control()->getMap()->addLayer(layer.get());
    // The map and the layer list are filled separately here, as this path does not go through
    // addData.
    frame.layerList()->AddLayerItem(layer.get());
    return dynamic_cast<KFeatureLayer*>(layer.get());
}

QJsonArray OgrFeatures(const QString& path, const QStringList& extra) {
    QString out;
    const QStringList arguments = QStringList{QStringLiteral("-f"), QStringLiteral("GeoJSON"),
                                              QStringLiteral("/vsistdout/"), path} +
                                  extra;
    QProcess process;
    process.start(QStringLiteral("ogr2ogr"), arguments);
    // Waits up to two minutes; a program that cannot be started ends here too.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << "ogr2ogr failed on" << path << process.readAllStandardError();
        return {};
    }
    // Output that is not JSON also gives an empty array, but without a message.
    return QJsonDocument::fromJson(process.readAllStandardOutput())
        .object()
        .value(QStringLiteral("features"))
        .toArray();
}
