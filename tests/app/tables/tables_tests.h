#pragma once
// The test classes of the map properties, attribute table and identify
// tool, and what they share: small data sets made in memory, layers added
// to a main window, and the reading of other programs' answers.

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "support/app_test_registry.h"

class CMainFrame;
class KFeatureDataSet;
class KFeatureLayer;

using CTablesTestRegistration = CAppTestRegistration;

// A field of a memory data set: its name and "INT", "DOUBLE" or "STRING".
struct CTestField {
    const char* name;
    const char* type;
};

// A new memory data set (the name made unique) with the fields and one
// point feature per row at (i, i); an invalid QVariant leaves a value absent.
KFeatureDataSet* MakeMemoryDataSet(const std::vector<CTestField>& fields,
                                   const std::vector<std::vector<QVariant>>& rows);

// Adds the data file as a layer of the frame's map (as Add Data does) and
// answers the layer, or none.
KFeatureLayer* AddLayer(CMainFrame& frame, const QString& path);
// The layer of a data set made in memory, added to the frame's map.
KFeatureLayer* AddDataSetLayer(CMainFrame& frame, KFeatureDataSet* dataSet);

// The features of a data file as OGR reads them (ogr2ogr to GeoJSON): the
// "features" array; empty with a message when ogr2ogr fails.
QJsonArray OgrFeatures(const QString& path, const QStringList& extra = {});
