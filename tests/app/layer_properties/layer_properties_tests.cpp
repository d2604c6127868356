/*
 * Sets up what the dialog tests work on: a main window with a copy of a data set as its newest
 * layer, and the dialog on the selected layer. The constructor must have loaded the data before
 * openDialog or layerItem is of use; if loading fails, layer stays null.
 */
#include "layer_properties_tests.h"

#include <QApplication>
#include <QTreeWidget>

#include "layer_properties/layer_property.h"
#include "map/feature_layer.h"
#include "map/map.h"
#include "shell/corvane_view.h"
#include "shell/layer_list.h"
#include "shell/main_frame.h"
#include "support/app_test_support.h"

CLayerFixture::CLayerFixture(const QString& dataSet) : frame(MakeMainFrame()) {
    path = CopyDataSet(TestDataPath(dataSet), folder.path());
    if (!frame->addData(path)) return;
    KMap* map = frame->view()->control()->getMap();
    KLayer* added = map->getLayer(int(map->getLayerCount()) - 1);
    if (added && added->getType() == KLT_Feature) layer = static_cast<KFeatureLayer*>(added);
    // The window takes its final layout (and the redraws it causes) now,
    // not while a test counts redraws.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Defined here, where CMainFrame is a complete type. Members go in reverse order, so the frame is
// destroyed before the folder that holds its data files.
CLayerFixture::~CLayerFixture() = default;

std::unique_ptr<CLayerProperty> CLayerFixture::openDialog() const {
    auto dialog = std::make_unique<CLayerProperty>(frame->layerList()->selectedLayer(),
                                                   frame->layerList(), frame->view(), frame.get());
    // Unlike exec, open returns at once, so the caller can drive the dialog. The dialog points
    // into the frame and must be destroyed before the fixture.
    dialog->open();
    return dialog;
}

QTreeWidgetItem* CLayerFixture::layerItem() const {
    QTreeWidgetItem* root = frame->layerList()->tree()->topLevelItem(0);
    return root && root->childCount() > 0 ? root->child(root->childCount() - 1) : nullptr;
}
