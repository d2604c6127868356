#pragma once
// The test classes of the layer properties dialog, and what they share: a
// main window with a copy of a test data set as its layer, and the dialog
// opened on it.

#include <QObject>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <vector>

#include "support/app_test_registry.h"

class CLayerProperty;
class CMainFrame;
class KFeatureLayer;
class QTreeWidgetItem;

using CLayerPropertiesTestRegistration = CAppTestRegistration;

// A main window whose map holds a copy of the test data set (relative to
// tests/data) as its selected layer.
struct CLayerFixture {
    explicit CLayerFixture(const QString& dataSet);
    ~CLayerFixture();

    // The layer properties dialog on the layer, shown but not run.
    std::unique_ptr<CLayerProperty> openDialog() const;
    // The layer's item in the layer list.
    QTreeWidgetItem* layerItem() const;
    // The copied data set's main file.
    QString path;
    QTemporaryDir folder;
    std::unique_ptr<CMainFrame> frame;
    KFeatureLayer* layer = nullptr;
};

// The dialog's control of that object name and type (fails the test when
// there is none).
template <class T>
T* Control(const QWidget* parent, const char* name) {
    return parent->findChild<T*>(QString::fromLatin1(name));
}
